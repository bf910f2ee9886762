// Label sheets, stamped lines and the outline in the PDFs of the built program, read back as a
// reader sees them: the words with their boxes (pdftotext -bbox), the outline (qpdf --json) and
// the document information (pdfinfo).
#include "HeadlessProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kToleranceMm = 0.5;

struct Word {
  QString text;
  double left, top, right, bottom;  // mm from the page's top left corner
};
struct Page {
  double width = 0, height = 0;  // mm
  std::vector<Word> words;
};

QByteArray Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) return {};
  return process.readAllStandardOutput();
}

// Every page's words, from pdftotext -bbox.
std::vector<Page> Words(const QString& pdf) {
  const QString html = QString::fromUtf8(
      Output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
  std::vector<Page> pages;
  static const QRegularExpression tag(
      QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"|"
                     "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    auto mm = [&m](int i) { return m.captured(i).toDouble() / kPointsPerMm; };
    if (m.captured(0).startsWith(QLatin1String("<page "))) {
      pages.push_back({mm(1), mm(2), {}});
      continue;
    }
    if (pages.empty()) continue;
    pages.back().words.push_back({m.captured(7), mm(3), mm(4), mm(5), mm(6)});
  }
  return pages;
}

bool Inside(const Word& w, double left, double top, double width, double height) {
  return w.left >= left - kToleranceMm && w.top >= top - kToleranceMm &&
         w.right <= left + width + kToleranceMm && w.bottom <= top + height + kToleranceMm;
}

// The words of a page whose box lies in the rectangle, joined by blanks.
QString TextIn(const Page& page, double left, double top, double width, double height) {
  QStringList words;
  for (const Word& w : page.words)
    if (Inside(w, left, top, width, height)) words << w.text;
  return words.join(QLatin1Char(' '));
}

class LabelsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = QFileInfo(dir_.path()).canonicalFilePath();
    temp_ = root_ + QStringLiteral("/temp");
    ASSERT_TRUE(QDir().mkpath(temp_));
    for (const char* file : {"clients.dbf", "clients.dbt"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(TSF_SOURCE_DIR "/examples/") + QLatin1String(file),
                              root_ + QLatin1Char('/') + QLatin1String(file)));
  }

  // A project over the demo table with these templates (UTF-8), t1.htm, t2.htm, ...
  QString Project(const QStringList& templates) {
    QStringList paths;
    for (int i = 0; i < templates.size(); ++i) {
      paths << root_ + QStringLiteral("/t%1.htm").arg(i + 1);
      QFile file(paths.back());
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>" +
                 templates[i].toUtf8() + "</html>");
    }
    const QString project = root_ + QStringLiteral("/p.tsf");
    QFile file(project);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[Project]\r\nName=Label test\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename="
                "\r\nTableFilename=" + root_ + "/clients.dbf\r\n[DocumentTemplate]\r\nFilename=" +
                paths.join(QLatin1Char(';')) + "\r\n[Charset]\r\nIsDOS=0\r\n")
                   .toUtf8());
    return project;
  }

  ProgramRun Run(const QStringList& arguments) {
    ProgramRun run = RunProgram(arguments, root_, temp_, 180);
    return run;
  }

  // The demo's names in record order, as the program forms them.
  QStringList Names() {
    const QString project = Project({QStringLiteral("<body>![NAME]</body>")});
    const ProgramRun run = Run({QStringLiteral("--form"), project, QStringLiteral("--records"),
                                QStringLiteral("all"), QStringLiteral("--out"),
                                root_ + QStringLiteral("/names")});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    QStringList names;
    for (const QString& path : QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      names << QString::fromUtf8(FileBytes(path)).section(QStringLiteral("<body>"), 1).section(
          QStringLiteral("</body>"), 0, 0).simplified();
    return names;
  }

  QTemporaryDir dir_;
  QString root_, temp_;
};

// Seven records on the 3 by 7 sheet from label 20: two on the first sheet's last row, five on
// the second; each name inside its own label, nothing across a label's edge, and the words of
// a line too long for its label cut off at the edge.
TEST_F(LabelsCommand, RecordsFillTheLabelsOfTheSheetFromTheStartLabelOn) {
  const QStringList names = Names();
  ASSERT_EQ(names.size(), 7);
  const QString project = Project({QStringLiteral(
      "<body style=\"margin:0;font:9pt sans-serif\"><div style=\"padding:2mm\">![NAME]</div>"
      "<div style=\"white-space:nowrap;padding:0 2mm\">Spill Spill Spill Spill Spill Spill "
      "Spill Spill Spill Spill Spill Spill Spill Spill</div></body>")});
  const QString pdf = root_ + QStringLiteral("/labels.pdf");
  const ProgramRun run = Run({QStringLiteral("--form"), project, QStringLiteral("--records"),
                              QStringLiteral("all"), QStringLiteral("--labels"),
                              QStringLiteral("A4-3x7"), QStringLiteral("--start"),
                              QStringLiteral("20"), QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.status, 0) << run.err.constData();
  EXPECT_TRUE(run.err.contains("Formed 7 documents of 7 records")) << run.err.constData();
  const std::vector<Page> pages = Words(pdf);
  ASSERT_EQ(pages.size(), 2u);
  auto label = [](int index, double& left, double& top) {
    left = 7.2 + (index % 3) * 66.0;
    top = 15.1 + (index / 3) * 38.1;
  };
  for (int i = 0; i < 7; ++i) {
    const int position = 19 + i;  // label 20 of the first sheet, counted from 0
    const Page& page = pages[static_cast<std::size_t>(position / 21)];
    double left = 0, top = 0;
    label(position % 21, left, top);
    const QString text = TextIn(page, left, top, 63.5, 38.1);
    EXPECT_TRUE(text.startsWith(names[i])) << i << ": " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Spill"))) << i;
  }
  // Every word lies within one label; labels before the start stay empty.
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const Word& w : pages[p].words) {
      bool inOne = false;
      for (int index = 0; index < 21 && !inOne; ++index) {
        double left = 0, top = 0;
        label(index, left, top);
        inOne = Inside(w, left, top, 63.5, 38.1) && (p > 0 || index >= 19);
      }
      EXPECT_TRUE(inOne) << "page " << p + 1 << ": " << w.text.toStdString() << " at " << w.left
                         << ", " << w.top << " to " << w.right << ", " << w.bottom;
    }
  }
}

// Two documents a record side by side, on the one-label-a-page sheet and the Letter sheets; a
// start past the sheet, a sheet that does not exist and one that is wrong are refused.
TEST_F(LabelsCommand, AllDocumentsTakeConsecutiveLabelsAndWrongSheetsAreRefused) {
  const QString project = Project({QStringLiteral("<body>First ![NAME]</body>"),
                                   QStringLiteral("<body>Second ![ZIP]</body>")});
  const QString pdf = root_ + QStringLiteral("/labels.pdf");
  const QStringList common{QStringLiteral("--form"), project, QStringLiteral("--records"),
                           QStringLiteral("1-2"), QStringLiteral("--all"), QStringLiteral("--pdf"),
                           pdf, QStringLiteral("--labels")};
  ProgramRun run = Run(common + QStringList{QStringLiteral("Letter-2x3")});
  ASSERT_EQ(run.status, 0) << run.err.constData();
  std::vector<Page> pages = Words(pdf);
  ASSERT_EQ(pages.size(), 1u);
  // Record 1's documents on the first row, record 2's on the second (Letter: 3.969 mm left,
  // 106.363 mm pitch, 12.7 mm top, 84.582 mm rows).
  EXPECT_TRUE(TextIn(pages[0], 3.969, 12.7, 101.6, 84.582).startsWith(QStringLiteral("First")));
  EXPECT_TRUE(TextIn(pages[0], 110.332, 12.7, 101.6, 84.582).startsWith(QStringLiteral("Second")));
  EXPECT_TRUE(TextIn(pages[0], 3.969, 97.282, 101.6, 84.582).startsWith(QStringLiteral("First")));

  // The second run replaces the first one's file, as it is told to.
  run = Run(common + QStringList{QStringLiteral("A4-1x1"), QStringLiteral("--overwrite")});
  ASSERT_EQ(run.status, 0) << run.err.constData();
  EXPECT_EQ(Words(pdf).size(), 4u);

  struct Refusal {
    QStringList options;
    const char* error;
  };
  QFile wrong(root_ + QStringLiteral("/wrong.ini"));
  ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
  wrong.write("name = wrong\npage = A4\n");
  wrong.close();
  for (const Refusal& r :
       {Refusal{{QStringLiteral("A4-3x7"), QStringLiteral("--start"), QStringLiteral("22")},
                "--start 22 is past the last label of A4-3x7, which holds 21.\n"},
        Refusal{{QStringLiteral("A4-9x9")},
                "no label sheet is named \"A4-9x9\"; tessaform --labels list names them\n"},
        Refusal{{root_ + QStringLiteral("/wrong.ini")}, "/wrong.ini: missing key \"top\"\n"}}) {
    run = Run(common + r.options);
    EXPECT_EQ(run.status, 1) << r.error;
    EXPECT_TRUE(run.err.endsWith(r.error)) << run.err.constData();
  }
}

// Three templates side by side whose styles contradict each other: each label keeps its own
// sizes and its own body's margin and padding, the third one (a body attribute only a frame of
// its own shows) as well.
TEST_F(LabelsCommand, StylesOfTemplatesSideBySideStayInTheirOwnLabels) {
  const QString project = Project(
      {QStringLiteral("<style>html, body { margin: 0 } .t { font-size: 20pt } "
                      "body { padding-left: 30mm }</style><body><div class=\"t\">Big</div></body>"),
       QStringLiteral("<style>body { margin: 0 } .t { font-size: 7pt }</style>"
                      "<body><div class=\"t\">Small</div></body>"),
       QStringLiteral("<style>body { margin: 0 } .t { font-size: 12pt }</style>"
                      "<body bgcolor=\"white\"><div class=\"t\">Framed</div></body>")});
  const QString pdf = root_ + QStringLiteral("/labels.pdf");
  const ProgramRun run = Run({QStringLiteral("--form"), project, QStringLiteral("--records"),
                              QStringLiteral("1-2"), QStringLiteral("--all"),
                              QStringLiteral("--labels"), QStringLiteral("A4-3x7"),
                              QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.status, 0) << run.err.constData();
  const std::vector<Page> pages = Words(pdf);
  ASSERT_EQ(pages.size(), 1u);
  struct Expected {
    const char* word;
    double left;  // mm from the label's left edge
    double minHeight, maxHeight;  // mm of the word's box
  };
  const Expected expected[] = {{"Big", 30, 6, 9}, {"Small", 0, 2, 3.5}, {"Framed", 0, 3.5, 6}};
  int found = 0;
  for (const Word& w : pages[0].words) {
    const int column = static_cast<int>((w.left - 7.2 + 1) / 66.0);
    const int row = static_cast<int>((w.top - 15.1 + 1) / 38.1);
    ASSERT_TRUE(column >= 0 && column < 3 && row >= 0 && row < 2) << w.text.toStdString();
    const Expected& e = expected[column];
    ASSERT_EQ(w.text, QLatin1String(e.word)) << "row " << row << ", column " << column;
    ++found;
    EXPECT_TRUE(Inside(w, 7.2 + column * 66.0, 15.1 + row * 38.1, 63.5, 38.1)) << e.word;
    EXPECT_NEAR(w.left, 7.2 + column * 66.0 + e.left, 0.5) << e.word;
    EXPECT_GE(w.bottom - w.top, e.minHeight) << e.word;
    EXPECT_LE(w.bottom - w.top, e.maxHeight) << e.word;
  }
  EXPECT_EQ(found, 6);
}

// `--labels list` names the catalogue's sheets and the user's own, and says what is wrong with a
// file that is no sheet.
TEST_F(LabelsCommand, ListNamesTheCatalogueAndTheUsersSheets) {
  const QString config = root_ + QStringLiteral("/config");
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Tessaform/labels")));
  QFile mine(config + QStringLiteral("/Tessaform/labels/badges.ini"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("name = Badge-2x2\npage = A4\ntop = 10\nleft = 10\nwidth = 90\nheight = 130\n"
             "horizontal-pitch = 95\nvertical-pitch = 135\ncolumns = 2\nrows = 2\n");
  mine.close();
  QFile broken(config + QStringLiteral("/Tessaform/labels/broken.ini"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("name = Broken\nwidth = -1\n");
  broken.close();
  QProcess program;
  QProcessEnvironment env = HeadlessEnvironment(temp_);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TSF_PROGRAM), {QStringLiteral("--labels"), QStringLiteral("list")});
  const ProgramRun run = WaitForProgram(program);
  EXPECT_EQ(run.status, 1);
  const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 11) << run.out.constData();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("A4-1x1       A4, 1 x 1 labels of 210 x 297 mm  ")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[6].startsWith(
      QStringLiteral("Badge-2x2    A4, 2 x 2 labels of 90 x 130 mm  ") + config))
      << lines[6].toStdString();
  EXPECT_EQ(QString::fromUtf8(run.err),
            config + QStringLiteral("/Tessaform/labels/broken.ini: line 2: \"width\" must be a "
                                    "number of mm above 0, not \"-1\"\n"));
}

// Letters of two pages each: the footer's page numbers of the whole file and of each document,
// the header's record, the outline with one entry per document at its first page, and the title
// and creator.
TEST_F(LabelsCommand, StampsOutlineAndInformationOfACombinedPdf) {
  const QString project = Project({QStringLiteral(
      "<body>Letter to ![NAME]"
      "<div style=\"break-before:page\">Second sheet</div></body>")});
  const QString pdf = root_ + QStringLiteral("/letters.pdf");
  const ProgramRun run =
      Run({QStringLiteral("--form"), project, QStringLiteral("--records"), QStringLiteral("2-4"),
           QStringLiteral("--pdf"), pdf, QStringLiteral("--header"),
           QStringLiteral("Record {record}||{docpage}/{docpages}"), QStringLiteral("--footer"),
           QStringLiteral("Page {page} of {pages}"), QStringLiteral("--outline")});
  ASSERT_EQ(run.status, 0) << run.err.constData();
  const std::vector<Page> pages = Words(pdf);
  ASSERT_EQ(pages.size(), 6u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const double height = pages[p].height, width = pages[p].width;
    // The lines stand 5 mm from the edges, in the page's margin.
    const QString footer = TextIn(pages[p], 0, height - 10, width, 10);
    EXPECT_EQ(footer.toStdString(), QStringLiteral("Page %1 of 6").arg(p + 1).toStdString());
    const QString header = TextIn(pages[p], 0, 0, width, 10);
    EXPECT_EQ(header.toStdString(),
              QStringLiteral("Record %1 %2/2").arg(2 + p / 2).arg(1 + p % 2).toStdString());
    // The right part ends at the right margin, the left starts at the left one.
    for (const Word& w : pages[p].words)
      if (w.top < 10 && w.text.contains(QLatin1Char('/'))) {
        EXPECT_NEAR(w.right, width - 10, 1.0);
      } else if (w.top < 10 && w.text == QLatin1String("Record")) {
        EXPECT_NEAR(w.left, 10, 1.0);
      }
  }
  const QJsonObject json = QJsonDocument::fromJson(
                               Output(QStringLiteral("qpdf"), {QStringLiteral("--json"), pdf}))
                               .object();
  const QJsonArray outlines = json.value(QStringLiteral("outlines")).toArray();
  ASSERT_EQ(outlines.size(), 3);
  const QStringList names = Names();
  for (int i = 0; i < 3; ++i) {
    const QJsonObject entry = outlines[i].toObject();
    EXPECT_EQ(entry.value(QStringLiteral("title")).toString(),
              QStringLiteral("Record %1: %2, t1").arg(i + 2).arg(names[i + 1]));
    EXPECT_EQ(entry.value(QStringLiteral("destpageposfrom1")).toInt(), 1 + 2 * i);
  }
  // No link of the program's own is left on the pages.
  EXPECT_FALSE(QJsonDocument(json).toJson().contains("tsf-part-"));
  const QString info = QString::fromUtf8(Output(QStringLiteral("pdfinfo"), {pdf}));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Label test\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +Tessaform \\d")))) << info.toStdString();
}

}  // namespace
}  // namespace tsf::test

// "Labels on sheets" in the batch dialog: the catalogue to choose from, the sheet's picture whose
// labels choose the first one to fill, the stamped lines and the outline, and what the dialog
// gives back or refuses.
#include "TestDoubles.h"
#include "WindowTestMain.h"
#include "batch/LabelSheetBox.h"
#include "batch/TFormRecordsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tsf::test {
namespace {

FormRecordsSetup SetupWithSheets() {
  FormRecordsSetup setup;
  setup.recordCount = 30;
  setup.templateCount = 1;
  setup.folder = QStringLiteral("/tmp");
  setup.pdfPath = QStringLiteral("/tmp/p.pdf");
  setup.sheets = ReadLabelCatalogue({TSF_SOURCE_DIR "/labels"}).sheets;
  return setup;
}

// The centre of label `index` of the picture's sheet, in the picture's pixels.
QPoint CentreOf(const LabelSheetPicture& picture, const LabelSheet& sheet, int index) {
  const double scale = std::min((picture.width() - 2) / sheet.pageWidth,
                                (picture.height() - 2) / sheet.pageHeight);
  const LabelRect r = sheet.Label(index);
  return QPoint(static_cast<int>(1 + (r.left + r.width / 2) * scale),
                static_cast<int>(1 + (r.top + r.height / 2) * scale));
}

class LabelSheetChoiceTest final : public QObject {
  Q_OBJECT

 private slots:
  void aClickedLabelStartsTheSheetsOfACombinedPdf() {
    ScriptedPrompts prompts;
    TFormRecordsForm dialog(SetupWithSheets(), prompts, {});
    LabelSheetBox& box = *dialog.LabelsBox;
    QVERIFY(!box.isChecked());
    QCOMPARE(box.SheetCombo->count(), 10);
    box.setChecked(true);
    box.SheetCombo->setCurrentIndex(box.SheetCombo->findText(QStringLiteral("A4-3x7"),
                                                              Qt::MatchStartsWith));
    const LabelSheet* sheet = box.Sheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->name, std::string("A4-3x7"));
    QTest::mouseClick(box.SheetPicture, Qt::LeftButton, {}, CentreOf(*box.SheetPicture, *sheet, 4));
    QCOMPARE(box.Start(), 4);
    // A click beside every label changes nothing.
    QTest::mouseClick(box.SheetPicture, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(box.Start(), 4);

    dialog.CombinedPdfButton->setChecked(true);
    dialog.FooterEdit->setText(QStringLiteral("Page {page} of {pages}"));
    dialog.OutlineBox->setChecked(true);
    dialog.OKButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const BatchRequest& request = dialog.Request();
    QVERIFY(request.labels);
    QCOMPARE(request.labels->name, std::string("A4-3x7"));
    QCOMPARE(request.startLabel, 4);
    QCOMPARE(request.footer, std::string("Page {page} of {pages}"));
    QVERIFY(request.outline);
    QCOMPARE(request.output, BatchOutput::CombinedPdf);
  }

  void labelsIntoAFolderAreRefused() {
    ScriptedPrompts prompts;
    TFormRecordsForm dialog(SetupWithSheets(), prompts, {});
    dialog.LabelsBox->setChecked(true);
    dialog.HtmlFilesButton->setChecked(true);
    dialog.OKButton->click();
    QCOMPARE(prompts.shown.size(), std::size_t{1});
    QCOMPARE(prompts.shown[0].text,
             QStringLiteral("Labels go to one combined PDF file or the printer."));
    QCOMPARE(prompts.shown[0].icon, PromptIcon::Error);
    // Another sheet starts at its first label again.
    dialog.LabelsBox->SheetPicture->SetStart(3);
    dialog.LabelsBox->SheetCombo->setCurrentIndex(1);
    QCOMPARE(dialog.LabelsBox->Start(), 0);
    dialog.PrinterButton->setChecked(true);
    dialog.OKButton->click();
    QCOMPARE(dialog.Request().output, BatchOutput::Printer);
    QVERIFY(dialog.Request().labels);
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::LabelSheetChoiceTest)

#include "LabelSheetChoiceTest.moc"

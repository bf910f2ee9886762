#pragma once
// What the WebEngine page tests share: a template folder with a picture, a style sheet (with a
// picture of its own) and a font in sub-folders, a secret and a table beside it; a listener on
// 127.0.0.1 that counts who reaches it; and the poppler tools' view of a PDF file.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

namespace tsf::test {

inline constexpr int kPageTimeout = 30000;
inline constexpr char kSecret[] = "SECRET-OUTSIDE-THE-TREE";
inline constexpr char kTableRow[] = "TABLE-ROW-BESIDE-THE-TEMPLATE";
// The font the template brings: no page falls back on it by itself (the text asks for serif).
inline constexpr char kTemplateFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
inline constexpr char kTemplateFontName[] = "DejaVuSansMono-Bold";

inline bool PutFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// <root>/secret.txt outside the tree; <root>/tpl/ the template's folder with clients.csv,
// img/logo.png (37 x 23), css/page.css (its picture img/band.png, 19 x 11), fonts/tpl.ttf.
class TemplateFolder {
 public:
  TemplateFolder() {
    PutFile(Root() + QStringLiteral("/secret.txt"), kSecret);
    PutFile(Folder() + QStringLiteral("/clients.csv"), kTableRow);
    QDir().mkpath(Folder() + QStringLiteral("/img"));
    Picture(37, 23).save(Folder() + QStringLiteral("/img/logo.png"));
    Picture(19, 11).save(Folder() + QStringLiteral("/img/band.png"));
    PutFile(Folder() + QStringLiteral("/css/page.css"),
            ".from-sheet { color: rgb(1, 2, 3); }\n"
            ".from-sheet::after { content: 'STYLED BY SHEET'; }\n"
            ".band { width: 19px; height: 11px; background-image: url(../img/band.png); }\n");
    QDir().mkpath(Folder() + QStringLiteral("/fonts"));
    QFile::copy(QString::fromLatin1(kTemplateFont), Folder() + QStringLiteral("/fonts/tpl.ttf"));
  }
  QString Root() const { return dir_.path(); }
  QString Folder() const { return dir_.path() + QStringLiteral("/tpl"); }
  QUrl SecretUrl() const { return QUrl::fromLocalFile(Root() + QStringLiteral("/secret.txt")); }
  // Writes a page into the template's folder (or anywhere under the root) and gives its URL.
  QUrl Page(const QString& relative, const QByteArray& html) const {
    const QString path = Root() + QLatin1Char('/') + relative;
    PutFile(path, html);
    return QUrl::fromLocalFile(path);
  }
  // A page that uses the template's picture, style sheet and font, by relative path and by file:
  // URL; `prefix` leads from the page's folder to the template's.
  QByteArray AssetsPage(const QByteArray& prefix) const {
    return "<html><head><link rel=stylesheet href='" + prefix +
           "css/page.css'><style>@font-face { font-family: TplFont; src: url(" + prefix +
           "fonts/tpl.ttf); } .f { font-family: TplFont, serif; }</style></head><body>"
           "<img id=rel src='" +
           prefix + "img/logo.png'><img id=abs src='" +
           QUrl::fromLocalFile(Folder() + QStringLiteral("/img/logo.png")).toEncoded() +
           "'><p class=f id=font>Template font</p><p class=from-sheet id=sheet>Sheet: </p>"
           "<div class=band></div></body></html>";
  }

 private:
  static QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    return image;
  }
  QTemporaryDir dir_;
};

// The template, and a fetch of a file outside the tree and of a table beside it: with
// scripts they run, and are refused.
inline QByteArray LeakingPage(const QUrl& secret) {
  return "<html><body><p id=\"o\">start</p><script>\n"
         "var x = new XMLHttpRequest(); x.open('GET', 'file:///etc/hostname', false); x.send();\n"
         "document.getElementById('o').textContent = 'LEAK[' + x.responseText + ']';\n"
         "</script><p id=f>start</p><p id=t>start</p><script>\n"
         "function read(url, id) { fetch(url).then(r => r.text()).then(\n"
         "  t => { document.getElementById(id).textContent = 'LEAK[' + t + ']'; },\n"
         "  e => { document.getElementById(id).textContent = 'refused'; }); }\n"
         "read('" +
         secret.toEncoded() +
         "', 'f'); read('clients.csv', 't');\n"
         "</script></body></html>";
}

// A page whose script writes its text: what shows says whether scripts ran.
inline QByteArray ScriptedPage() {
  return "<html><body><p id=s>static text</p><script>"
         "document.getElementById('s').textContent = 'written by script';</script></body></html>";
}

// Counts the connections made to it.
class LocalListener {
 public:
  LocalListener() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections;
        socket->close();
      }
    });
  }
  bool Listening() const { return server_.isListening(); }
  QByteArray Url(const char* path) const {
    return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()) + path;
  }
  QByteArray WebSocketUrl() const {
    return "ws://127.0.0.1:" + QByteArray::number(server_.serverPort()) + "/socket";
  }
  int connections = 0;

 private:
  QTcpServer server_;
};

// Remote loads of every kind a page can ask for without a script, and a navigation to the
// listener; with scripts, their own requests, a web socket and navigations too.
inline QByteArray RemotePage(const LocalListener& l) {
  return "<html><head><link rel=stylesheet href='" + l.Url("/sheet.css") +
         "'><meta http-equiv=refresh content='0;url=" + l.Url("/refresh") +
         "'><style>"
         "@font-face { font-family: R; src: url(" +
         l.Url("/font.ttf") +
         "); } p { font-family: R; }"
         "body { background: url(" +
         l.Url("/back.png") +
         "); }</style></head><body>"
         "<p id=p>stays here</p><img src='" +
         l.Url("/img.png") + "'><iframe src='" + l.Url("/frame") + "'></iframe><a id=a href='" +
         l.Url("/link") +
         "'>link</a><script>"
         "fetch('" +
         l.Url("/fetch") + "').catch(e => 0); new WebSocket('" + l.WebSocketUrl() +
         "'); var i = new Image(); i.src = '" + l.Url("/script-img") +
         "';"
         "document.getElementById('a').click(); setTimeout(() => { location.href = '" +
         l.Url("/location") + "'; }, 100);</script></body></html>";
}

// `pdfimages -list` rows as "WIDTHxHEIGHT", `pdffonts` font names, `pdftotext` text.
inline QString RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(kPageTimeout))
    return QStringLiteral("<%1 did not finish>").arg(tool);
  return QString::fromUtf8(process.readAllStandardOutput());
}
inline QStringList PdfImageSizes(const QString& pdf) {
  QStringList sizes;
  const QStringList lines = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& line : lines.mid(2)) {
    const QStringList cols = line.simplified().split(QLatin1Char(' '));
    if (cols.size() > 4 && cols[2] == QLatin1String("image")) sizes << cols[3] + 'x' + cols[4];
  }
  return sizes;
}
inline QString PdfFonts(const QString& pdf) { return RunTool(QStringLiteral("pdffonts"), {pdf}); }
inline QString PdfText(const QString& pdf) {
  return RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

}  // namespace tsf::test

/*
 * Builds the About dialog in code at fixed pixel positions and links it to the program's site. The
 * constructor creates the child widgets, which the dialog owns through Qt's parent relation. A
 * click on the link comes back to the dialog, which passes the address to the shell rather than
 * letting the label open it.
 */
#include "app/TAboutBox.h"

#include "base/FixedDialog.h"
#include "base/Version.h"
#include "base/SystemShell.h"

#ifndef TSF_HOMEPAGE
// Used only when the build does not define the address itself.
#define TSF_HOMEPAGE ""
#endif

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tsf {
namespace {

// The label belongs to parent, which deletes it. The object name lets it be found by findChild or
// addressed in a style sheet.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setAlignment(alignment);
  return label;
}

QFont TitleFont(int pixelSize, bool boldItalic) {
  QFont font(QStringLiteral("Times New Roman"));
  // A size in pixels, not points, keeps the titles within their fixed rectangles whatever the
  // screen's resolution setting.
  font.setPixelSize(pixelSize);
  font.setBold(boldItalic);
  font.setItalic(boldItalic);
  return font;
}

}  // namespace

// The shell is kept by reference for later clicks, so it must outlive the dialog.
TAboutBox::TAboutBox(SystemShell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
  MakeFixedDialog(*this, "AboutBox", QStringLiteral("About Tessaform"), 366, 186);

  Bevel2 = new QFrame(this);
  Bevel2->setObjectName(QStringLiteral("Bevel2"));
  Bevel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Bevel2->setGeometry(0, 0, 365, 76);

  Label1 = MakeLabel(this, "Label1", QStringLiteral("Tessaform"), QRect(0, 3, 365, 26));
  Label1->setFont(TitleFont(21, true));
  Label2 = MakeLabel(this, "Label2", QStringLiteral("the documentation autoforming system"),
                     QRect(0, 29, 365, 22));
  Label2->setFont(TitleFont(19, false));

  // One line of three labels: the text, the link, the rest of the text.
  auto* linkLine = new QWidget(this);
  linkLine->setGeometry(2, 53, 361, 18);
  auto* row = new QHBoxLayout(linkLine);
  row->setContentsMargins(0, 0, 0, 0);
  // No spacing, because the blanks around the link are part of the neighbouring labels' texts.
  row->setSpacing(0);
  Label9 = new QLabel(QStringLiteral("Please visit the program's site "), linkLine);
  Label9->setObjectName(QStringLiteral("Label9"));
  const QString site = HomePage();
  // Without an address the whole line is hidden, since its sentence makes no sense without the
  // link.
  linkLine->setVisible(!site.isEmpty());
  QString shown = site;
  // Only the visible text loses the scheme and one closing slash; the href keeps the full address.
  shown.remove(QStringLiteral("https://"));
  if (shown.endsWith(QLatin1Char('/'))) shown.chop(1);
  Label10 = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%2</a>").arg(site, shown),
                       linkLine);
  Label10->setObjectName(QStringLiteral("Label10"));
  Label10->setTextFormat(Qt::RichText);
  Label10->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With this on, QLabel would open the link itself and not emit linkActivated, so Label10Click
  // would never run.
  Label10->setOpenExternalLinks(false);
  Label10->setCursor(Qt::PointingHandCursor);
  Label10->setToolTip(QStringLiteral("Visit us!"));
  connect(Label10, &QLabel::linkActivated, this, &TAboutBox::Label10Click);
  Label11 = new QLabel(QStringLiteral(" for more information"), linkLine);
  Label11->setObjectName(QStringLiteral("Label11"));
  // This stretch and the one after the labels take equal shares of the spare width, which centres
  // the sentence.
  row->addStretch();
  row->addWidget(Label9);
  row->addWidget(Label10);
  row->addWidget(Label11);
  row->addStretch();

  Label8 = MakeLabel(this, "Label8", QStringLiteral("Version ") + QLatin1String(kVersion), QRect(0, 80, 366, 16));
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  Label3 = MakeLabel(this, "Label3",
                     QStringLiteral("Forms HTML documents from templates and table records."),
                     QRect(10, 100, 346, 15), left);
  Label4 = MakeLabel(this, "Label4",
                     QStringLiteral("Copyright (c) the Tessaform authors. All rights reserved."),
                     QRect(10, 115, 346, 15), left);
  Label5 = MakeLabel(this, "Label5",
                     QStringLiteral("Provided as is, without warranty of any kind."),
                     QRect(10, 130, 346, 15), left);

  Button1 = new QPushButton(QStringLiteral("&Ok"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Centred in the dialog: (366 - 75) / 2 is 145 in whole pixels.
  Button1->setGeometry(145, 153, 75, 25);
  // Enter presses this button, and its click closes the dialog through accept.
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// QStringLiteral works at compile time, so the build must define TSF_HOMEPAGE as a quoted string
// literal.
QString HomePage() { return QStringLiteral(TSF_HOMEPAGE); }

// Opens the address from HomePage, not the one carried by the signal, and does nothing when there
// is none.
void TAboutBox::Label10Click() {
  if (!HomePage().isEmpty()) shell_.OpenWebSite(HomePage());
}

}  // namespace tsf

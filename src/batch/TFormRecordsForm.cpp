/*
 * Builds a dialog for forming many records and turns the state of its controls into a
 * BatchRequest. ReadRequest is the one place that reads and checks the controls: UpdatePreview
 * runs it while the user edits and drops the reason for a failure, and OKButtonClick runs it
 * again, shows that reason, and on success stores the result in request_ before accepting. The
 * constructor creates the widgets, connects their signals, then puts back the remembered choices,
 * and finally brings the enabled state and the preview in line with them. Choices goes the other
 * way and packs part of the state for a later showing.
 */
#include "batch/TFormRecordsForm.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "batch/LabelSheetBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tsf {
namespace {

// Qt makes radio buttons with the same parent exclude each other, so `parent` also decides which
// group the button belongs to.
QRadioButton* Choice(const QString& caption, const char* name, QWidget* parent) {
  return Named(new QRadioButton(caption, parent), name);
}

}  // namespace

TFormRecordsForm::TFormRecordsForm(FormRecordsSetup setup, Prompts& prompts, Preview preview,
                                   QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), prompts_(prompts), preview_(std::move(preview)) {
  MakeFixedDialog(*this, "FormRecordsForm", QStringLiteral("Form documents for records"), 460, 400);
  // Unlike the classic dialogs its layout sizes it: every control at its natural size, and the
  // dialog as large as its contents need, or larger when the user pulls it.
  setMinimumSize(0, 0);
  // QWIDGETSIZE_MAX is Qt's value for no upper limit, so the user can enlarge the dialog.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

  // Each set of choices has its own group box as parent, which keeps the three sets of radio
  // buttons independent: picking a document leaves the record choice alone.
  auto* records = new QGroupBox(QStringLiteral("Records"), this);
  AllRecordsButton = Choice(QStringLiteral("&All %1 records").arg(setup_.recordCount),
                            "AllRecordsButton", records);
  CurrentRecordButton = Choice(QStringLiteral("The c&urrent record (%1)").arg(setup_.currentRecord),
                               "CurrentRecordButton", records);
  RangeButton = Choice(QStringLiteral("&Records:"), "RangeButton", records);
  RangeEdit = Named(new QLineEdit(records), "RangeEdit");
  RangeEdit->setPlaceholderText(QStringLiteral("2-5,9 or 10-"));
  AllRecordsButton->setChecked(true);
  auto* recordsLayout = new QGridLayout(records);
  recordsLayout->addWidget(AllRecordsButton, 0, 0, 1, 2);
  recordsLayout->addWidget(CurrentRecordButton, 1, 0, 1, 2);
  recordsLayout->addWidget(RangeButton, 2, 0);
  recordsLayout->addWidget(RangeEdit, 2, 1);

  auto* documents = new QGroupBox(QStringLiteral("Documents"), this);
  // currentDocument counts from 0 and the caption from 1, so index 0 reads "The current document
  // (1)". ReadRequest passes the index on without the added 1.
  CurrentDocumentButton =
      Choice(QStringLiteral("The current &document (%1)").arg(setup_.currentDocument + 1),
             "CurrentDocumentButton", documents);
  // The ampersand stands before the number, so the shortcut is the count's first digit: with 3
  // templates it is Alt+3.
  AllDocumentsButton = Choice(QStringLiteral("All &%1 documents").arg(setup_.templateCount),
                              "AllDocumentsButton", documents);
  CurrentDocumentButton->setChecked(true);
  auto* documentsLayout = new QVBoxLayout(documents);
  documentsLayout->addWidget(CurrentDocumentButton);
  documentsLayout->addWidget(AllDocumentsButton);

  auto* output = new QGroupBox(QStringLiteral("Where to"), this);
  HtmlFilesButton = Choice(QStringLiteral("&HTML files in a folder"), "HtmlFilesButton", output);
  PdfFilesButton =
      Choice(QStringLiteral("One &PDF file per document in a folder"), "PdfFilesButton", output);
  CombinedPdfButton = Choice(QStringLiteral("One &combined PDF file"), "CombinedPdfButton", output);
  PrinterButton = Choice(QStringLiteral("The pri&nter, as one print job"), "PrinterButton", output);
  HtmlFilesButton->setChecked(true);
  // These starting texts come from the setup; a valid remembered choice later replaces the folder
  // but not the PDF path.
  FolderEdit = Named(new QLineEdit(setup_.folder, output), "FolderEdit");
  FolderButton = Named(new QPushButton(QStringLiteral("Folder . . ."), output), "FolderButton");
  PdfFileEdit = Named(new QLineEdit(setup_.pdfPath, output), "PdfFileEdit");
  PdfFileButton = Named(new QPushButton(QStringLiteral("File . . ."), output), "PdfFileButton");
  NameEdit = Named(new QLineEdit(output), "NameEdit");
  NameEdit->setPlaceholderText(
      QStringLiteral("e.g. ![NAME] ![ZIP].htm; empty: record-document.htm"));
  PreviewLabel = Named(new QLabel(output), "PreviewLabel");
  auto* outputLayout = new QGridLayout(output);
  outputLayout->addWidget(HtmlFilesButton, 0, 0, 1, 3);
  outputLayout->addWidget(PdfFilesButton, 1, 0, 1, 3);
  outputLayout->addWidget(new QLabel(QStringLiteral("Folder:"), output), 2, 0);
  outputLayout->addWidget(FolderEdit, 2, 1);
  outputLayout->addWidget(FolderButton, 2, 2);
  outputLayout->addWidget(new QLabel(QStringLiteral("File names:"), output), 3, 0);
  outputLayout->addWidget(NameEdit, 3, 1, 1, 2);
  outputLayout->addWidget(PreviewLabel, 4, 1, 1, 2);
  outputLayout->addWidget(CombinedPdfButton, 5, 0, 1, 3);
  outputLayout->addWidget(new QLabel(QStringLiteral("File:"), output), 6, 0);
  outputLayout->addWidget(PdfFileEdit, 6, 1);
  outputLayout->addWidget(PdfFileButton, 6, 2);
  outputLayout->addWidget(PrinterButton, 7, 0, 1, 3);

  LabelsBox = new LabelSheetBox(setup_.sheets, this);
  auto* pages = new QGroupBox(QStringLiteral("PDF pages"), this);
  HeaderEdit = Named(new QLineEdit(pages), "HeaderEdit");
  FooterEdit = Named(new QLineEdit(pages), "FooterEdit");
  FooterEdit->setPlaceholderText(QStringLiteral("e.g. {record}||Page {page} of {pages}"));
  OutlineBox = Named(new QCheckBox(QStringLiteral("One book&mark per document"), pages),
                     "OutlineBox");
  auto* pagesLayout = new QGridLayout(pages);
  pagesLayout->addWidget(new QLabel(QStringLiteral("Header:"), pages), 0, 0);
  pagesLayout->addWidget(HeaderEdit, 0, 1);
  pagesLayout->addWidget(new QLabel(QStringLiteral("Footer:"), pages), 1, 0);
  pagesLayout->addWidget(FooterEdit, 1, 1);
  pagesLayout->addWidget(OutlineBox, 2, 0, 1, 2);

  OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
  OKButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(records);
  layout->addWidget(documents);
  layout->addWidget(output);
  layout->addWidget(LabelsBox);
  layout->addWidget(pages);
  layout->addLayout(buttons);
  // The layout now keeps the dialog's minimum size at what its contents need, which takes the
  // place of the zero minimum set above.
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  connect(OKButton, &QPushButton::clicked, this, &TFormRecordsForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FolderButton, &QPushButton::clicked, this, &TFormRecordsForm::FolderButtonClick);
  connect(PdfFileButton, &QPushButton::clicked, this, &TFormRecordsForm::PdfFileButtonClick);
  // textChanged also fires when code sets the text, so a range put back by Remember refreshes the
  // preview as typing does.
  for (QLineEdit* edit : {RangeEdit, NameEdit})
    connect(edit, &QLineEdit::textChanged, this, &TFormRecordsForm::UpdatePreview);
  // Typing a range selects the Records button. textEdited fires for the user's edits but not for
  // setText; with textChanged, Remember would restore "All" together with an old range "2-5" and
  // the text would flip the choice to the range.
  connect(RangeEdit, &QLineEdit::textEdited, this, [this] { RangeButton->setChecked(true); });
  for (QRadioButton* b :
       {AllRecordsButton, CurrentRecordButton, RangeButton, CurrentDocumentButton,
        AllDocumentsButton, HtmlFilesButton, PdfFilesButton, CombinedPdfButton, PrinterButton})
    connect(b, &QRadioButton::toggled, this, [this] {
      // Switching a choice emits toggled twice, for the button that goes off and for the one that
      // comes on. Both calls work the state out afresh from the controls, so the second run
      // settles it.
      EnableDestination();
      UpdatePreview();
    });
  // Remember runs after the buttons and edits exist and are connected. The two calls after it are
  // still needed: with nothing remembered, or when the remembered buttons are already checked, no
  // toggled signal comes and the enabled state would never be set.
  Remember(setup_.remembered);
  EnableDestination();
  UpdatePreview();
  // The width is at least 460 and the height is the layout's own: a hint of 430 x 620 opens as 460
  // x 620.
  resize(sizeHint().expandedTo(QSize(460, 0)));
}

// Choices that are not valid change nothing, so the defaults set in the constructor stay.
// Otherwise the remembered folder replaces the one from the setup, even when it is empty.
void TFormRecordsForm::Remember(const FormRecordsChoices& choices) {
  if (!choices.valid) return;
  // The enum's value is the index into this array, and likewise for the outputs below. The order
  // here must match the order of the enumerators, and a new enumerator needs an entry, or the
  // index runs past the end.
  QRadioButton* const records[] = {AllRecordsButton, CurrentRecordButton, RangeButton};
  records[static_cast<int>(choices.records)]->setChecked(true);
  RangeEdit->setText(choices.range);
  QRadioButton* const outputs[] = {HtmlFilesButton, PdfFilesButton, CombinedPdfButton, PrinterButton};
  outputs[static_cast<int>(choices.output)]->setChecked(true);
  FolderEdit->setText(choices.folder);
}

// The output comes from request_, which OKButtonClick fills, while the rest is read from the
// controls; before OK the output would not reflect the buttons. The range text is kept even when
// another record choice is selected.
FormRecordsChoices TFormRecordsForm::Choices() const {
  FormRecordsChoices choices;
  choices.valid = true;
  choices.records = AllRecordsButton->isChecked()      ? RecordChoice::All
                    : CurrentRecordButton->isChecked() ? RecordChoice::Current
                                                       : RecordChoice::Range;
  choices.range = RangeEdit->text();
  choices.output = request_.output;
  choices.folder = FolderEdit->text();
  return choices;
}

// The file-name pattern and its preview belong to the two folder outputs and the PDF path to the
// combined file. With the printer selected, both sets are disabled.
void TFormRecordsForm::EnableDestination() {
  const bool folder = HtmlFilesButton->isChecked() || PdfFilesButton->isChecked();
  // The casts give the list one element type; the compiler cannot deduce it from pointers to
  // different widget classes.
  for (QWidget* w : {static_cast<QWidget*>(FolderEdit), static_cast<QWidget*>(FolderButton),
                     static_cast<QWidget*>(NameEdit), static_cast<QWidget*>(PreviewLabel)})
    w->setEnabled(folder);
  PdfFileEdit->setEnabled(CombinedPdfButton->isChecked());
  PdfFileButton->setEnabled(CombinedPdfButton->isChecked());
}

// `error` must come in empty, because the final test takes any text in it as a failure. A bad
// record list returns at once. The later checks all run and overwrite each other, so the last one
// that fails gives the message: with labels, HTML files and no folder, the user reads about the
// folder.
std::optional<BatchRequest> TFormRecordsForm::ReadRequest(QString& error) const {
  BatchRequest request;
  std::string reason;
  std::optional<RecordList> list;
  if (AllRecordsButton->isChecked())
    list = ParseRecordList("all", reason);
  else if (CurrentRecordButton->isChecked())
    list = ParseRecordList(std::to_string(setup_.currentRecord), reason);
  else
    list = ParseRecordList(RangeEdit->text().toStdString(), reason);
  std::optional<std::vector<RecordRange>> records;
  // The list is first parsed as text and then resolved against the record count. A failed parse
  // skips the second step, so `reason` still holds the parser's text, and either failure leaves
  // `records` empty.
  if (list) records = ResolveRecordList(*list, setup_.recordCount, reason);
  if (!records) {
    error = QString::fromStdString(reason);
    return std::nullopt;
  }
  request.records = *records;
  // Documents are passed as indexes from 0: three templates give 0, 1 and 2.
  if (AllDocumentsButton->isChecked())
    for (int k = 0; k < setup_.templateCount; ++k) request.documents.push_back(k);
  else
    request.documents.push_back(setup_.currentDocument);
  request.output = HtmlFilesButton->isChecked()     ? BatchOutput::HtmlFiles
                   : PdfFilesButton->isChecked()    ? BatchOutput::PdfFiles
                   : CombinedPdfButton->isChecked() ? BatchOutput::CombinedPdf
                                                    : BatchOutput::Printer;
  // Blanks around the folder and the PDF path are cut off; the file-name pattern, header and
  // footer are taken exactly as typed.
  request.folder = ToPath(FolderEdit->text().trimmed());
  request.namePattern = NameEdit->text();
  request.pdfPath = ToPath(PdfFileEdit->text().trimmed());
  request.header = HeaderEdit->text().toStdString();
  request.footer = FooterEdit->text().toStdString();
  request.outline = OutlineBox->isChecked();
  // A null sheet means no labels, and the request's label fields then keep their defaults.
  if (const LabelSheet* sheet = LabelsBox->Sheet()) {
    request.labels = *sheet;
    request.startLabel = LabelsBox->Start();
    if (request.output != BatchOutput::CombinedPdf && request.output != BatchOutput::Printer)
      error = QStringLiteral("Labels go to one combined PDF file or the printer.");
  }
  const bool folder =
      request.output == BatchOutput::HtmlFiles || request.output == BatchOutput::PdfFiles;
  // Each destination is checked only for the output that uses it, so an empty folder does not stop
  // a combined PDF, and the printer needs neither.
  if (folder && request.folder.empty())
    error = QStringLiteral("Choose the folder the documents go to.");
  if (request.output == BatchOutput::CombinedPdf && request.pdfPath.empty())
    error = QStringLiteral("Choose the PDF file the documents go to.");
  if (!error.isEmpty()) return std::nullopt;
  return request;
}

// On failure the dialog stays open with its entries and request_ keeps its earlier value, so the
// caller can rely on Request() only after accept().
void TFormRecordsForm::OKButtonClick() {
  QString error;
  const std::optional<BatchRequest> request = ReadRequest(error);
  if (!request) {
    prompts_.Message(error, QStringLiteral("Error"), PromptIcon::Error);
    return;
  }
  request_ = *request;
  accept();
}

void TFormRecordsForm::FolderButtonClick() {
  // When the prompt gives back nothing, the text already in the field stays.
  if (const auto folder =
          prompts_.Folder(QStringLiteral("Folder for the formed documents"), FolderEdit->text()))
    FolderEdit->setText(*folder);
}

void TFormRecordsForm::PdfFileButtonClick() {
  const auto file =
      prompts_.SaveFile({QStringLiteral("PDF file for the formed documents"), PdfFileEdit->text(),
                         QStringLiteral("PDF files (*.pdf)|*.pdf"), QStringLiteral("pdf")});
  if (file) PdfFileEdit->setText(*file);
}

// The reason for a failure is dropped here because a half-typed range such as "2-" may be wrong
// for a moment; the label just goes blank. An empty preview_ is tested first, since calling an
// empty std::function throws.
void TFormRecordsForm::UpdatePreview() {
  QString error;
  const std::optional<BatchRequest> request = ReadRequest(error);
  const QString first = request && preview_ ? preview_(*request) : QString();
  PreviewLabel->setText(first.isEmpty() ? QString() : QStringLiteral("First file: ") + first);
}

}  // namespace tsf

#pragma once
// The dialog of "Form documents for records": which records, which documents, where to, and the
// file-name pattern with a preview of the first name. It gives back the request to run.
#include "base/Prompts.h"
#include "batch/BatchForming.h"
#include "batch/FormRecordsCommand.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tsf {

class LabelSheetBox;

class TFormRecordsForm final : public QDialog {
  Q_OBJECT
 public:
  // The name the pattern gives the first file of a request.
  using Preview = std::function<QString(const BatchRequest&)>;
  TFormRecordsForm(FormRecordsSetup setup, Prompts& prompts, Preview preview,
                   QWidget* parent = nullptr);

  // The chosen request, once the dialog closed with OK.
  const BatchRequest& Request() const { return request_; }
  // What the next showing for the same project starts from, once the dialog closed with OK.
  FormRecordsChoices Choices() const;

  QRadioButton* AllRecordsButton;
  QRadioButton* CurrentRecordButton;
  QRadioButton* RangeButton;
  QLineEdit* RangeEdit;
  QRadioButton* CurrentDocumentButton;
  QRadioButton* AllDocumentsButton;
  QRadioButton* HtmlFilesButton;
  QRadioButton* PdfFilesButton;
  QRadioButton* CombinedPdfButton;
  QRadioButton* PrinterButton;
  QLineEdit* FolderEdit;
  QPushButton* FolderButton;
  QLineEdit* PdfFileEdit;
  QPushButton* PdfFileButton;
  QLineEdit* NameEdit;
  QLabel* PreviewLabel;
  LabelSheetBox* LabelsBox;
  QLineEdit* HeaderEdit;
  QLineEdit* FooterEdit;
  QCheckBox* OutlineBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // Closes with OK when the choices make a request; otherwise says what is wrong.
  void OKButtonClick();
  void FolderButtonClick();
  void PdfFileButtonClick();
  void UpdatePreview();

 private:
  // The request the controls describe, or nothing with the reason.
  std::optional<BatchRequest> ReadRequest(QString& error) const;
  void EnableDestination();
  void Remember(const FormRecordsChoices& choices);

  FormRecordsSetup setup_;
  Prompts& prompts_;
  Preview preview_;
  BatchRequest request_;
};

}  // namespace tsf

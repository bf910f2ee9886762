#pragma once
// A batch run seen in the window: a progress dialog with a Cancel button.
#include "batch/BatchForming.h"

#include <QElapsedTimer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tsf {

class BatchProgressDialog final : public BatchObserver {
 public:
  explicit BatchProgressDialog(QWidget* parent);
  ~BatchProgressDialog() override;

  void Written(const std::string&) override {}
  void Failed(const BatchFailure&) override {}
  // Keeps the window alive while the run goes on; false once Cancel was pressed.
  bool Progress(std::int64_t done, std::int64_t total) override;
  // Closes the dialog, and keeps it from showing itself later when its delay runs out.
  void Finished() override;
  // The renderer's wait runs the window's events: a Cancel pressed meanwhile is seen here.
  bool StopRequested() override;

 private:
  std::unique_ptr<QProgressDialog> dialog_;
  QElapsedTimer shown_;
};

}  // namespace tsf

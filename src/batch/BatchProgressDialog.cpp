#include "batch/BatchProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace tsf {
namespace {

// Redrawing for every small document would cost more than forming it.
constexpr qint64 kRedrawEveryMs = 40;

}  // namespace

BatchProgressDialog::BatchProgressDialog(QWidget* parent)
    : dialog_(std::make_unique<QProgressDialog>(QStringLiteral("Forming documents . . ."),
                                                QStringLiteral("&Cancel"), 0, 0, parent)) {
  dialog_->setObjectName(QStringLiteral("BatchProgressDialog"));
  dialog_->setWindowTitle(QStringLiteral("Form documents for records"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(500);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
}

BatchProgressDialog::~BatchProgressDialog() = default;

bool BatchProgressDialog::Progress(std::int64_t done, std::int64_t total) {
  if (shown_.isValid() && shown_.elapsed() < kRedrawEveryMs && done < total)
    return !dialog_->wasCanceled();
  shown_.start();
  // The dialog counts in int: a run of more documents is shown in proportion.
  const std::int64_t scale = total > 1'000'000'000 ? total / 1'000'000 : 1;
  dialog_->setMaximum(static_cast<int>(total / scale));
  dialog_->setValue(static_cast<int>(done / scale));
  dialog_->setLabelText(QStringLiteral("Forming documents . . . %1 of %2").arg(done).arg(total));
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

void BatchProgressDialog::Finished() {
  // reset() stops the timer that would show the dialog once its minimum duration has passed,
  // even during the summary's own event loop.
  dialog_->reset();
  dialog_->hide();
}

bool BatchProgressDialog::StopRequested() { return dialog_->wasCanceled(); }

}  // namespace tsf

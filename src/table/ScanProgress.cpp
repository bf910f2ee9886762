/*
 * Lets a long search report its position and be cancelled. Until the delay since construction has
 * passed, a call just returns true; the first call after it asks for the total and builds the
 * dialog. That call and the later ones move the bar, run waiting events and return false once
 * cancelled. The delay is shared by all scans.
 */
#include "table/ScanProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace tsf {
namespace {

int delayMs = 400;
constexpr int kSteps = 1000;

}  // namespace

void ScanProgress::SetDelay(int milliseconds) { delayMs = milliseconds; }

ScanProgress::ScanProgress(QWidget* owner, std::function<std::int64_t()> total)
    : owner_(owner), total_(std::move(total)) {
  clock_.start();
}

ScanProgress::~ScanProgress() = default;

bool ScanProgress::operator()(std::int64_t position) {
  if (!dialog_) {
    if (clock_.elapsed() < delayMs) return true;
    // At least 1, because the position is divided by it below.
    count_ = std::max<std::int64_t>(total_ ? total_() : 0, 1);
    dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Searching the table . . ."),
                                                QStringLiteral("&Cancel"), 0, kSteps, owner_);
    dialog_->setObjectName(QStringLiteral("SearchProgress"));
    dialog_->setWindowTitle(QStringLiteral("Search record"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Esc rejects the dialog, which by itself would not count as cancelling.
    QObject::connect(dialog_.get(), &QDialog::rejected, dialog_.get(), &QProgressDialog::cancel);
  }
  // With a count of 4000, position 1000 gives step 250; a position past the count stays at 1000.
  dialog_->setValue(static_cast<int>(std::min<std::int64_t>(kSteps, position * kSteps / count_)));
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

}  // namespace tsf

#pragma once
// The progress of a long search: a bar with "&Cancel" (Esc) that shows up only when the scan
// takes a while. It is told the position every so many records, so the events of the window are
// run that often, never once a record.
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tsf {

class ScanProgress final {
 public:
  // `total` is asked for when the bar first shows (counting a database table costs a pass).
  ScanProgress(QWidget* owner, std::function<std::int64_t()> total);
  ~ScanProgress();
  ScanProgress(const ScanProgress&) = delete;
  ScanProgress& operator=(const ScanProgress&) = delete;

  // The scan reached `position`; false once the user cancelled.
  bool operator()(std::int64_t position);
  // How long a scan runs before the bar shows; tests show it at once.
  static void SetDelay(int milliseconds);

 private:
  QWidget* owner_;
  std::function<std::int64_t()> total_;
  QElapsedTimer clock_;
  std::unique_ptr<QProgressDialog> dialog_;
  std::int64_t count_ = 0;
};

}  // namespace tsf

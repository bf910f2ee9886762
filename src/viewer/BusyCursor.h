#pragma once
// The busy cursor for as long as it lives: work the window waits for, such as WebEngine laying
// a page out for printing.
#include <QGuiApplication>

namespace tsf {

class BusyCursor final {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace tsf

#pragma once
// What the record dialogs (new record, search, table browser) work with for the whole run: the
// main window's table, the prompts, and the application's error box for errors of the store.
#include "base/ErrorReport.h"
#include "base/Prompts.h"
#include "table/TableEngine.h"

#include <exception>
#include <functional>

namespace tsf {

struct RecordDialogSeams {
  TableEngine& table;
  Prompts& prompts;
  // The application's standard error box: the error's message under the application's title.
  ShowError showError;
};

}  // namespace tsf

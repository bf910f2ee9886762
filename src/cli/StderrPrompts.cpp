/*
 * Prints each message and answers at once, without waiting for input.
 */
#include "cli/StderrPrompts.h"

namespace tsf {

PromptAnswer StderrPrompts::Message(const QString& text, const QString& caption, PromptIcon,
                                    PromptButtons buttons) {
  err_ << caption.toStdString() << ": " << text.toStdString() << '\n';
  // Button sets other than these two are answered No.
  return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                            : PromptAnswer::No;
}

}  // namespace tsf

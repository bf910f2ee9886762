/*
 * Joins whole PDF files by running a qpdf job in this process, starting from an empty document.
 */
#include "viewer/PdfJoin.h"

// qpdf's own smart pointers are not used here: the standard ones only.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>
#include <sstream>

namespace tsf {

std::string JoinPdfFiles(const std::vector<std::string>& inputs, const std::string& output) {
  std::ostringstream messages;
  try {
    QPDFJob job;
    auto logger = QPDFLogger::create();
    // Output and errors both land in `messages`, which becomes the error text.
    logger->setOutputStreams(&messages, &messages);
    job.setLogger(logger);
    const auto config = job.config();
    config->emptyInput()->outputFile(output);
    const auto pages = config->pages();
    // "1-z" is the first page to the last.
    for (const std::string& input : inputs) pages->pageSpec(input, "1-z");
    pages->endPages();
    job.checkConfiguration();
    job.run();
    // A job that ends with mere warnings counts as joined.
    if (job.getExitCode() == QPDFJob::EXIT_ERROR)
      return messages.str().empty() ? "cannot join" : messages.str();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace tsf

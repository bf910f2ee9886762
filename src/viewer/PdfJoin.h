#pragma once
// Joining PDF files with qpdf: what the PDF renderers do with the pieces they print.
#include <string>
#include <vector>

namespace tsf {

// The pages of `inputs`, in order, as one new PDF file `output`. The error, or empty.
std::string JoinPdfFiles(const std::vector<std::string>& inputs, const std::string& output);

}  // namespace tsf

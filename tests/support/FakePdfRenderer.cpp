/*
 * Replaces real printing with small PDFs that hold plain text and keeps a record of what was
 * asked. Render strips each job's HTML file to text, DrawStamps strings its stamp parts together,
 * and both write the result through OnePagePdf. Joining goes through JoinPdfFiles, so these PDFs
 * must be well formed enough to be read back. Errors travel as text, and an empty string means
 * success.
 */
#include "FakePdfRenderer.h"

#include "viewer/PdfJoin.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tsf::test {

// A tag counts as one blank, so "a<br>b" gives "a b", while "<p>Dear  Ann</p>" gives "Dear Ann"
// because leading, repeated and trailing blanks are dropped.
std::string TextOfHtml(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (char c : html) {
    if (c == '<')
      inTag = true;
    else if (c == '>')
      inTag = false, c = ' ';
    if (inTag) continue;
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string OnePagePdf(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') escaped += '\\';
    escaped += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  }
  const std::string content = "BT /F1 10 Tf 10 100 Td (" + escaped + ") Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 200] /Contents 4 0 R ") +
          "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, as the cross-reference table needs the byte where each
    // object starts.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[24];
    // Each entry must be exactly 20 bytes, which is why a blank stands before the line end.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

void FakePdfRenderer::Render(std::span<const PdfJob> jobs, const JobDone& done) {
  renderedHtml.emplace_back();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    pages.push_back(jobs[i].htmlPath);
    scripts.push_back(jobs[i].scripts);
    std::ifstream in(jobs[i].htmlPath, std::ios::binary);
    std::stringstream html;
    html << in.rdbuf();
    const std::string text = TextOfHtml(html.str());
    renderedHtml.back().push_back(text);
    std::string error;
    // The counter runs on over all calls, from 0: with two jobs a call, number 2 is the first job
    // of the second call. A failing job writes no PDF, but its text is already recorded.
    if (failingJobs.count(jobsSeen_++))
      error = "cannot print " + jobs[i].htmlPath;
    else
      std::ofstream(jobs[i].pdfPath, std::ios::binary) << OnePagePdf(text);
    // The PDF is closed by now, so the callback may read it. False from the callback drops the
    // remaining jobs.
    if (!done(i, error)) return;
  }
}

std::string FakePdfRenderer::SendToPrinter(const std::string& pdfPath) {
  std::ifstream in(pdfPath, std::ios::binary);
  printed.push_back(in ? pdfPath : "<missing " + pdfPath + ">");
  return printerError;
}

std::string FakePdfRenderer::Join(const std::vector<std::string>& inputs,
                                  const std::string& output) {
  return JoinPdfFiles(inputs, output);
}

std::string FakePdfRenderer::DrawStamps(const std::vector<StampPage>& stamped,
                                        const std::string& output) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < stamped.size(); ++i) {
    stamps.push_back(stamped[i]);
    std::string text;
    // Header parts A and B with footer C give "A | B | C".
    for (const auto* line : {&stamped[i].header, &stamped[i].footer})
      for (const std::string& part : *line) text += (text.empty() ? "" : " | ") + part;
    files.push_back(output + "." + std::to_string(i));
    std::ofstream(files.back(), std::ios::binary) << OnePagePdf(text);
  }
  const std::string error = JoinPdfFiles(files, output);
  // The parts are removed after the join, also when it reported an error.
  for (const std::string& file : files) std::remove(file.c_str());
  return error;
}

}  // namespace tsf::test

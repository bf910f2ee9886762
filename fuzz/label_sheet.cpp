// Label sheet files: any bytes give a sheet or a reason, and a sheet given has labels that
// neither overlap nor leave the page.
#include "FuzzSupport.h"
#include "batch/LabelSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<tsf::LabelSheet> sheet = tsf::ParseLabelSheet(bytes, error);
  if (!sheet) {
    if (error.empty()) tsf::fuzz::Fail("a refused sheet says why");
    return 0;
  }
  if (sheet->LabelsPerSheet() < 1) tsf::fuzz::Fail("a sheet has a label");
  const tsf::LabelRect last = sheet->Label(sheet->LabelsPerSheet() - 1);
  if (last.left + last.width > sheet->pageWidth + 0.011 ||
      last.top + last.height > sheet->pageHeight + 0.011)
    tsf::fuzz::Fail("the labels stay on the page");
  if (sheet->columns > 1 && sheet->horizontalPitch + 0.011 < sheet->width)
    tsf::fuzz::Fail("labels side by side do not overlap");
  return 0;
}

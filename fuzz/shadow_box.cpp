// Formed documents put into a label's shadow root: any bytes give a box or a frame, a box is
// closed only at its own end, so no document runs into the labels after it, and a style sheet
// that names no html, body or :root comes back as it was.
#include "FuzzSupport.h"
#include "base/AnsiText.h"
#include "batch/ShadowBox.h"

namespace {

std::size_t Count(const std::string& text, std::string_view what) {
  const std::string upper = tsf::AnsiUpper(text);
  std::size_t n = 0;
  for (std::size_t at = upper.find(what); at != std::string::npos; at = upper.find(what, at + 1))
    ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const std::optional<std::string> box = tsf::ShadowBox(bytes)) {
    if (!box->starts_with("<template shadowroot=\"open\">") || !box->ends_with("</template>") ||
        Count(*box, "</TEMPLATE") != 1)
      tsf::fuzz::Fail("a box is closed only at its end");
  }
  const std::string upper = tsf::AnsiUpper(bytes);
  if (upper.find("HTML") == std::string::npos && upper.find("BODY") == std::string::npos &&
      upper.find("ROOT") == std::string::npos && tsf::ScopedStyleSheet(bytes) != bytes)
    tsf::fuzz::Fail("a style sheet without the names stays as it is");
  return 0;
}

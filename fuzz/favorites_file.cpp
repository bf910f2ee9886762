// The favorites file: every entry read; the list written back and read again is the same list,
// and the file read from disk is what its bytes say.
#include "FuzzSupport.h"
#include "project/Favorites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<tsf::Favorite> parsed = tsf::ParseFavorites(bytes);
  if (tsf::ReadFavorites(tsf::fuzz::WriteWorkFile("read.tfv", bytes)) != parsed)
    tsf::fuzz::Fail("the file reads as its bytes parse");
  const std::string written = tsf::fuzz::WorkFolder() + "/written.tfv";
  try {
    tsf::WriteFavorites(written, parsed);
  } catch (const tsf::FavoritesError&) {
    tsf::fuzz::Fail("a favorites file in a private folder can be written");
  }
  if (tsf::ReadFavorites(written) != parsed) tsf::fuzz::Fail("a list written reads back the same");
  return 0;
}

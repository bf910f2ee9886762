// A project file: every key the program reads, then each written with a new value and read back.
#include "FuzzSupport.h"
#include "project/ProjectFile.h"

namespace {

struct Key {
  const char* section;
  const char* key;
  const char* value;
};
// Three keys share the DataStorage section, so each later write to it has to leave its neighbours
// as they were.
constexpr Key kKeys[] = {
    {"Project", "Name", "Fuzzed project"},
    {"DataStorage", "IsTable", "1"},
    {"DataStorage", "DatabaseFilename", "/data/db.sqlite"},
    {"DataStorage", "TableFilename", "clients.dbf"},
    {"DocumentTemplate", "Filename", "a.htm;b.htm"},
    {"Charset", "IsDOS", "0"},
    {"Viewer", "JavaScript", "1"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = tsf::fuzz::WriteWorkFile(
      "p.tsf", std::string_view(reinterpret_cast<const char*>(data), size));
  tsf::ProjectFile file(path);
  // These reads stand outside the try below: whatever the bytes, every key has to give some value,
  // and an exception from a read would end the run. Textual keys are read as booleans too.
  for (const Key& k : kKeys) {
    (void)file.ReadString(k.section, k.key);
    (void)file.ReadBool(k.section, k.key);
  }
  (void)tsf::SplitTemplateList(file.ReadString("DocumentTemplate", "Filename"));
  try {
    for (const Key& k : kKeys) {
      file.WriteString(k.section, k.key, k.value);
      if (file.ReadString(k.section, k.key) != k.value) tsf::fuzz::Fail("a written key reads back");
    }
    // The loop above checks a key right after its own write. This one runs after the last write,
    // so it catches IsTable being lost when TableFilename is written.
    for (const Key& k : kKeys)
      if (file.ReadString(k.section, k.key) != k.value)
        tsf::fuzz::Fail("later writes keep earlier keys");
  } catch (const tsf::ProjectFileError&) {
    tsf::fuzz::Fail("a project file in a private folder can be written");
  }
  return 0;
}

// Bytes read through kept blocks are the file's bytes, across block ends and up to the file's
// end, with no more blocks kept than allowed; a change shows once the blocks are forgotten.
#include "table/FileBlocks.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace tsf {
namespace {

class FileBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tsf-blocks-XXXXXX";
    fd_ = ::mkstemp(name);
    ASSERT_GE(fd_, 0);
    ::unlink(name);
    for (int i = 0; i < 100; ++i) bytes_ += static_cast<char>('!' + i % 90);
    ASSERT_EQ(::pwrite(fd_, bytes_.data(), bytes_.size(), 0), 100);
  }
  void TearDown() override { ::close(fd_); }

  std::string Read(FileBlocks& blocks, off_t offset, std::size_t length) {
    std::string out(length, '\0');
    return blocks.Read(fd_, offset, length, out.data()) ? out : std::string("(none)");
  }

  int fd_ = -1;
  std::string bytes_;
};

TEST_F(FileBlocksTest, ReadsTheFilesBytesWhereverTheyLie) {
  FileBlocks blocks(7, 3);
  const struct {
    off_t offset;
    std::size_t length;
  } cases[] = {{0, 1}, {0, 7}, {5, 4}, {6, 15}, {93, 7}, {99, 1}, {0, 100}, {50, 0}, {40, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(Read(blocks, c.offset, c.length),
              bytes_.substr(static_cast<std::size_t>(c.offset), c.length))
        << c.offset << "+" << c.length;
    EXPECT_LE(blocks.KeptBlocks(), 3u);
  }
  for (const auto& [offset, length] :
       {std::pair<off_t, std::size_t>{95, 6}, {100, 1}, {500, 1}, {-1, 1}})
    EXPECT_EQ(Read(blocks, offset, length), "(none)") << offset << "+" << length;
}

TEST_F(FileBlocksTest, AChangeShowsOnceTheBlocksAreForgotten) {
  FileBlocks blocks(16, 8);
  EXPECT_EQ(Read(blocks, 10, 2), bytes_.substr(10, 2));
  ASSERT_EQ(::pwrite(fd_, "XY", 2, 10), 2);
  EXPECT_EQ(Read(blocks, 10, 2), bytes_.substr(10, 2));
  blocks.Forget();
  EXPECT_EQ(blocks.KeptBlocks(), 0u);
  EXPECT_EQ(Read(blocks, 10, 2), "XY");
}

}  // namespace
}  // namespace tsf

// Renaming on the host never replaces an entry that is already there.
#include <errno.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/host.h"
#include "support/test_support.h"

namespace {

// A file that cannot be opened gives an empty string, so comparing with non-empty text also shows
// that the file is there.
std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HostRename, NeverReplacesAnExistingTarget) {
  TempDir dir;
  write_host_file(dir.sub("a"), "first");
  write_host_file(dir.sub("b"), "second");
  EXPECT_EQ(host_rename(dir.sub("a").c_str(), dir.sub("b").c_str()), -1);
  EXPECT_EQ(errno, EEXIST);
  // Neither side of the refused rename may change; a must also still be in place for the rename to
  // c below.
  EXPECT_EQ(contents(dir.sub("a")), "first");
  EXPECT_EQ(contents(dir.sub("b")), "second");
  EXPECT_EQ(host_rename(dir.sub("a").c_str(), dir.sub("c").c_str()), 0);
  EXPECT_EQ(contents(dir.sub("c")), "first");
}

}  // namespace

// Symbolic links are followed only where they lead inside their drive's
// folder: a link out of it is listed as a system file of size 0 and no
// DOS operation reaches through it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos.h"
#include "support/test_support.h"

namespace {

struct Found {
  int err;
  uint8_t attr;
  uint64_t size;
};

Found find_one(const std::string& path) {
  DosFindData dta;
  Found f{dos_find_first(&dta, path.c_str(), 0x37), 0, 0};
  if (f.err == 0) {
    f.attr = dta.attr;
    f.size = dos_find_size(&dta);
  }
  return f;
}

TEST(DosLinks, OnlyLinksInsideTheDriveAreFollowed) {
  TempDir t;
  const std::string c = t.sub("c");
  make_host_dir(c);
  make_host_dir(c + "/real");
  write_host_file(c + "/real/inside.txt", "inside");
  make_host_dir(t.sub("other"));
  write_host_file(t.sub("other/secret.txt"), "secret");
  struct Link {
    const char* name;
    std::string to;
  };
  const Link links[] = {
      {"in_dir", "real"},
      {"in_file", c + "/real/inside.txt"},
      {"root", "/"},
      {"up_dir", "../other"},
      {"up_file", "../other/secret.txt"},
      {"loop", "loop"},
  };
  for (const Link& l : links) ASSERT_EQ(symlink(l.to.c_str(), (c + "/" + l.name).c_str()), 0);
  ASSERT_EQ(start_headless_pc("C=" + c, c), 0);

  struct Case {
    const char* dos;
    uint8_t attr;  // as listed
    uint64_t size;
    bool enters;   // a directory that is entered
    bool opens;    // a file that is opened
  };
  const Case cases[] = {
      {"C:\\IN_DIR", DOS_ATTR_DIR, 0, true, false},
      {"C:\\IN_FILE", DOS_ATTR_ARCHIVE, 6, false, true},
      {"C:\\ROOT", DOS_ATTR_SYSTEM, 0, false, false},
      {"C:\\UP_DIR", DOS_ATTR_SYSTEM, 0, false, false},
      {"C:\\UP_FILE", DOS_ATTR_SYSTEM, 0, false, false},
      {"C:\\LOOP", DOS_ATTR_SYSTEM, 0, false, false},
  };
  for (const Case& k : cases) {
    const Found f = find_one(k.dos);
    ASSERT_EQ(f.err, 0) << k.dos;
    EXPECT_EQ(f.attr, k.attr) << k.dos;
    EXPECT_EQ(f.size, k.size) << k.dos;
    EXPECT_EQ(dos_chdir(k.dos) == DOS_OK, k.enters) << k.dos;
    dos_chdir("C:\\");
    EXPECT_EQ(find_one(std::string(k.dos) + "\\*.*").err == 0, k.enters) << k.dos;
    int h = -1;
    const int open_err = dos_open(k.dos, 0, &h);
    EXPECT_EQ(open_err == DOS_OK, k.opens) << k.dos;
    if (open_err == DOS_OK) dos_close(h);
    uint8_t attr = 0;
    EXPECT_EQ(dos_get_attr(k.dos, &attr), 0) << k.dos;
    EXPECT_EQ(attr, k.attr) << k.dos;
  }
  // Nothing below a link out of the drive is reached, nor written.
  int h = -1;
  EXPECT_NE(dos_open("C:\\UP_DIR\\SECRET.TXT", 0, &h), DOS_OK);
  EXPECT_NE(dos_create("C:\\UP_DIR\\NEW.TXT", 0, &h), DOS_OK);
  EXPECT_NE(dos_create("C:\\UP_FILE", 0, &h), DOS_OK);
  EXPECT_NE(dos_delete("C:\\UP_DIR\\SECRET.TXT"), DOS_OK);
  EXPECT_EQ(find_one("C:\\ROOT\\ETC").err, DOS_ENOPATH);
  EXPECT_EQ(read_host_file(t.sub("other/secret.txt")), "secret");
  struct stat st;
  EXPECT_NE(stat(t.sub("other/new.txt").c_str(), &st), 0);
  char host[4096];
  EXPECT_TRUE(dos_host_path("C:\\IN_DIR\\INSIDE.TXT", host, sizeof host));
}

}  // namespace

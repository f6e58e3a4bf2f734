// The text that hands the short-name tables to a started program: what it
// carries comes back as the same names, and a text that is not one of ours
// (or a record that would reach out of its directory) is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "support/test_support.h"

namespace {

std::string record(const char* flags, const char* dos, const char* host) {
  return std::string(flags) + '\0' + dos + '\0' + host + '\0';
}

std::string table(const std::string& dir, int count, const std::string& records) {
  return std::string("D") + '\0' + dir + '\0' + std::to_string(count) + '\0' + records;
}

std::string content_of(const char* dos_path) {
  int h = -1;
  if (dos_open(dos_path, 0, &h) != 0) return "<not opened>";
  char buf[64];
  uint32_t done = 0;
  dos_read(h, buf, sizeof buf, &done);
  dos_close(h);
  return std::string(buf, done);
}

TEST(NameHandover, NamesComeBackAsTheyWereHandedOver) {
  TempDir t;
  write_host_file(t.sub("long name one.txt"), "one");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  EXPECT_EQ(content_of("C:\\LONGNA~1.TXT"), "one");
  std::string text;
  names_dump(&text);
  // The file goes and another of its stem comes; a run that takes the
  // text still has LONGNA~1.TXT for the file that is gone.
  ASSERT_EQ(unlink(t.sub("long name one.txt").c_str()), 0);
  write_host_file(t.sub("long name two.txt"), "two");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  ASSERT_TRUE(names_merge(text.data(), text.size()));
  EXPECT_EQ(content_of("C:\\LONGNA~1.TXT"), "<not opened>");
  DosFindData dta;
  ASSERT_EQ(dos_find_first(&dta, "C:\\*.*", 0x37), 0);
  EXPECT_NE(std::string(dta.name), "LONGNA~1.TXT");
  EXPECT_EQ(content_of((std::string("C:\\") + dta.name).c_str()), "two");
  EXPECT_NE(dos_find_next(&dta), 0);
}

TEST(NameHandover, TextsThatAreNotOursAreRefused) {
  TempDir t;
  make_host_dir(t.sub("sub"));
  write_host_file(t.sub("secret.txt"), "secret");
  write_host_file(t.sub("sub/abc long.txt"), "abc");
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  const std::string header = "VELK NAME TABLES 1\n";
  const std::string sub = t.sub("sub");
  struct Case {
    const char* what;
    std::string text;
    bool taken;
  };
  const Case cases[] = {
      {"a host name with a slash", header + table(sub, 1, record("PG", "OUT~1.TXT", "../secret.txt")), false},
      {"a host name of ..", header + table(sub, 1, record("PG", "UP~1", "..")), false},
      {"a short name in lower case", header + table(sub, 1, record("PG", "low~1.txt", "abc long.txt")), false},
      {"a short name too long", header + table(sub, 1, record("PG", "ABCDEFGHI.TXT", "abc long.txt")), false},
      {"a relative directory", header + table("sub", 1, record("PG", "ABC~1.TXT", "abc long.txt")), false},
      {"fewer records than said", header + table(sub, 2, record("PG", "ABC~1.TXT", "abc long.txt")), false},
      {"another header", "VELK NAME TABLES 9\n" + table(sub, 0, ""), false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names_merge(c.text.data(), c.text.size()), c.taken) << c.what;
    EXPECT_EQ(content_of("C:\\SUB\\OUT~1.TXT"), "<not opened>") << c.what;
    EXPECT_EQ(content_of("C:\\SUB\\UP~1"), "<not opened>") << c.what;
  }
  // A record of ours for a file the table does not know yet is taken; one
  // for a host name the table holds already leaves that name as it is.
  write_host_file(t.sub("sub/zz other.txt"), "zz");
  const std::string ours = header + table(sub, 2, record("PG", "ZZ~9.TXT", "zz other.txt") +
                                                      record("PG", "ABC~9.TXT", "abc long.txt"));
  EXPECT_TRUE(names_merge(ours.data(), ours.size()));
  EXPECT_EQ(content_of("C:\\SUB\\ZZ~9.TXT"), "zz");
  EXPECT_EQ(content_of("C:\\SUB\\ABC~9.TXT"), "<not opened>");
  EXPECT_EQ(content_of("C:\\SUB\\ABCLON~1.TXT"), "abc");
  EXPECT_EQ(read_host_file(t.sub("secret.txt")), "secret");
}

}  // namespace

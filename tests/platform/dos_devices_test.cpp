// Device names: which names are devices, and that every DOS operation on
// one reaches the device and never a host file.
//
//   C:\            (the drive, empty but for)
//     SUB\         a directory
#include <gtest/gtest.h>
#include <dirent.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/dos.h"
#include "support/test_support.h"

namespace {

TEST(DosDevices, NamesInAnyDirectoryWithAnyExtension) {
  const struct {
    const char* path;
    int device;
  } cases[] = {
      {"NUL", DOS_DEV_NUL},           {"nul", DOS_DEV_NUL},
      {"NUL:", DOS_DEV_NUL},          {"nul.txt", DOS_DEV_NUL},
      {"C:\\SUB\\NUL", DOS_DEV_NUL},  {"c:sub/Nul.Bak", DOS_DEV_NUL},
      {"con", DOS_DEV_CON},           {"CON.", DOS_DEV_CON},
      {"prn", DOS_DEV_PRN},           {"aux.dat", DOS_DEV_AUX},
      {"lpt1", DOS_DEV_LPT1},         {"LPT3:", DOS_DEV_LPT3},
      {"com1", DOS_DEV_COM1},         {"C:\\COM4.TXT", DOS_DEV_COM4},
      // Not devices: other names, more digits than DOS has ports, a device
      // name as a directory, a pattern.
      {"NULL", DOS_DEV_NONE},         {"NU", DOS_DEV_NONE},
      {"lpt4", DOS_DEV_NONE},         {"com5", DOS_DEV_NONE},
      {"com0", DOS_DEV_NONE},         {"lpt", DOS_DEV_NONE},
      {"NUL\\A.TXT", DOS_DEV_NONE},   {"NU?", DOS_DEV_NONE},
      {"CONFIG.SYS", DOS_DEV_NONE},   {"", DOS_DEV_NONE},
      {"C:", DOS_DEV_NONE},           {"C:\\", DOS_DEV_NONE},
  };
  for (const auto& k : cases) EXPECT_EQ(dos_device_of(k.path), k.device) << k.path;
  EXPECT_STREQ(dos_device_name(DOS_DEV_LPT2), "LPT2");
  EXPECT_TRUE(dos_device_is_printer(DOS_DEV_PRN));
  EXPECT_FALSE(dos_device_is_printer(DOS_DEV_COM1));
}

TEST(DosDevices, NulAndConAreOpenedPrintersAndPortsAreNotThere) {
  TempDir t;
  make_host_dir(t.sub("sub"));
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  // NUL swallows and reads empty, under every way of opening it.
  const char* nuls[] = {"C:\\NUL", "C:\\SUB\\nul.txt", "nul:"};
  for (const char* path : nuls) {
    int h = -1;
    ASSERT_EQ(dos_create(path, 0, &h), DOS_OK) << path;
    uint32_t done = 0;
    EXPECT_EQ(dos_write(h, "swallowed", 9, &done), DOS_OK);
    EXPECT_EQ(done, 9u) << path;
    EXPECT_EQ(dos_close(h), DOS_OK);
    ASSERT_EQ(dos_create_new(path, 0, &h), DOS_OK) << path;
    EXPECT_EQ(dos_close(h), DOS_OK);
    ASSERT_EQ(dos_open(path, 2, &h), DOS_OK) << path;
    char buf[8];
    EXPECT_EQ(dos_read(h, buf, sizeof buf, &done), DOS_OK);
    EXPECT_EQ(done, 0u) << path;
    EXPECT_EQ(dos_close(h), DOS_OK);
    uint8_t attr = 0xFF;
    EXPECT_EQ(dos_get_attr(path, &attr), DOS_OK) << path;
    EXPECT_EQ(attr, 0) << path;
  }
  // The printers and serial ports fail, whichever way they are opened.
  const char* absent[] = {"PRN", "lpt1.txt", "C:\\SUB\\AUX", "com3"};
  for (const char* path : absent) {
    int h = -1;
    EXPECT_EQ(dos_create(path, 0, &h), DOS_ENOTREADY) << path;
    EXPECT_EQ(dos_create_new(path, 0, &h), DOS_ENOTREADY) << path;
    EXPECT_EQ(dos_open(path, 1, &h), DOS_ENOTREADY) << path;
  }
  // A device in a directory that is not there is a path not found.
  int h = -1;
  EXPECT_EQ(dos_create("C:\\NOSUCH\\NUL", 0, &h), DOS_ENOPATH);
  uint8_t attr = 0;
  EXPECT_EQ(dos_get_attr("C:\\NOSUCH\\NUL", &attr), DOS_ENOPATH);
  // Made, renamed, put in place: none becomes a host entry.
  int f = -1;
  ASSERT_EQ(dos_create("C:\\A.TXT", 0, &f), DOS_OK);
  dos_close(f);
  EXPECT_EQ(dos_rename("C:\\A.TXT", "C:\\CON"), DOS_EACCES);
  EXPECT_EQ(dos_mkdir("C:\\LPT2"), DOS_EACCES);
  EXPECT_EQ(dos_replace("C:\\A.TXT", "C:\\SUB\\PRN.TXT"), DOS_EACCES);
  EXPECT_EQ(host_entries(t.path), (std::set<std::string>{"a.txt", "sub"}));
  EXPECT_TRUE(host_entries(t.sub("sub")).empty());
}

TEST(DosDevices, ASearchFindsTheDeviceInAnExistingDirectoryOnly) {
  TempDir t;
  make_host_dir(t.sub("sub"));
  ASSERT_EQ(start_headless_pc("C=" + t.path, t.path), 0);
  DosFindData dta;
  ASSERT_EQ(dos_find_first(&dta, "C:\\SUB\\NUL", 0), DOS_OK);
  EXPECT_STREQ(dta.name, "NUL");
  EXPECT_EQ(dta.attr, 0);
  EXPECT_EQ(dos_find_size(&dta), 0u);
  EXPECT_EQ(dos_find_next(&dta), DOS_ENMFILE);
  ASSERT_EQ(dos_find_first(&dta, "con.txt", 0), DOS_OK);
  EXPECT_STREQ(dta.name, "CON");
  EXPECT_EQ(dos_find_first(&dta, "C:\\NOSUCH\\NUL", 0), DOS_ENOPATH);
  // A wildcard search lists the host entries, no device among them.
  ASSERT_EQ(dos_find_first(&dta, "C:\\*.*", 0x10), DOS_OK);
  EXPECT_STREQ(dta.name, "SUB");
  EXPECT_EQ(dos_find_next(&dta), DOS_ENMFILE);
}

}  // namespace

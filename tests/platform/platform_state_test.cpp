// The platform's reset gives back what a fresh program has, so that a test
// that ends with files open, drives mapped, a search under way, faults
// armed and the verify flag on leaves nothing of it to the next one.
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/platform_state.h"
#include "support/test_support.h"

namespace {

TEST(PlatformState, ResetLeavesNothingOfTheRunBefore) {
  TempDir t;
  make_host_dir(t.sub("c"));
  write_host_file(t.sub("c/a.txt"), "abc");
  write_host_file(t.sub("c/b.txt"), "def");
  ASSERT_EQ(start_headless_pc("C=" + t.sub("c") + ",D=" + t.path, t.sub("c")), 0);
  int handle = -1;
  ASSERT_EQ(dos_open("C:\\A.TXT", 0, &handle), DOS_OK);
  const int fd = dos_handle_host_fd(handle);
  ASSERT_GE(fd, 0);
  DosFindData dta;
  ASSERT_EQ(dos_find_first(&dta, "C:\\*.TXT", 0), DOS_OK);
  ASSERT_EQ(dos_set_drive(3), DOS_OK);
  dos_set_verify(1);
  host_fault(HostCall::write, EIO, 0);
  ASSERT_TRUE(host_faults_armed());
  ASSERT_GT(host_calls(HostCall::open), 0);
  const Backend* backend = platform_backend();

  reset_platform_state();

  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the host file left open is closed";
  EXPECT_EQ(dos_close(handle), DOS_EBADF);
  EXPECT_EQ(dos_find_next(&dta), DOS_ENMFILE) << "the search is forgotten";
  uint64_t free_bytes = 0;
  EXPECT_EQ(dos_free_space(3, &free_bytes, nullptr, nullptr), DOS_EINVDRV) << "no drive is mapped";
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(dos_get_verify(), 0);
  EXPECT_EQ(dos_version(), 0x1E03);
  EXPECT_FALSE(host_faults_armed());
  EXPECT_EQ(host_calls(HostCall::open), 0);
  EXPECT_EQ(platform_backend(), backend) << "the backend in use stays";

  // The next run maps its drives and reads its directories afresh.
  ASSERT_EQ(start_headless_pc("C=" + t.sub("c"), t.sub("c")), 0);
  ASSERT_EQ(dos_find_first(&dta, "C:\\*.TXT", 0), DOS_OK);
  EXPECT_STREQ(dta.name, "A.TXT");
}

}  // namespace

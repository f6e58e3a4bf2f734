// The host wrappers count every call made through them, each kind apart,
// also a call a fault plan fails.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/host.h"
#include "support/test_support.h"

namespace {

TEST(HostCalls, EachWrapperCountsItsOwnCalls) {
  TempDir dir;
  write_host_file(dir.sub("f"), "abc");
  const long opens = host_calls(HostCall::open);
  const long reads = host_calls(HostCall::read);
  const long writes = host_calls(HostCall::write);
  int fd = host_open(dir.sub("f").c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  char c;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(host_read(fd, &c, 1), 1);
  host_fault(HostCall::read, EIO, 0);
  EXPECT_EQ(host_read(fd, &c, 1), -1);
  host_clear_faults();
  host_close(fd);
  EXPECT_EQ(host_calls(HostCall::open) - opens, 1);
  EXPECT_EQ(host_calls(HostCall::read) - reads, 4);
  EXPECT_EQ(host_calls(HostCall::write) - writes, 0);
  EXPECT_EQ(host_calls(HostCall::any), 0) << "no wrapper of that name";
}

}  // namespace

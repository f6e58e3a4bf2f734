// The host wrappers count every call made through them, each kind apart,
// also a call a fault plan fails.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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

// A plan from the environment: entries that cannot be read are refused,
// readable ones act after their budget, and the variable is taken away so
// that programs started later do not inherit it.
TEST(HostCalls, EnvironmentPlanArmsWhatItNames) {
  struct Case {
    const char* plan;
    bool readable;
  } cases[] = {
      {"stat@2=ENOENT", true},     {"unlink=hold:/x/go", true}, {"write@9=delay:5", true},
      {"stat=EWHAT", false},       {"nosuchcall=EIO", false},   {"stat@-1=EIO", false},
      {"stat@x=EIO", false},       {"stat", false},             {"read=delay:", false},
      {"read=hold:", false},       {"open=EIO;;close=EIO", true},
  };
  for (const Case& c : cases) {
    setenv("VELK_HOST_FAULTS", c.plan, 1);
    EXPECT_EQ(host_load_fault_plan(), c.readable) << c.plan;
    EXPECT_EQ(getenv("VELK_HOST_FAULTS"), nullptr) << c.plan;
    host_clear_faults();
  }

  TempDir dir;
  struct stat st;
  setenv("VELK_HOST_FAULTS", "stat@2=ENOENT", 1);
  ASSERT_TRUE(host_load_fault_plan());
  EXPECT_EQ(host_stat(dir.path.c_str(), &st), 0);
  EXPECT_EQ(host_stat(dir.path.c_str(), &st), 0);
  errno = 0;
  EXPECT_EQ(host_stat(dir.path.c_str(), &st), -1);
  EXPECT_EQ(errno, ENOENT);
  host_clear_faults();
}

// A held call waits until its file appears, then goes on; the plan is spent.
TEST(HostCalls, HeldCallGoesOnWhenItsFileAppears) {
  TempDir dir;
  write_host_file(dir.sub("victim"), "x");
  const std::string go = dir.sub("go");
  host_hold(HostCall::unlink, go.c_str(), 0);
  std::atomic<int> result{1};
  std::thread worker([&] { result = host_unlink(dir.sub("victim").c_str()); });
  // The worker is held: the file is still there until "go" is made.
  struct stat st;
  EXPECT_EQ(::stat(dir.sub("victim").c_str(), &st), 0);
  write_host_file(go, "");
  worker.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_NE(::stat(dir.sub("victim").c_str(), &st), 0);
  EXPECT_FALSE(host_faults_armed()) << "a hold is spent once released";
}

}  // namespace

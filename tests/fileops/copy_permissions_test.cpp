// The permissions a copy is given: a new copy has the source's permission
// bits less the umask; a copy over an existing file keeps that file's
// owner, group and bits, and the new file beside it never has more than
// those bits, also while it is being written.
#include "copy_fixture.h"
#include "fileops/fileops_state.h"

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The umask of a test, given back when it ends.
struct Umask {
  mode_t old;
  explicit Umask(mode_t m) : old(umask(m)) {}
  ~Umask() { umask(old); }
};

mode_t bits_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

constexpr uid_t kOther = 1000;  // an owner other than the one who copies

TEST_F(CopyTest, ANewCopyHasTheSourcesBitsLessTheUmask) {
  Umask mask(022);
  const struct {
    mode_t source, copy;
  } cases[] = {
      {0600, 0600}, {0750, 0750}, {0640, 0640}, {0644, 0644},
      {0666, 0644}, {0777, 0755}, {0604, 0604}, {04755, 0755},  // no set-user-id on a copy
  };
  int n = 0;
  for (const auto& k : cases) {
    const std::string path = host("c/src/f" + std::to_string(n++) + ".txt");
    write_host_file(path, "secret");
    chmod(path.c_str(), k.source);
  }
  start();
  target_listed(dst);
  n = 0;
  for (const auto& k : cases) {
    const std::string name = "f" + std::to_string(n++) + ".txt";
    FileEntry* f = entry(src, "F" + std::to_string(n - 1) + ".txt");
    ASSERT_EQ(copy_file(req(f)), CopyOutcome::copied) << name;
    EXPECT_EQ(bits_of(host("c/dst/" + name)), k.copy) << std::oct << k.source;
  }
}

TEST_F(CopyTest, ACopyOverAFileKeepsItsOwnerGroupAndBits) {
  Umask mask(022);
  const bool root = geteuid() == 0;
  const struct {
    mode_t target;
  } cases[] = {{0600}, {0640}, {0604}, {0660}};
  int n = 0;
  for (const auto& k : cases) {
    const std::string name = "t" + std::to_string(n++) + ".txt";
    put("c/src/" + name, "new content");
    chmod(host("c/src/" + name).c_str(), 0644);
    put("c/dst/" + name, "old");
    chmod(host("c/dst/" + name).c_str(), k.target);
    if (root) {
      ASSERT_EQ(chown(host("c/dst/" + name).c_str(), kOther, kOther), 0);
    }
  }
  start();
  target_listed(dst);
  request.prompting = 0;
  n = 0;
  for (const auto& k : cases) {
    const std::string name = "t" + std::to_string(n++) + ".txt";
    ASSERT_EQ(copy_file(req(entry(src, "T" + std::to_string(n - 1) + ".txt"))), CopyOutcome::copied) << name;
    EXPECT_EQ(read_host_file(host("c/dst/" + name)), "new content");
    struct stat st;
    ASSERT_EQ(stat(host("c/dst/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, k.target) << name;
    if (root) {
      EXPECT_EQ(st.st_uid, kOther) << name;
      EXPECT_EQ(st.st_gid, kOther) << name;
    }
  }
}

// Held at its first write, the new file beside a 0600 target already has
// no more than the target's bits (and, as root, the target's owner).
TEST_F(CopyTest, TheNewFileBesideTheTargetIsNeverWider) {
  Umask mask(0);
  const bool root = geteuid() == 0;
  put("c/src/a.txt", std::string(5000, 's'));
  chmod(host("c/src/a.txt").c_str(), 0666);
  put("c/dst/a.txt", "old");
  chmod(host("c/dst/a.txt").c_str(), 0600);
  if (root) {
    ASSERT_EQ(chown(host("c/dst/a.txt").c_str(), kOther, kOther), 0);
  }
  start();
  target_listed(dst);
  request.prompting = 0;
  const std::string go = host("go");
  host_hold(HostCall::write, go.c_str(), 0);
  // Every bit the new file was ever seen with, and its owner when last seen.
  std::atomic<int> seen_mode{-1}, seen_uid{-1};
  std::thread watcher([&] {
    // Polls the new file while the copy makes it and waits at its first
    // write; the owner is handed over before that write, so the watch ends
    // once it is (as root) or once the file is seen at all.
    auto done = [&] { return seen_mode >= 0 && (!root || seen_uid == static_cast<int>(kOther)); };
    for (int i = 0; i < 2000 && !done(); ++i) {
      if (DIR* d = opendir(host("c/dst").c_str())) {
        while (dirent* e = readdir(d)) {
          if (strncmp(e->d_name, "~velk", 5) != 0) continue;
          struct stat st;
          if (stat((host("c/dst/") + e->d_name).c_str(), &st) == 0) {
            seen_uid = static_cast<int>(st.st_uid);
            seen_mode = (seen_mode < 0 ? 0 : seen_mode.load()) | static_cast<int>(st.st_mode & 07777);
          }
        }
        closedir(d);
      }
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    write_host_file(go, "");
  });
  const CopyOutcome result = copy_file(req(entry(src, "A.txt")));
  watcher.join();
  EXPECT_EQ(result, CopyOutcome::copied);
  ASSERT_GE(seen_mode, 0) << "the new file was seen while the copy was held";
  EXPECT_EQ(seen_mode & ~0600, 0) << std::oct << seen_mode;
  if (root) {
    EXPECT_EQ(seen_uid, static_cast<int>(kOther));
  }
  EXPECT_EQ(bits_of(host("c/dst/a.txt")), 0600u);
  EXPECT_EQ(read_host_file(host("c/dst/a.txt")), std::string(5000, 's'));
}

}  // namespace

// Moving erased files into the user's trash.
#include "platform/trash.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/host.h"
#include "platform/platform_state.h"

namespace {

constexpr int kMostNames = 10000;  // names tried for one file in the trash

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::strchr("/-_.!~*'()", c) != nullptr;
}

// A directory that exists, or is made with mode 0700; false when neither.
bool have_dir(const std::string& path) {
  struct stat st;
  if (host_lstat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (host_mkdir(path.c_str(), 0700) == 0) return true;
  return errno == EEXIST && host_lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes path and its missing parents (mode 0700).
bool have_dirs(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    if (!have_dir(path.substr(0, at))) return false;
  }
  return true;
}

std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// The device of path, or of its nearest ancestor that exists.
bool device_of(std::string path, dev_t* dev) {
  struct stat st;
  for (;;) {
    if (host_stat(path.c_str(), &st) == 0) {
      *dev = st.st_dev;
      return true;
    }
    if (path == "/" || path.empty()) return false;
    path = parent_of(path);
  }
}

// The top directory of the file system that holds dir.
std::string top_of(std::string dir, dev_t dev) {
  while (dir != "/") {
    const std::string up = parent_of(dir);
    struct stat st;
    if (host_stat(up.c_str(), &st) != 0 || st.st_dev != dev) break;
    dir = up;
  }
  return dir;
}

std::string home_trash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return "";
  return std::string(home) + "/.local/share/Trash";
}

// The trash directory for a file of device dev in the directory dir
// (made when missing); "" when none can be had.
std::string trash_for(const std::string& dir, dev_t dev) {
  const std::string home = home_trash();
  dev_t home_dev;
  if (!home.empty() && device_of(home, &home_dev) && home_dev == dev) {
    if (have_dirs(home)) {
      struct stat st;
      if (host_stat(home.c_str(), &st) == 0 && st.st_dev == dev) return home;
    }
    return "";
  }
  const std::string top = top_of(dir, dev);
  const std::string uid = std::to_string(static_cast<unsigned long>(getuid()));
  const std::string base = top == "/" ? "" : top;
  // An administrator's shared .Trash: a real directory with the sticky bit.
  struct stat st;
  const std::string shared = base + "/.Trash";
  if (host_lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string own = shared + "/" + uid;
    if (have_dir(own) && host_lstat(own.c_str(), &st) == 0 && st.st_uid == getuid() &&
        st.st_dev == dev)
      return own;
  }
  const std::string own = base + "/.Trash-" + uid;
  if (have_dir(own) && host_lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid() && st.st_dev == dev)
    return own;
  return "";
}

// The name the file takes in the trash: its own, or with ".N" before its
// extension when taken; the .trashinfo is made (O_EXCL) to hold the name.
int reserve(const std::string& trash, const std::string& name, std::string* taken, int* fd) {
  const size_t dot = name.rfind('.');
  const bool has_ext = dot != std::string::npos && dot > 0;
  for (int n = 1; n <= kMostNames; ++n) {
    std::string candidate = name;
    if (n > 1) {
      candidate = has_ext ? name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot)
                          : name + "." + std::to_string(n);
    }
    struct stat st;
    const std::string in_files = trash + "/files/" + candidate;
    if (host_lstat(in_files.c_str(), &st) == 0) continue;
    const std::string info = trash + "/info/" + candidate + ".trashinfo";
    const int f = host_open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (f >= 0) {
      *taken = candidate;
      *fd = f;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = host_write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool trash_enabled() {
  if (pc.trash_state < 0) {
    const char* v = std::getenv("VELK_TRASH");
    pc.trash_state = v && std::strcmp(v, "1") == 0 ? 1 : 0;
  }
  return pc.trash_state == 1;
}

void set_trash_enabled(bool on) { pc.trash_state = on ? 1 : 0; }

bool trash_encode_path(const char* path, char* out, size_t cap) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
    if (unreserved(*p)) {
      if (n + 1 >= cap) return false;
      out[n++] = static_cast<char>(*p);
    } else {
      if (n + 3 >= cap) return false;
      out[n++] = '%';
      out[n++] = kHex[*p >> 4];
      out[n++] = kHex[*p & 15];
    }
  }
  if (n >= cap) return false;
  out[n] = '\0';
  return true;
}

int trash_file(const char* path) {
  // The file's own absolute path: its directory resolved, its name as it
  // stands (a link is trashed as the link).
  const std::string given(path);
  const size_t slash = given.rfind('/');
  if (slash == std::string::npos || slash + 1 == given.size()) return EINVAL;
  const std::string name = given.substr(slash + 1);
  char resolved[PATH_MAX];
  if (!host_realpath(slash == 0 ? "/" : given.substr(0, slash).c_str(), resolved)) return errno;
  const std::string dir(resolved);
  const std::string full = (dir == "/" ? "" : dir) + "/" + name;
  struct stat st;
  if (host_lstat(full.c_str(), &st) != 0) return errno;

  const std::string trash = trash_for(dir, st.st_dev);
  if (trash.empty() || !have_dir(trash + "/files") || !have_dir(trash + "/info")) return EACCES;

  std::string encoded(full.size() * 3 + 1, '\0');
  if (!trash_encode_path(full.c_str(), encoded.data(), encoded.size())) return ENAMETOOLONG;
  encoded.resize(std::strlen(encoded.c_str()));

  std::string taken;
  int fd = -1;
  if (int err = reserve(trash, name, &taken, &fd)) return err;
  const std::string info = trash + "/info/" + taken + ".trashinfo";
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string text = "[Trash Info]\nPath=" + encoded + "\nDeletionDate=" + when + "\n";
  const bool written = write_all(fd, text);
  int err = written ? 0 : (errno ? errno : EIO);
  if (host_close(fd) != 0 && !err) err = errno;
  if (!err && host_rename(full.c_str(), (trash + "/files/" + taken).c_str()) != 0) err = errno;
  if (err) {
    // Nothing of a file that could not be trashed stays in the trash.
    host_unlink(info.c_str());
    return err;
  }
  return 0;
}

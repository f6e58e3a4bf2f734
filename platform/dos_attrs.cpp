// DOS attributes of host entries. Read-only is a missing write permission
// of the owner or the read-only bit of user.DOSATTRIB; hidden, system and archive live in the extended attribute
// user.DOSATTRIB: the text form "0x..", or the binary forms, versions 1 to
// 5, after the hex text and its NUL (Samba writes the text empty for
// versions 4 and 5) or without any text. The modification time and size of
// a file at the moment its archive bit was cleared are kept beside it, so a
// later change on the host makes the file need backing up again.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "platform/dos_internal.h"
#include "platform/host.h"

namespace {

const char kDosAttrib[] = "user.DOSATTRIB";
const char kArchiveStamp[] = "user.velk.archive_mtime";
constexpr uint8_t kHsa = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;

struct Blob {
  uint8_t data[256];
  size_t len;
  bool text;        // starts with "0x.."
  size_t text_end;  // end of the hex digits
  bool binary;      // holds a versioned binary value
  size_t bin_at;    // offset of the version word
  bool has_level;   // the union's level word follows the version
  size_t info_at;   // offset of the version's info
  size_t attr_at;   // offset of the 32-bit attribute
  uint16_t version;
  uint32_t attrib;
};

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
size_t align(size_t v, size_t a) { return (v + a - 1) / a * a; }

int hexval(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The binary value at `at`: version, (level,) info aligned to 4 bytes.
bool parse_binary(Blob* b, size_t at) {
  if (at + 4 > b->len) return false;
  uint16_t version = le16(b->data + at);
  if (version < 1 || version > 5) return false;
  b->has_level = le16(b->data + at + 2) == version;
  size_t info = align(at + (b->has_level ? 4 : 2), 4);
  size_t attr = info + (version == 1 ? 0 : 4);
  if (attr + 4 > b->len) return false;
  b->binary = true;
  b->bin_at = at;
  b->info_at = info;
  b->attr_at = attr;
  b->version = version;
  if (!b->text) b->attrib = le32(b->data + attr);
  return true;
}

bool parse_blob(Blob* b) {
  b->text = b->binary = false;
  b->attrib = 0;
  if (b->len >= 3 && b->data[0] == '0' && (b->data[1] == 'x' || b->data[1] == 'X') &&
      hexval(b->data[2]) >= 0) {
    size_t i = 2;
    uint32_t v = 0;
    while (i < b->len && hexval(b->data[i]) >= 0) v = v * 16 + static_cast<uint32_t>(hexval(b->data[i++]));
    b->text = true;
    b->text_end = i;
    b->attrib = v;
    if (i < b->len && b->data[i] == 0) parse_binary(b, align(i + 1, 2));
    return true;
  }
  // Samba from 4.11 on writes an empty hex text (its NUL alone) before
  // versions 4 and 5.
  if (b->len >= 1 && b->data[0] == 0) return parse_binary(b, align(1, 2));
  // A binary value without any text before it.
  return parse_binary(b, 0);
}

// 1 read, 0 absent, -1 the file system keeps no extended attributes, -2
// there is a value this layer cannot read (it is then never overwritten).
int blob_result(ssize_t n, Blob* b) {
  if (n < 0) return errno == ENOTSUP ? -1 : errno == ENODATA ? 0 : -2;
  b->len = static_cast<size_t>(n);
  return parse_blob(b) ? 1 : -2;
}

int read_blob(const std::string& path, Blob* b) {
  return blob_result(host_getxattr(path.c_str(), kDosAttrib, b->data, sizeof b->data), b);
}

// An entry asked for relative to a directory: by name in dir_fd, or by its
// full path with AT_FDCWD.
struct At {
  int dir_fd;
  const char* name;
  const char* path;
};

int read_blob_at(const At& at, Blob* b) {
  return blob_result(
      host_getxattrat(at.dir_fd, at.name, at.path, kDosAttrib, b->data, sizeof b->data), b);
}

// A new attribute value over an old one: the bits this layer keeps are
// replaced, others stay; "normal" (0x80) goes once another bit is set.
uint32_t merged(uint32_t old, uint32_t bits) {
  uint32_t v = (old & ~0x37u) | bits;
  if (v & 0x37u) v &= ~0x80u;
  return v;
}

bool read_stamp(const At& at, char* out, size_t n) {
  ssize_t got = host_getxattrat(at.dir_fd, at.name, at.path, kArchiveStamp, out, n - 1);
  if (got < 0) return false;
  out[got] = 0;
  return true;
}

void make_stamp(const struct stat& st, char* out, size_t n) {
  snprintf(out, n, "%lld.%09ld:%lld", static_cast<long long>(st.st_mtim.tv_sec),
           static_cast<long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_size));
}

bool dot_name(const char* name) { return name[0] == '.'; }

}  // namespace

uint8_t host_dos_attr(const std::string& path, const std::string& name, const struct stat& lst,
                      struct stat* target, uint64_t* size) {
  return host_dos_attr_at(AT_FDCWD, name.c_str(), path.c_str(), lst, target, size);
}

uint8_t host_dos_attr_at(int dir_fd, const char* name, const char* path,
                         const struct stat& lst, struct stat* target, uint64_t* size) {
  At at = {dir_fd, dir_fd == AT_FDCWD ? path : name, path};
  struct stat st = lst;
  bool broken = false;
  if (S_ISLNK(lst.st_mode) && host_fstatat(at.dir_fd, at.name, &st, 0) != 0) broken = true;
  // A link out of its drive is listed as what it is, never followed.
  if (S_ISLNK(lst.st_mode) && !broken && link_leaves_drive(path)) broken = true;
  if (target) *target = broken ? lst : st;
  if (size) *size = 0;
  uint8_t hidden = dot_name(name) ? DOS_ATTR_HIDDEN : 0;
  if (broken || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)))
    return DOS_ATTR_SYSTEM | hidden;  // listed as an empty system file, never opened
  bool dir = S_ISDIR(st.st_mode);
  uint8_t attr = dir ? DOS_ATTR_DIR : 0;
  if (!(st.st_mode & S_IWUSR)) attr |= DOS_ATTR_READONLY;
  if (!dir && size) *size = static_cast<uint64_t>(st.st_size);
  Blob b;
  if (read_blob_at(at, &b) == 1) {
    uint8_t hsa = static_cast<uint8_t>(b.attrib & kHsa);
    if (!dir && !(hsa & DOS_ATTR_ARCHIVE)) {
      // Changed on the host since the bit was cleared: needs backing up.
      char kept[64], now[64];
      make_stamp(st, now, sizeof now);
      if (read_stamp(at, kept, sizeof kept) && strcmp(kept, now) != 0) hsa |= DOS_ATTR_ARCHIVE;
    }
    // Read-only set in the value (as a client of a file server sets it)
    // counts as much as a missing write permission.
    if (b.attrib & DOS_ATTR_READONLY) attr |= DOS_ATTR_READONLY;
    return attr | hsa;
  }
  return attr | hidden | (dir ? 0 : DOS_ATTR_ARCHIVE);
}

bool host_dos_read_only(const std::string& path, const struct stat& st) {
  if (!(st.st_mode & S_IWUSR)) return true;
  Blob b;
  return read_blob(path, &b) == 1 && (b.attrib & DOS_ATTR_READONLY);
}

int attr_set_hsa(const std::string& path, bool is_dir, uint8_t attr, int drive) {
  uint8_t want = attr & kHsa;
  std::string name = path.substr(path.rfind('/') + 1);
  Blob b;
  int have = read_blob(path, &b);
  uint32_t full = want | (attr & DOS_ATTR_READONLY) | (is_dir ? DOS_ATTR_DIR : 0);
  uint8_t value[256];
  size_t len = 0;
  if (have == 1 && b.binary) {
    // Change the attribute field of the binary value in place; a text
    // prefix is written again before it with the same layout rules.
    uint32_t v = merged(b.attrib, full);
    if (!b.text) {
      memcpy(value, b.data, b.len);
      len = b.len;
      put32(value + b.attr_at, v);
    } else {
      int n = snprintf(reinterpret_cast<char*>(value), sizeof value, "0x%x", v);
      size_t at = align(static_cast<size_t>(n) + 1, 2);
      memset(value + n, 0, at - static_cast<size_t>(n));
      put16(value + at, b.version);
      size_t info = at + 2;
      if (b.has_level) {
        put16(value + at + 2, b.version);
        info = at + 4;
      }
      size_t info_new = align(info, 4);
      memset(value + info, 0, info_new - info);
      size_t rest = b.len - b.info_at;
      if (info_new + rest > sizeof value) return DOS_EACCES;
      memcpy(value + info_new, b.data + b.info_at, rest);
      len = info_new + rest;
      put32(value + info_new + (b.attr_at - b.info_at), v);
    }
  } else {
    if (have == -2) return DOS_EACCES;  // a value of another kind: left alone
    if (have != 1) {
      uint8_t deflt = (is_dir ? 0 : DOS_ATTR_ARCHIVE) | (dot_name(name.c_str()) ? DOS_ATTR_HIDDEN : 0);
      if (want == deflt) return DOS_OK;  // nothing to record
      if (have < 0) return dos_fail(ENOTSUP, drive, ErrAt::last);  // none kept here: refused
    }
    len = static_cast<size_t>(snprintf(reinterpret_cast<char*>(value), sizeof value, "0x%x",
                                       have == 1 ? merged(b.attrib, full) : full));
  }
  if (!is_dir && !(want & DOS_ATTR_ARCHIVE)) {
    struct stat st;
    if (host_stat(path.c_str(), &st) != 0) return dos_fail(errno, drive, ErrAt::last);
    char stamp[64];
    make_stamp(st, stamp, sizeof stamp);
    if (host_setxattr(path.c_str(), kArchiveStamp, stamp, strlen(stamp)) != 0)
      return dos_fail(errno, drive, ErrAt::last);
  }
  if (host_setxattr(path.c_str(), kDosAttrib, value, len) != 0)
    return dos_fail(errno, drive, ErrAt::last);
  return DOS_OK;
}

void attr_note_written(const std::string& path, int drive) {
  Blob b;
  if (read_blob(path, &b) != 1 || (b.attrib & DOS_ATTR_ARCHIVE)) return;
  struct stat st;
  if (host_stat(path.c_str(), &st) != 0) return;
  uint8_t ro = (st.st_mode & S_IWUSR) && !(b.attrib & DOS_ATTR_READONLY) ? 0 : DOS_ATTR_READONLY;
  attr_set_hsa(path, false, static_cast<uint8_t>((b.attrib & kHsa) | DOS_ATTR_ARCHIVE | ro), drive);
}

void dos_pack_time(time_t t, uint16_t* date, uint16_t* time) {
  struct tm tm;
  if (!localtime_r(&t, &tm)) {
    tm = {};
    tm.tm_year = 80;
    tm.tm_mday = 1;
  }
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    *date = (0 << 9) | (1 << 5) | 1;
    *time = 0;
    return;
  }
  if (year > 2107) {
    *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  *date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

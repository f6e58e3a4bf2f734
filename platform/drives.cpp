// Drives: the map of drive letters to host directories, the current drive
// and each drive's current directory, and DOS paths resolved to the host.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/dos_internal.h"
#include "platform/host.h"
#include "platform/pc_state.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/visible_text.h"

namespace {

bool legal_dos_char(unsigned char c, bool wildcards) {
  return dos_name_char(c) || (wildcards && (c == '*' || c == '?'));
}

void say(const char* text) {
  size_t n = strlen(text);
  while (n > 0) {
    ssize_t done = host_write(2, text, n);
    if (done <= 0) return;
    text += done;
    n -= static_cast<size_t>(done);
  }
}

int bad_entry(const char* entry, size_t len, const char* why) {
  char shown[400];
  visible_text(entry, len, shown, sizeof shown);
  char msg[640];  // room for the whole entry shown and the longest reason
  snprintf(msg, sizeof msg, "velk: VELK_DRIVES entry \"%s\": %s\n", shown, why);
  say(msg);
  return 1;
}

void set_root(int drive, const char* path, size_t len) {
  DosDrive& d = pc.drives[drive];
  d.mapped = true;
  snprintf(d.root, sizeof d.root, "%.*s", static_cast<int>(len), path);
  size_t n = strlen(d.root);
  while (n > 1 && d.root[n - 1] == '/') d.root[--n] = 0;
  // The physical path, so that the start directory can be found in it.
  char real[PATH_MAX];
  if (host_realpath(d.root, real)) snprintf(d.root, sizeof d.root, "%s", real);
  d.cwd[0] = 0;
}

// Whether another entry (L= or L:LABEL=) begins in the host path after a
// separator that is not the comma: a map written with the wrong separator.
// Gives the separator, 0 when there is none.
char joined_entry(const char* path, size_t len) {
  for (size_t j = 0; j + 2 < len; ++j) {
    const char sep = path[j];
    if (sep != ';' && sep != ':' && sep != ' ' && sep != '\t') continue;
    const char letter = dos_upper(path[j + 1]);
    if (letter < 'A' || letter > 'Z') continue;
    if (path[j + 2] == '=') return sep;
    if (path[j + 2] != ':') continue;
    // L:LABEL= : a label of up to 11 characters, then the '='.
    for (size_t k = j + 3; k < len && k <= j + 3 + 11; ++k) {
      if (path[k] == '=') return sep;
      if (path[k] == '/') break;
    }
  }
  return 0;
}

// One VELK_DRIVES entry: L=HOSTPATH or L:LABEL=HOSTPATH.
int parse_entry(const char* e, size_t len) {
  const char* eq = static_cast<const char*>(memchr(e, '=', len));
  if (!eq) return bad_entry(e, len, "no '=' (use L=HOSTPATH or L:LABEL=HOSTPATH)");
  size_t left = static_cast<size_t>(eq - e);
  char letter = left >= 1 ? dos_upper(e[0]) : 0;
  if (letter < 'A' || letter > 'Z' || (left > 1 && e[1] != ':'))
    return bad_entry(e, len, "the drive letter must be one letter A to Z");
  const char* label = left > 2 ? e + 2 : "";
  size_t label_len = left > 2 ? left - 2 : 0;
  if (label_len > 11) return bad_entry(e, len, "the label is longer than 11 characters");
  for (size_t i = 0; i < label_len; ++i)
    if (label[i] != ' ' && !legal_dos_char(static_cast<unsigned char>(label[i]), false))
      return bad_entry(e, len, "the label holds a character a DOS label cannot hold");
  const char* path = eq + 1;
  size_t path_len = len - left - 1;
  if (path_len == 0 || path[0] != '/') return bad_entry(e, len, "the host path must be absolute");
  if (const char sep = joined_entry(path, path_len)) {
    const char* what = sep == ';' ? "a ';'" : sep == ':' ? "a ':'" : sep == ' ' ? "a blank" : "a tab";
    char why[96];
    snprintf(why, sizeof why, "another entry follows %s (entries are separated by commas)", what);
    return bad_entry(e, len, why);
  }
  int drive = letter - 'A';
  if (pc.drives[drive].mapped) return bad_entry(e, len, "the drive letter is given twice");
  set_root(drive, path, path_len);
  for (size_t i = 0; i < label_len; ++i) pc.drives[drive].label[i] = dos_upper(label[i]);
  pc.drives[drive].label[label_len] = 0;
  return 0;
}

// Whether root is host_dir or one of its ancestors; the rest of host_dir below it.
bool under_root(const char* root, const char* host_dir, const char** rest) {
  size_t n = strlen(root);
  if (!strcmp(root, "/")) {
    *rest = host_dir + 1;
    return true;
  }
  if (strncmp(root, host_dir, n) != 0 || (host_dir[n] != 0 && host_dir[n] != '/')) return false;
  *rest = host_dir[n] ? host_dir + n + 1 : host_dir + n;
  return true;
}

// The DOS form of a host directory below a drive's root; false when a
// component has no short name or the result is longer than fits.
bool dos_dir_of(int drive, const char* rest, char* out, size_t out_size) {
  std::string host = pc.drives[drive].root;
  std::string dos;
  const char* p = rest;
  while (*p) {
    const char* slash = strchr(p, '/');
    std::string comp = slash ? std::string(p, slash) : std::string(p);
    p = slash ? slash + 1 : p + strlen(p);
    if (comp.empty()) continue;
    char short_name[13];
    if (!names_short_of(host, comp, short_name)) return false;
    if (!dos.empty()) dos += '\\';
    dos += short_name;
    host = host_join(host, comp);
  }
  if (dos.size() >= out_size) return false;
  memcpy(out, dos.c_str(), dos.size() + 1);
  return true;
}

// The mapped drive whose root is the deepest ancestor of host_dir, or -1.
int drive_holding(const char* host_dir, const char** rest) {
  int best = -1;
  size_t best_len = 0;
  for (int i = 0; i < kDriveCount; ++i) {
    const char* r;
    if (!pc.drives[i].mapped || !under_root(pc.drives[i].root, host_dir, &r)) continue;
    size_t len = strlen(pc.drives[i].root);
    if (best < 0 || len > best_len) {
      best = i;
      best_len = len;
      *rest = r;
    }
  }
  return best;
}

int drive_arg(uint8_t drive) {
  int d = drive == 0 ? pc.cur_drive : drive - 1;
  if (d < 0 || d >= kDriveCount || !pc.drives[d].mapped) return -1;
  return d;
}

// A directory the program can list: it exists and may be read and entered.
bool usable_dir(const char* host_dir) {
  struct stat st;
  return host_stat(host_dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         host_access(host_dir, R_OK | X_OK) == 0;
}

// Cuts dir back to its nearest ancestor that is usable, going no higher
// than floor (a drive's root, or "/"); false when none is.
bool nearest_usable(char* dir, const char* floor) {
  while (!usable_dir(dir)) {
    char* slash = strrchr(dir, '/');
    if (!slash || !strcmp(dir, floor) || !strcmp(dir, "/")) return false;
    if (slash == dir) slash[1] = 0;
    else *slash = 0;
  }
  return true;
}

// Makes host_dir current: in the drive whose root is its deepest ancestor,
// or on the first free letter from D: on when no drive holds it or its DOS
// path is too long. False when no drive can take it.
bool make_current(const char* host_dir) {
  const char* rest = "";
  int d = drive_holding(host_dir, &rest);
  if (d >= 0 && dos_dir_of(d, rest, pc.drives[d].cwd, sizeof pc.drives[d].cwd)) {
    pc.cur_drive = d;
    return true;
  }
  if (d >= 0) pc.drives[d].cwd[0] = 0;
  for (int i = 3; i < kDriveCount; ++i) {
    if (pc.drives[i].mapped) continue;
    set_root(i, host_dir, strlen(host_dir));
    pc.cur_drive = i;
    return true;
  }
  return false;
}

// The start directory, or what stands in for it when it cannot be used:
// its nearest usable ancestor, else the root of the first usable drive
// (C: to Z:, then A: and B:). The note says what was used and why.
void choose_start_directory() {
  pc.start_note[0] = 0;
  pc.cur_drive = -1;
  char start[PATH_MAX];
  char dir[PATH_MAX];
  const char* why = nullptr;
  bool found = false;
  if (host_getcwd(start, sizeof start)) {
    if (!usable_dir(start)) why = "cannot be read";
  } else if (errno == ENOENT) {
    // Gone from under the shell, which still names it.
    const char* pwd = getenv("PWD");
    snprintf(start, sizeof start, "%s", pwd && pwd[0] == '/' ? pwd : "");
    why = "no longer exists";
  } else {
    start[0] = 0;  // for instance longer than a host path can be
    why = "cannot be found";
  }
  if (start[0]) {
    snprintf(dir, sizeof dir, "%s", start);
    // Inside a drive the way up ends at its root.
    const char* rest = "";
    const int holder = drive_holding(start, &rest);
    found = nearest_usable(dir, holder >= 0 ? pc.drives[holder].root : "/") && make_current(dir);
    if (!found && !why) why = "is in no drive and no drive letter is free";
  }
  if (!found) {
    for (int k = 0; k < kDriveCount && pc.cur_drive < 0; ++k) {
      const int i = (k + 2) % kDriveCount;
      if (pc.drives[i].mapped && usable_dir(pc.drives[i].root)) pc.cur_drive = i;
    }
    for (int i = 0; i < kDriveCount && pc.cur_drive < 0; ++i)
      if (pc.drives[i].mapped) pc.cur_drive = i;
    if (pc.cur_drive < 0) pc.cur_drive = 2;
    pc.drives[pc.cur_drive].cwd[0] = 0;
  }
  if (!why) return;
  char shown[PATH_MAX];
  visible_text(start, strlen(start), shown, sizeof shown);
  snprintf(pc.start_note, sizeof pc.start_note, "\n\tThe start directory %s%s%s; showing %c:\\%s instead\n",
           shown, shown[0] ? " " : "", why, 'A' + pc.cur_drive, pc.drives[pc.cur_drive].cwd);
}

// VELK_CWDS from the program that started this one: the current
// directories of its other drives ("D:\\SUB,E:\\X"). Each that still exists
// becomes its drive's current directory; the variable is then taken out of
// the environment, as it describes only this start.
void take_drive_dirs() {
  const char* places = getenv("VELK_CWDS");
  if (!places) return;
  const char* p = places;
  while (*p) {
    const char* e = strchr(p, ',');
    const size_t len = e ? static_cast<size_t>(e - p) : strlen(p);
    char one[kCwdMax + 8];
    if (len >= 3 && len < sizeof one && p[1] == ':' && p[2] == '\\') {
      memcpy(one, p, len);
      one[len] = 0;
      const int d = dos_upper(one[0]) - 'A';
      if (d >= 0 && d < kDriveCount && d != pc.cur_drive && pc.drives[d].mapped) dos_chdir(one);
    }
    p += len;
    if (*p == ',') ++p;
  }
  unsetenv("VELK_CWDS");
}

// COMSPEC names the project's interpreter by a DOS path when the host sets
// none. When no drive holds the interpreter's folder (or its path there is
// too long), the last free letter from Z: down is given to that folder.
void map_interpreter_drive() {
  if (getenv("COMSPEC")) return;
  char host[PATH_MAX];
  char dos[kComspecMax + 1];
  if (!platform_interpreter_host_path(host, sizeof host) ||
      platform_interpreter_dos_path(dos, sizeof dos))
    return;
  char* slash = strrchr(host, '/');
  if (slash == host) slash[1] = 0;
  else *slash = 0;
  for (int i = kDriveCount - 1; i >= 2; --i) {
    if (pc.drives[i].mapped) continue;
    set_root(i, host, strlen(host));
    return;
  }
}

}  // namespace

std::string host_join(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool dos_component(const char* begin, const char* end, char out[13], bool wildcards) {
  char name[9] = {0}, ext[4] = {0};
  size_t nn = 0, ne = 0;
  bool dot = false;
  for (const char* p = begin; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '.') {
      if (dot) return false;
      dot = true;
      continue;
    }
    if (!legal_dos_char(c, wildcards)) return false;
    // DOS cuts a name at 8 and an extension at 3 characters.
    if (!dot && nn < 8) name[nn++] = dos_upper(static_cast<char>(c));
    if (dot && ne < 3) ext[ne++] = dos_upper(static_cast<char>(c));
  }
  if (nn == 0) return false;
  // NAME.EXT: at most 8 + 1 + 3 characters and the terminator.
  memcpy(out, name, nn);
  size_t n = nn;
  if (ne) {
    out[n++] = '.';
    memcpy(out + n, ext, ne);
    n += ne;
  }
  out[n] = 0;
  return true;
}

void dos_fcb_form(const char* name, char out[11]) {
  memset(out, ' ', 11);
  if (!strcmp(name, ".") || !strcmp(name, "..")) {
    memcpy(out, name, strlen(name));
    return;
  }
  const char* p = name;
  for (int i = 0; *p && *p != '.'; ++p) {
    if (*p == '*') {
      while (i < 8) out[i++] = '?';
    } else if (i < 8) {
      out[i++] = dos_upper(*p);
    }
  }
  if (*p == '.') ++p;
  for (int i = 8; *p; ++p) {
    if (*p == '*') {
      while (i < 11) out[i++] = '?';
    } else if (i < 11) {
      out[i++] = dos_upper(*p);
    }
  }
}

bool dos_fcb_match(const char pattern[11], const char name[11]) {
  for (int i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

int dos_resolve(const char* path, DosPath* out, bool pattern, const DosPath* keep) {
  const char* p = path;
  int drive = pc.cur_drive;
  if (p[0] && p[1] == ':') {
    char letter = dos_upper(p[0]);
    if (letter < 'A' || letter > 'Z') return DOS_ENOPATH;
    drive = letter - 'A';
    p += 2;
  }
  if (drive < 0 || drive >= kDriveCount || !pc.drives[drive].mapped) return DOS_ENOPATH;

  // Raw components: the drive's current directory for a relative path,
  // then the path's own.
  std::vector<std::string> raw;
  auto split = [&raw](const char* s) {
    while (*s) {
      const char* e = s;
      while (*e && *e != '\\' && *e != '/') ++e;
      if (e > s) raw.emplace_back(s, e);
      s = *e ? e + 1 : e;
    }
  };
  if (*p != '\\' && *p != '/') split(pc.drives[drive].cwd);
  size_t own_start = raw.size();
  split(p);
  bool trailing_sep = *p && (p[strlen(p) - 1] == '\\' || p[strlen(p) - 1] == '/');

  std::vector<std::string> comps;
  std::string pattern_part;
  for (size_t i = 0; i < raw.size(); ++i) {
    const std::string& r = raw[i];
    bool last = i + 1 == raw.size() && i >= own_start && !trailing_sep;
    if (pattern && last) {
      pattern_part = r;
      break;
    }
    if (r == ".") continue;
    if (r == "..") {
      if (!comps.empty()) comps.pop_back();  // .. at the root stays at the root
      continue;
    }
    char c[13];
    if (!dos_component(r.data(), r.data() + r.size(), c, false)) return DOS_ENOPATH;
    comps.emplace_back(c);
  }
  if (pattern) {
    if (pattern_part.empty()) return DOS_ENOFILE;
    if (pattern_part != "." && pattern_part != "..") {
      char c[13];
      if (!dos_component(pattern_part.data(), pattern_part.data() + pattern_part.size(), c, true))
        return DOS_ENOFILE;
      pattern_part = c;
    }
  }

  // Walk down the directories.
  std::string host = pc.drives[drive].root;
  std::string dos_dir;
  out->dir_st_known = false;
  size_t dirs = pattern ? comps.size() : (comps.empty() ? 0 : comps.size() - 1);
  for (size_t i = 0; i < dirs; ++i) {
    std::string name;
    struct stat st;
    int err = names_lookup(host, comps[i].c_str(), &name, &st);
    if (err) return dos_fail(err < 0 ? ENOENT : err, drive, ErrAt::parent);
    std::string next = host_join(host, name);
    // The lookup has just looked at the entry; only a link needs its
    // target's kind. A link that leads out of the drive is never entered.
    if (S_ISLNK(st.st_mode) && link_leaves_drive(next.c_str()))
      return dos_fail(ENOTDIR, drive, ErrAt::parent);
    if (S_ISLNK(st.st_mode) && host_stat(next.c_str(), &st) != 0)
      return dos_fail(errno, drive, ErrAt::parent);
    if (!S_ISDIR(st.st_mode)) return dos_fail(ENOTDIR, drive, ErrAt::parent);
    // The directory's own stat, for the lookup in it that follows.
    out->dir_st = st;
    out->dir_st_known = true;
    host = next;
    if (!dos_dir.empty()) dos_dir += '\\';
    dos_dir += comps[i];
  }
  out->drive = drive;
  out->dir = host;
  out->dos_dir = dos_dir;
  out->exists = true;
  out->at_root = false;
  if (pattern) {
    snprintf(out->dos_name, sizeof out->dos_name, "%s", pattern_part.c_str());
    out->host = host;
    out->host_name.clear();
    return 0;
  }
  if (comps.empty()) {
    out->at_root = true;
    out->host = host;
    out->host_name.clear();
    out->dos_name[0] = 0;
    return 0;
  }
  const std::string& last = comps.back();  // a NAME.EXT of at most 12 characters
  size_t last_len = last.size() < sizeof out->dos_name ? last.size() : sizeof out->dos_name - 1;
  memcpy(out->dos_name, last.data(), last_len);
  out->dos_name[last_len] = 0;
  std::string name;
  out->st_known = false;
  int err = names_lookup(host, out->dos_name, &name, &out->st,
                         out->dir_st_known ? &out->dir_st : nullptr);
  if (err == 0) out->st_known = true;
  if (err < 0) {
    // Missing; but a host entry of the new name but for case is the target,
    // never replaced as if nothing were there.
    const std::string reserved = name;
    out->exists = names_new_entry(host, out->dos_name, reserved, keep, &name, &out->st,
                                  out->dir_st_known ? &out->dir_st : nullptr);
    out->st_known = out->exists;
  } else if (err) {
    return dos_fail(err, drive, ErrAt::parent);
  }
  out->host_name = name;
  out->host = host_join(host, name);
  return 0;
}

bool link_leaves_drive(const char* path) {
  const char* rest = "";
  int d = drive_holding(path, &rest);
  if (d < 0) return true;
  char real[PATH_MAX], root[PATH_MAX];
  if (!host_realpath(path, real) || !host_realpath(pc.drives[d].root, root)) return true;
  return !under_root(root, real, &rest);
}

int lstat_of(const DosPath& r, struct stat* st) {
  if (r.st_known) {
    *st = r.st;
    return 0;
  }
  return host_lstat(r.host.c_str(), st);
}

int platform_init_drives() {
  // A test's plan of slowed, held or failing host calls, armed before the
  // first call it may be about.
  if (!host_load_fault_plan()) {
    say("velk: VELK_HOST_FAULTS: an entry could not be read\n");
    return 1;
  }
  for (DosDrive& d : pc.drives) d = DosDrive{};
  names_reset();
  const char* map = getenv("VELK_DRIVES");
  bool any = false;
  if (map) {
    const char* p = map;
    while (*p) {
      const char* e = strchr(p, ',');
      size_t len = e ? static_cast<size_t>(e - p) : strlen(p);
      if (len > 0) {
        if (parse_entry(p, len) != 0) {
          for (DosDrive& d : pc.drives) d = DosDrive{};
          return 1;
        }
        any = true;
      }
      p += len;
      if (*p == ',') ++p;
    }
  }
  if (!any) {
    const char* home = getenv("HOME");
    if (home && home[0] == '/') set_root(2, home, strlen(home));
    set_root(25, "/", 1);
  }

  choose_start_directory();
  map_interpreter_drive();
  // The short names of the program that started this one, if it did;
  // then its other drives' places, which may be named by them.
  names_inherit();
  take_drive_dirs();
  return 0;
}

const char* platform_start_note() { return pc.start_note; }

uint16_t platform_floppy_bits() {
  int count = (pc.drives[0].mapped ? 1 : 0) + (pc.drives[1].mapped ? 1 : 0);
  if (count == 0) return 0;
  return static_cast<uint16_t>(0x0001 | ((count - 1) << 6));
}

bool platform_dos_path(const char* host_path, char* out, size_t out_size) {
  if (out_size) out[0] = 0;
  char real[PATH_MAX];
  if (!host_realpath(host_path, real)) return false;
  const char* rest = "";
  int d = drive_holding(real, &rest);
  char dir[PATH_MAX];
  if (d < 0 || !dos_dir_of(d, rest, dir, sizeof dir)) return false;
  int n = snprintf(out, out_size, "%c:\\%s", 'A' + d, dir);
  return n >= 0 && static_cast<size_t>(n) < out_size;
}

uint16_t dos_version() {
  const char* v = getenv("VELK_DOS_VERSION");
  if (v && v[0] >= '1' && v[0] <= '9' && v[1] == '.' && v[2] >= '0' && v[2] <= '9') {
    int major = v[0] - '0';
    int minor = (v[2] - '0') * 10;
    if (v[3] >= '0' && v[3] <= '9' && v[4] == 0)
      minor += v[3] - '0';
    else if (v[3] != 0)
      return pc.version_word;
    return static_cast<uint16_t>(major | (minor << 8));
  }
  return pc.version_word;
}

uint8_t dos_get_drive() { return static_cast<uint8_t>(pc.cur_drive); }

int dos_set_drive(uint8_t drive) {
  if (drive >= kDriveCount || !pc.drives[drive].mapped) return DOS_EINVDRV;
  pc.cur_drive = drive;
  return DOS_OK;
}

int dos_get_cwd(uint8_t drive, char out[64]) {
  int d = drive_arg(drive);
  if (d < 0) return DOS_EINVDRV;
  snprintf(out, 64, "%s", pc.drives[d].cwd);
  return DOS_OK;
}

int dos_chdir(const char* path) {
  DosPath r;
  int err = dos_resolve(path, &r);
  if (err) return err;
  if (!r.at_root) {
    if (!r.exists) return DOS_ENOPATH;
    struct stat st;
    if (lstat_of(r, &st) == 0 && S_ISLNK(st.st_mode) && link_leaves_drive(r.host.c_str()))
      return DOS_ENOPATH;
    if (host_stat(r.host.c_str(), &st) != 0) return dos_fail(errno, r.drive, ErrAt::parent);
    if (!S_ISDIR(st.st_mode)) return DOS_ENOPATH;
  }
  if (host_access(r.host.c_str(), X_OK) != 0) return dos_fail(errno, r.drive, ErrAt::parent);
  std::string cwd = r.dos_dir;
  if (!r.at_root) cwd += (cwd.empty() ? "" : "\\") + std::string(r.dos_name);
  if (cwd.size() > static_cast<size_t>(kCwdMax)) return DOS_ENOPATH;
  snprintf(pc.drives[r.drive].cwd, sizeof pc.drives[r.drive].cwd, "%s", cwd.c_str());
  return DOS_OK;
}

int dos_free_space(uint8_t drive, uint64_t* free_bytes, uint32_t* bytes_per_cluster,
                   uint64_t* total_bytes) {
  int d = drive_arg(drive);
  if (d < 0) return DOS_EINVDRV;
  struct statvfs st;
  if (host_statvfs(pc.drives[d].root, &st) != 0) return dos_fail(errno, d, ErrAt::parent);
  uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
  if (free_bytes) *free_bytes = static_cast<uint64_t>(st.f_bavail) * unit;
  if (total_bytes) *total_bytes = static_cast<uint64_t>(st.f_blocks) * unit;
  if (bytes_per_cluster) *bytes_per_cluster = unit > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(unit);
  return DOS_OK;
}

bool dos_host_path(const char* dos_path, char* out, size_t out_size) {
  if (out_size) out[0] = 0;
  DosPath r;
  if (dos_resolve(dos_path, &r) != 0) return false;
  if (r.host.size() >= out_size) return false;
  memcpy(out, r.host.c_str(), r.host.size() + 1);
  return true;
}

// Copy and Backup of one file. The target's name only ever holds the old
// file or the complete new copy: the copy is written into a new file
// beside it, which takes the target's place in one step after the whole
// transfer (and its verify) succeeded; every failure removes only that new
// file, and so does the layer when the program is ended during the copy.
#include "fileops/copy.h"
#include "fileops/drive_error_report.h"

#include <cstring>

#include "dos/dos_services.h"
#include "screen/screen.h"
#include "screen/topline.h"
#include "tables/tables.h"
#include "tables/drives.h"
#include "tables/scan.h"
#include "ui/popup.h"
#include "dos/sprnt.h"
#include "fileops/fileops_state.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// Names tried for the new file beside the target: ~VELK000.$$$ and on.
constexpr int kTempNames = 1000;
// The attributes a copy takes from its source.
constexpr uint8_t kSettable = DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;

void copy_text(char* to, size_t cap, const char* from) {
  std::strncpy(to, from, cap - 1);
  to[cap - 1] = '\0';
}

// "older", "newer" or "same time" of the source against the target.
const char* age_word(const FileEntry* file, const DosFindData& target) {
  if (file->date != target.date) return file->date < target.date ? "older" : "newer";
  if (file->time != target.time) return file->time < target.time ? "older" : "newer";
  return "same time";
}

// "same size", "smaller" or "larger " in whole 64-bit sizes.
const char* size_word(uint64_t source, uint64_t target) {
  if (source == target) return "same size";
  return source < target ? "smaller" : "larger ";
}

// The two full names of one copy.
struct CopyNames {
  char source[kFullNameBytes];
  char target[kFullNameBytes];
};

// Creates the new file in the target's directory dir; its name goes to
// out. -1 when none could be made.
int create_beside(const char* dir, const CopyNames& names, char* out, size_t cap) {
  for (int n = 0; n < kTempNames; ++n) {
    char name[9];
    sprnt(name, sizeof name, "~VELK%03d", n);
    copy_text(out, cap, join_path(dir, name, "$$$"));
    int handle = file_create_temp(out, names.target, names.source);
    if (handle != kTempNameTaken) return handle;
  }
  return -1;
}

// Whether the user wants the transfer stopped: a waiting Esc or Ctrl-C
// answered Y at the abort question (worded for a group when group is set).
bool user_stops(bool group) {
  uint8_t key = poll_key();
  if (key != KEY_ESC && key != KEY_CTRL_C) return false;
  const bool stop = ask_abort_copy(group);
  // The user may have waited at the question: what was seen of the
  // directories is looked at again.
  hold_lookups(true);
  if (!stop) return false;
  show_message("Copy cancelled");
  return true;
}

enum class Transfer { done, failed, cancelled };

// How far a long copy is: after about a second its percentage follows the
// name in the message area, changed at most a few times a second. The
// clock is looked at once a stretch of bytes, never more than once a block,
// so a small file is copied without looking at it at all.
constexpr uint64_t kLookBytes = 1 << 20;
constexpr int32_t kFirstShow = 18;      // ticks (about 18.2 a second) before the first figure
constexpr int32_t kShowEvery = 4;       // ticks between two figures
constexpr int32_t kTicksPerDay = 1573040;

struct CopyProgress {
  const char* shown;  // the file's name as the message shows it
  bool group;         // the copy is part of a Group action
  uint64_t size;      // bytes the copy should come to (0: no figure)
  uint64_t done;
  uint64_t next_look;  // bytes done when the clock is looked at next
  int32_t start;       // tick count at the first look (-1: not looked yet)
  int32_t last;        // tick count of the last figure (-1: none yet)
  int percent;         // the figure shown (-1: none)
};

int32_t ticks_since(int32_t from, int32_t now) {
  const int32_t d = now - from;
  return d < 0 ? d + kTicksPerDay : d;  // the count restarts at midnight
}

void note_progress(CopyProgress* p, uint64_t bytes) {
  p->done += bytes;
  if (p->size == 0 || p->done < p->next_look) return;
  p->next_look = p->done + kLookBytes;
  const int32_t now = tick_count();
  if (p->start < 0) p->start = now;
  if (ticks_since(p->start, now) < kFirstShow) return;
  if (p->last >= 0 && ticks_since(p->last, now) < kShowEvery) return;
  uint64_t percent = p->done >= p->size ? 99 : p->done * 100 / p->size;
  if (static_cast<int>(percent) == p->percent) return;
  p->percent = static_cast<int>(percent);
  p->last = now;
  char text[40];
  sprnt(text, sizeof text, "Copying %s  %d%%", p->shown, static_cast<unsigned>(percent));
  show_message(text);
}

// The most one step of the host's own copy is asked for: a clone or a copy
// on a file server takes no time for it, a copy inside the kernel a few
// milliseconds (the host may do less in one step), so Esc is seen between
// steps.
constexpr uint32_t kOffloadStep = 16u << 20;

// The host's own copy, step by step; Transfer::done also when the host
// offers none here or stops before size bytes (a file whose size says
// nothing of its bytes), with *through_memory set: the rest then goes
// through the copy/view buffer from where the positions stand.
Transfer offload(int in, int out, CopyProgress* progress, bool* through_memory) {
  *through_memory = true;
  if (user_stops(progress->group)) return Transfer::cancelled;
  uint64_t copied = 0;
  for (;;) {
    const long got = file_copy_range(in, out, kOffloadStep);
    if (got == kNoHostCopy) return Transfer::done;
    if (got < 0) return Transfer::failed;
    if (got == 0) {
      *through_memory = copied < progress->size;
      return Transfer::done;
    }
    copied += static_cast<uint64_t>(got);
    // Once the whole file is across, the next step only tells its end:
    // the keyboard is not looked at again for it.
    if (copied >= progress->size) continue;
    note_progress(progress, static_cast<uint64_t>(got));
    if (user_stops(progress->group)) return Transfer::cancelled;
  }
}

// The host's own copy where it has one, else (and for the rest of a file
// it stopped short of) one read and one write of the whole copy/view
// buffer a block.
Transfer transfer(int in, int out, CopyProgress* progress) {
  bool through_memory = true;
  Transfer how = offload(in, out, progress, &through_memory);
  if (how != Transfer::done || !through_memory) return how;
  // The keyboard was looked at just now, before the host's copy.
  for (bool first = true;; first = false) {
    if (!first && user_stops(progress->group)) return Transfer::cancelled;
    long got = file_read(in, dos.copy_buffer, dos.copy_buffer_len);
    if (got < 0) return Transfer::failed;
    if (got > 0 && file_write(out, dos.copy_buffer, static_cast<uint32_t>(got)) != got)
      return Transfer::failed;
    if (static_cast<uint32_t>(got) < dos.copy_buffer_len) return Transfer::done;
    note_progress(progress, static_cast<uint64_t>(got));
  }
}

// The popup of a stopped transfer and its outcome.
CopyOutcome report_stopped(Transfer how, const char* shown) {
  char text[96];
  CopyOutcome result = CopyOutcome::failed;
  if (how == Transfer::cancelled) {
    sprnt(text, sizeof text, " %s not copied, user cancelled", shown);
    result = CopyOutcome::cancelled;
  } else if (dos.drive_error != kNoDriveError) {
    sprnt(text, sizeof text, " %s not copied,\n   Drive not ready.", shown);
    dos.drive_error = kNoDriveError;
    result = CopyOutcome::drive_failed;
  } else {
    sprnt(text, sizeof text, " %s not copied, Dos error", shown);
  }
  popup_message(text);
  return result;
}

// The drive number (1 = A) of a full path; 0 when it names none.
int drive_of_path(const char* path) {
  char c = dos_upper(path[0]);
  if (c < 'A' || c > 'Z' || path[1] != ':') return 0;
  return c - 'A' + 1;
}

// Whether size bytes fit the drive's free space, reading the drive again
// before saying no. The old file stays until the new one is complete, so an
// existing target does not lower the space needed.
bool fits_drive(int drive, uint64_t size) {
  if (drive == 0) return true;
  if (size <= tables.drive_table[drive].free_bytes) return true;
  if (read_drive_info(drive) == DriveRead::kDriveError) tell_drive_error(drive);
  return size <= tables.drive_table[drive].free_bytes;
}

// The existing target, when it is a directory or read-only, is not
// replaced: DOS refuses to create over either.
bool target_refused(bool exists, const DosFindData& target) {
  return exists && (target.attr & (DOS_ATTR_DIR | DOS_ATTR_READONLY)) != 0;
}

}  // namespace

void display_name(const FileEntry* file, char out[13]) {
  size_t n = 0;
  for (size_t i = 0; i < sizeof file->name && file->name[i] && file->name[i] != ' '; ++i)
    out[n++] = file->name[i];
  size_t e = 0;
  while (e < sizeof file->ext && file->ext[e] && file->ext[e] != ' ') ++e;
  if (e > 0) {
    out[n++] = '.';
    for (size_t i = 0; i < e; ++i) out[n++] = file->ext[i];
  }
  out[n] = '\0';
}

bool ask_abort_copy(bool group) {
  char text[64];
  sprnt(text, sizeof text, "Abort %scopy?\n    Y - yes\n    N - no", group ? "group " : "");
  return popup_choice(text, "YN") == 'Y';
}

namespace {

CopyOutcome copy_held(FileRequest* request) {
  const FileEntry* file = request->entry;
  const FileTarget& target = request->target;
  char shown[13];
  display_name(file, shown);
  const uint64_t size = exact_size(file);

  CopyNames names;
  copy_text(names.target, sizeof names.target, join_path(target.path, file->name, file->ext));
  const bool exists = find_first_in(target.dir, names.target) != FindOutcome::kNone;
  if (exists && dos.drive_error != kNoDriveError) {
    popup_message("Copy failed, drive not ready.\n Please retry.");
    dos.drive_error = kNoDriveError;
    return CopyOutcome::drive_failed_at_lookup;
  }
  const DosFindData found = dos.search_area;  // the target as the lookup found it
  const DirEntry* own = find_dir(file->dir_no);
  copy_text(names.source, sizeof names.source, join_path(own->path, file->name, file->ext));

  char text[2 * kFullNameBytes + 64];
  const uint64_t old_size = exists ? dos_find_size(&found) : 0;
  if (exists) {
    // The same host file under another name (its own directory, two drives
    // over one folder, a hard link): the copy would stand for the source.
    if (same_file(names.source, names.target) == SameFile::kSame) {
      sprnt(text, sizeof text, " %s not copied,\n it is the same file as\n %s", shown,
            names.target);
      popup_message(text);
      return CopyOutcome::failed;
    }
    if (request->prompting) {
      sprnt(text, sizeof text,
            "Overwrite %s\n  with  %s, %s file \n  Yes\n  No\n  S - yes, stop prompting",
            names.target, age_word(file, found), size_word(size, old_size));
      uint8_t answer = popup_choice(text, "YNS");
      if (answer == KEY_NONE) return CopyOutcome::failed;
      if (answer == 'N') return CopyOutcome::kept;
      if (answer == 'S') request->prompting = false;
      hold_lookups(true);  // after the wait at the question, looked at again
    }
  }

  const int drive = drive_of_path(target.path);
  if (!fits_drive(drive, size)) {
    sprnt(text, sizeof text, "%s not copied,\n too large", shown);
    popup_message(text);
    return CopyOutcome::failed;
  }

  set_verify(request->verify ? 1 : 0);
  size_io_buffer();
  char temp[kFullNameBytes] = "";
  int in = file_open_read(names.source);
  int out = (in < 0 || target_refused(exists, found)) ? -1 : create_beside(target.path, names, temp, sizeof temp);
  if (in < 0 || out < 0) {
    if (in >= 0) file_close(in);
    // An open failure is told as one, whatever the drive said.
    dos.drive_error = kNoDriveError;
    set_verify(fileops.verify_default);
    sprnt(text, sizeof text, "open failure from copy\n in:%s,\n out:%s,", names.source, names.target);
    popup_message(text);
    return CopyOutcome::failed;
  }

  sprnt(text, sizeof text, "Copying %s", shown);
  show_message(text);
  CopyProgress progress{shown, request->group, size, 0, kLookBytes, -1, -1, -1};
  Transfer how = transfer(in, out, &progress);
  if (how == Transfer::done) {
    // A copy that cannot have the source's date and time is not put in place.
    if (!set_file_time(out, file->date, file->time)) how = Transfer::failed;
  }
  if (how == Transfer::done) {
    // A host program may have changed the target's directory while the
    // bytes went across: looked at again, so that putting the copy in place
    // never takes such a change for its own.
    hold_lookups(true);
    file_close(in);
    in = -1;
    if (!file_close(out) || !file_replace(temp, names.target, names.source)) how = Transfer::failed;
    out = -1;
  }
  if (how != Transfer::done) {
    // The new file goes before the user is told; the target is untouched.
    if (in >= 0) file_close(in);
    if (out >= 0) file_close(out);
    file_delete(temp);
    set_verify(fileops.verify_default);
    // "Copying ..." would stand on after the failure: nothing is copying.
    if (how == Transfer::failed) show_message(nullptr);
    return report_stopped(how, shown);
  }

  bool attr_set = true;
  if (request->backup) {
    attr_set = clear_attributes(names.source, DOS_ATTR_ARCHIVE);
  } else if ((file->attr & kSettable) != DOS_ATTR_ARCHIVE) {
    // A new file has its archive bit and no other: only other attributes
    // need setting.
    attr_set = set_attributes(names.target, file->attr);
  }
  set_verify(fileops.verify_default);

  if (drive != 0) {
    uint64_t& free_bytes = tables.drive_table[drive].free_bytes;
    const uint64_t taken = file->size_kb * 1024;
    free_bytes = taken < free_bytes ? free_bytes - taken : 0;
  }
  // A directory that is not in the tables has no total to change.
  if (target.dir_no != 0 && target.dir)
    target.dir->total_bytes += static_cast<int64_t>(size) - static_cast<int64_t>(old_size);
  if (!attr_set) {
    // The bytes are in place; what the attributes were to say is not.
    dos.drive_error = kNoDriveError;
    if (request->backup)
      sprnt(text, sizeof text, " %s copied, but its\n archive bit could not be cleared", shown);
    else
      sprnt(text, sizeof text, " %s copied, but its\n attributes could not be set", shown);
    popup_message(text);
    return CopyOutcome::failed;
  }
  show_message("Copy done");
  return CopyOutcome::copied;
}

}  // namespace

CopyOutcome copy_file(FileRequest* request) {
  if (request->entry->attr & DOS_ATTR_DIR) return CopyOutcome::failed;
  // One copy looks at its directories once, and again after its own changes
  // in them; the next copy looks again (the user may have waited between).
  hold_lookups(true);
  const CopyOutcome result = copy_held(request);
  hold_lookups(false);
  return result;
}

CommandResult copy_entry(FileRequest* request) {
  switch (copy_file(request)) {
    case CopyOutcome::copied:
    case CopyOutcome::kept:
    case CopyOutcome::drive_failed_at_lookup:
      return CMD_DONE;
    case CopyOutcome::cancelled:
      return CMD_CANCELLED;
    case CopyOutcome::drive_failed:
      // The drive error was told with the stopped transfer.
      dos.drive_error = kNoDriveError;
      return CMD_FAILED;
    case CopyOutcome::failed:
      break;
  }
  return CMD_FAILED;
}

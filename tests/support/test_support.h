// Helpers shared by the unit tests: temporary host directories mapped as
// drives, and the headless PC brought up over them.
#pragma once
#include <set>
#include <string>

// A fresh empty host directory under the system's temporary directory,
// removed with its contents when the object goes.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string sub(const std::string& rel) const { return path + "/" + rel; }
};

void write_host_file(const std::string& path, const std::string& content);
// The whole content of a host file ("" when it cannot be read).
std::string read_host_file(const std::string& path);
void make_host_dir(const std::string& path);
// The names in a host directory, without "." and ".." (none when it cannot
// be read).
std::set<std::string> host_entries(const std::string& dir);
// Cuts a host file to size bytes or lengthens it with a hole (NUL bytes the
// file system need not store).
void resize_host_file(const std::string& path, unsigned long long size);

// Sets VELK_DRIVES to drives_spec (for example "C=/srv/dos"), changes the host's
// current directory to start_dir (when not empty), chooses the headless
// backend and maps the drives. Returns platform_init_drives()'s result.
int start_headless_pc(const std::string& drives_spec, const std::string& start_dir = "");

// Every subsystem's state as a fresh program has it. Each fixture calls it
// first, before it brings the PC up and chooses its own settings.
void reset_program_state();

// The headless display as text, its 25 rows each ended by "\n".
std::string screen_text();

// DOS paths as the internal commands use them: the drive a path names,
// its full form, its directory and name parts, wildcards, volume labels.
#pragma once
#include <cstddef>
#include <cstdint>

// Longest DOS path handled (drive, 63 characters of directory, a name).
constexpr size_t kPathMax = 80;

// The drive (0 = A) a path names, the current one when it names none;
// -1 when that drive is not mapped.
int path_drive(const char* path);
// The path with its drive and the drive's current directory in front
// ("C:\DOS\X.TXT"); false when it does not fit or the drive is not mapped.
bool full_path(const char* path, char* out, size_t out_size);
// The directory part with its closing backslash (or "X:" / "X:\") and
// the last component.
void split_path(const char* path, char* dir, size_t dir_size, char* name, size_t name_size);
bool has_wildcards(const char* text);
// dir (as split_path gives it) and a name joined into out; false when the
// whole path does not fit, so that no cut path names another file.
bool path_join(char* out, size_t out_size, const char* dir, const char* name);
// An existing directory (a drive's root included).
bool is_directory(const char* path);
// The volume label of a drive (0 = A) into out[12]; false when none.
bool volume_label(int drive, char out[12]);
// "NAME.EXT" as the 8 + 3 fields of a listing: "NAME    EXT".
void listing_name(const char* name, char out[13]);
// A rename template applied to a name (each "?" keeps the name's
// character there, "*" the rest of the field): "*.BAK" on "A.TXT" is "A.BAK".
void apply_template(const char* name, const char* pattern, char out[13]);
// The name with "*.*" for a directory given without a pattern: the
// pattern a command that acts on files uses for its parameter.
void files_pattern(const char* param, char* out, size_t out_size);

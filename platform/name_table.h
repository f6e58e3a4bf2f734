// The short-name tables of the DOS layer, shared by the file that keeps
// them (names.cpp) and the one that hands them to other programs and
// answers for names that no table reaches (name_exchange.cpp). Not for code
// above platform/.
#pragma once
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace name_table {

constexpr uint32_t kNoName = UINT32_MAX;  // no record for a name read

struct NameRec {
  uint32_t host;  // offset of the host name in the table's characters
  char dos[13];
  bool present;    // seen in the last reading (names of vanished entries stay reserved)
  bool generated;  // a generated name, counted with its stem
};

// Record numbers by key; a slot holds the record number + 1, 0 when empty,
// kGone where a record was taken out.
constexpr uint32_t kGone = UINT32_MAX;
struct RecIndex {
  std::vector<uint32_t> slots;
  size_t filled = 0;  // slots not empty (live or gone)
};

struct DirNames {
  std::vector<char> chars;  // the host names, each ended by a NUL
  std::vector<NameRec> recs;
  RecIndex by_dos;
  RecIndex by_host;
  uint32_t id = 0;  // tells a search that the table it walks is still this one
  bool loaded = false;
  // The directory's modification time at the last reading, and whether it
  // was old enough then that a later change must show in it. While both
  // hold, a name missing from the table is missing from the directory.
  struct timespec mtime = {};
  bool settled = false;
  // Nothing changed through DOS since the last reading: with the directory
  // unchanged, a listing needs no new reading. (After a change of our own
  // a change on the host in the same time step would not show.)
  bool as_read = false;
  // The records of the entries present in byte order of their host names,
  // as the last reading found them, for the listings while the table is as
  // read.
  std::vector<uint32_t> listing;
  bool listing_held = false;
  // How many records with generated names each stem has.
  std::unordered_map<std::string, uint32_t> stems;
  // Records by the hash of their host name folded to upper case, made when
  // first asked for (twins share a key).
  std::unordered_multimap<uint32_t, uint32_t> by_fold;
  bool fold_built = false;
};

uint32_t hash_of(const char* s, bool fold);
const char* host_of(const DirNames& t, uint32_t rec);
// The record of key in the index, or -1.
int find_rec(const DirNames& t, const RecIndex& ix, const char* key);
// A host name added to the table's characters: its offset.
uint32_t add_chars(DirNames& t, const char* name);
// A record for a host name already in t.chars at `host`.
// stem_key, when known, is the stem of a generated name.
uint32_t add_rec(DirNames& t, uint32_t host, const char* dos, bool generated,
                 const char* stem_key = nullptr);
bool same_but_case(const char* a, const char* b);
// Whether dir is known not to have changed since its table was read;
// known, when given, is a stat of dir taken just now.
bool unchanged(const std::string& dir, const DirNames& t, const struct stat* known = nullptr);

}  // namespace name_table

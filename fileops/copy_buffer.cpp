// The copy and view buffer: the I/O buffer behind the file table, extended
// downwards over the table's free tail.
#include "dos/dos_services.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

uint32_t size_io_buffer() {
  uint64_t spare = static_cast<uint64_t>(tables.file_limit - tables.file_end) * sizeof(FileEntry);
  // Never more than the default file table can lend: larger tables make
  // no larger buffer.
  constexpr uint64_t kMostSpare = static_cast<uint64_t>(kFileRecords) * sizeof(FileEntry);
  if (spare > kMostSpare) spare = kMostSpare;
  uint64_t extra = spare / 1024 * 1024;
  // The buffer starts extra bytes before the I/O buffer, which lies 2 bytes
  // behind the table's limit. Take 512 off while that would reach into the
  // record behind the used part: one whole zero record always stays there.
  while (extra != 0 && extra + sizeof(FileEntry) > spare + 2) extra -= 512;
  dos.copy_buffer = tables.io_buffer - extra;
  // The buffer lies over the table's tail: what it leaves there is cleared
  // by reading the whole free part again.
  if (extra) tables.file_zero_from = nullptr;
  dos.copy_buffer_len = static_cast<uint32_t>(4096 + extra);
  tables.io_buffer_len = dos.copy_buffer_len;
  return static_cast<uint32_t>(extra);
}

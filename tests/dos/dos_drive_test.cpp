// Drive information, drive errors, the directory search and the copy/view
// buffer over real temporary drives.
#include <gtest/gtest.h>
#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/drives_fixture.h"
#include "screen/layout.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "support/test_support.h"
#include "fileops/drive_error_report.h"
#include "tables/drives.h"
#include "tables/scan.h"
#include "tables/tables.h"
#include "tables/tables_state.h"
#include "dos/dos_state.h"

namespace {

// Drive C is a temporary directory holding EMPTY (nothing in it) and
// FULL\A.TXT; drive E's host directory is missing, so E is not ready.
class Drives : public ::testing::Test {
 protected:
  TempDir c, e;
  void SetUp() override {
    make_host_dir(c.sub("empty"));
    make_host_dir(c.sub("full"));
    write_host_file(c.sub("full/a.txt"), std::string(1500, 'a'));
    ASSERT_EQ(start_drives("C=" + c.path + ",E=" + e.sub("missing"), c.path), 0);
  }
  void TearDown() override {
    host_clear_faults();
    remove_critical_hook();
  }
};

TEST_F(Drives, ReadingADriveStoresItsFreeSpaceAndCurrentDirectory) {
  ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
  EXPECT_EQ(tables.drive_table[3].drive_no, 3);
  EXPECT_STREQ(tables.drive_table[3].cwd, "C:\\");
  uint64_t free_bytes = 0, total = 0;
  uint32_t cluster = 0;
  ASSERT_EQ(dos_free_space(3, &free_bytes, &cluster, &total), DOS_OK);
  // The same 64-bit figure (another writer on the host may move it a little).
  uint64_t diff = free_bytes > tables.drive_table[3].free_bytes ? free_bytes - tables.drive_table[3].free_bytes
                                                         : tables.drive_table[3].free_bytes - free_bytes;
  EXPECT_LT(diff, uint64_t{64} << 20);
  EXPECT_GT(tables.drive_table[3].free_bytes, 0u);
}

TEST_F(Drives, RereadingADriveReusesItsStringInThePool) {
  ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
  char* place = tables.drive_table[3].cwd;
  char* next = tables.pool_next;
  ASSERT_EQ(dos_chdir("C:\\FULL"), DOS_OK);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
  EXPECT_EQ(tables.pool_next, next);
  EXPECT_EQ(tables.drive_table[3].cwd, place);
  EXPECT_STREQ(tables.drive_table[3].cwd, "C:\\FULL");
  ASSERT_EQ(dos_chdir("C:\\"), DOS_OK);
  ASSERT_EQ(read_drive_info(3), DriveRead::kRead);
  EXPECT_STREQ(tables.drive_table[3].cwd, "C:\\");
}

TEST_F(Drives, AnUnmappedLetterIsInvalidAndLeavesItsRecordAlone) {
  DriveEntry before;
  std::memset(static_cast<void*>(&before), 0x5A, sizeof before);
  std::memcpy(static_cast<void*>(&tables.drive_table[17]), &before, sizeof before);
  EXPECT_EQ(read_drive_info(17), DriveRead::kNoDrive);  // Q:
  EXPECT_EQ(std::memcmp(&tables.drive_table[17], &before, sizeof before), 0);
  EXPECT_EQ(read_drive_info(0), DriveRead::kNoDrive);
  EXPECT_EQ(read_drive_info(27), DriveRead::kNoDrive);
  EXPECT_EQ(headless_keys_left(), 0);
}

TEST_F(Drives, ADriveThatIsNotReadyIsReportedAndCleared) {
  headless_push_pause();          // a popup throws away keys typed before it
  headless_push_key(0x1C, 0x0D);  // closes the popup
  // The reading leaves the error recorded; its caller tells it.
  EXPECT_EQ(read_drive_info(5), DriveRead::kDriveError);
  EXPECT_NE(dos.drive_error, kNoDriveError);
  EXPECT_TRUE(tell_drive_error(5));
  EXPECT_EQ(headless_keys_left(), 0);  // a popup waited for the key
  EXPECT_EQ(dos.drive_error, kNoDriveError);
  EXPECT_FALSE(tell_drive_error(5));
  EXPECT_EQ(tables.drive_table[5].drive_no, 0);
  EXPECT_EQ(tables.drive_table[5].cwd, nullptr);

  // While it waits, the popup names the error and asks for the drive.
  EXPECT_EQ(read_drive_info(5), DriveRead::kDriveError);
  EXPECT_THROW(tell_drive_error(5), KeysExhausted);
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += headless_row(row) + "\n";
  EXPECT_NE(screen.find("  Drive Not Ready "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" Ready drive and retry. "), std::string::npos) << screen;
  dos.drive_error = kNoDriveError;
}

TEST_F(Drives, TheHookRecordsTheCodeThatNamesTheError) {
  // A request on the drive that is not ready: the hook records code 2.
  EXPECT_FALSE(directory_exists("E:\\"));
  EXPECT_EQ(dos.drive_error, CRIT_NOT_READY);
  EXPECT_STREQ(drive_error_name(), "Drive Not Ready");
  struct Case {
    int16_t code;
    const char* name;
  };
  const Case cases[] = {{0, "Write Protected"},
                        {7, "Unformatted Diskette  ?"},
                        {0x0C, "Diskette Error"},
                        {5, "Diskette Error"}};
  for (const Case& k : cases) {
    dos.drive_error = k.code;
    EXPECT_STREQ(drive_error_name(), k.name) << k.code;
  }
  dos.drive_error = kNoDriveError;
}

TEST_F(Drives, ASearchToItsEndMarksTheDirectoryRead) {
  DirEntry full{}, empty{}, missing{};
  full.flags = empty.flags = missing.flags = DIR_UNREAD | DIR_FILTERED;

  ASSERT_EQ(find_first_in(&full, "C:\\FULL\\*.*"), FindOutcome::kFound);
  int names = 0;
  bool saw_file = false;
  do {
    ++names;
    EXPECT_TRUE(full.flags & DIR_UNREAD);
    if (std::strcmp(dos.search_area.name, "A.TXT") == 0) {
      saw_file = true;
      EXPECT_EQ(dos_find_size(&dos.search_area), 1500u);
      EXPECT_EQ(dos.search_area.attr & DOS_ATTR_DIR, 0);
    }
  } while (find_next_in(&full) != FindOutcome::kNone);
  EXPECT_TRUE(saw_file);
  EXPECT_EQ(names, 3);  // ., .. and the file: hidden and directory entries too
  EXPECT_EQ(full.flags, DIR_FILTERED);

  // EMPTY reports only . and ..; a search for a name that is not there ends
  // at once.
  ASSERT_EQ(find_first_in(&empty, "C:\\EMPTY\\*.TXT"), FindOutcome::kNone);
  EXPECT_EQ(empty.flags, DIR_FILTERED);
  ASSERT_EQ(find_first_in(&missing, "C:\\GONE\\*.*"), FindOutcome::kNone);
  EXPECT_EQ(missing.flags, DIR_FILTERED);

  // A drive error recorded earlier and not yet reported does not make a
  // complete search look cut short, and stays recorded for its check.
  DirEntry again{};
  again.flags = DIR_UNREAD;
  dos.drive_error = CRIT_NOT_READY;
  EXPECT_EQ(find_first_in(&again, "C:\\EMPTY\\*.TXT"), FindOutcome::kNone);
  EXPECT_EQ(again.flags, 0);
  EXPECT_EQ(dos.drive_error, CRIT_NOT_READY);
  dos.drive_error = kNoDriveError;
}

TEST_F(Drives, ASearchCutShortByADriveErrorLeavesTheDirectoryUnread) {
  DirEntry dir{};
  dir.flags = DIR_UNREAD;
  // The failed request counts as a hit, so that a lookup's check sees the
  // error, but the search area holds no entry to take.
  EXPECT_EQ(find_first_in(&dir, "E:\\*.*"), FindOutcome::kDeviceFailed);
  EXPECT_FALSE(search_holds_entry());
  EXPECT_NE(dos.drive_error, kNoDriveError);
  EXPECT_EQ(dir.flags, DIR_UNREAD);
  dos.drive_error = kNoDriveError;
}

TEST_F(Drives, PlainFileFunctionsCreateWriteReadRenameDelete) {
  int h = file_create("C:\\NEW.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(file_write(h, "hello", 5), 5);
  EXPECT_TRUE(set_file_time(h, 0x5A21, 0x6000));
  EXPECT_TRUE(file_close(h));
  EXPECT_TRUE(file_rename("C:\\NEW.TXT", "C:\\OLD.TXT"));
  EXPECT_EQ(file_open_read("C:\\NEW.TXT"), -1);
  h = file_open_read("C:\\OLD.TXT");
  ASSERT_GE(h, 0);
  char buf[16] = {};
  EXPECT_EQ(file_read(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "hello");
  uint16_t date = 0, time = 0;
  ASSERT_EQ(dos_get_file_time(h, &date, &time), DOS_OK);
  EXPECT_EQ(date, 0x5A21);
  EXPECT_EQ(time, 0x6000);
  EXPECT_TRUE(file_close(h));
  EXPECT_FALSE(file_close(h));
  EXPECT_TRUE(set_attributes("C:\\OLD.TXT", DOS_ATTR_READONLY));
  uint8_t attr = 0;
  ASSERT_EQ(dos_get_attr("C:\\OLD.TXT", &attr), DOS_OK);
  EXPECT_TRUE(attr & DOS_ATTR_READONLY);
  EXPECT_TRUE(set_attributes("C:\\OLD.TXT", 0));
  EXPECT_TRUE(file_delete("C:\\OLD.TXT"));
  EXPECT_FALSE(file_delete("C:\\OLD.TXT"));
  EXPECT_FALSE(set_attributes("C:\\OLD.TXT", 0));
}

TEST_F(Drives, PlainFileFunctionsGiveMinusOneOnHostFaultsAndRecordDriveErrors) {
  int h = file_create("C:\\FAULT.TXT");
  ASSERT_GE(h, 0);
  // The disk fills after 3 bytes: a short write, then a refusal with no
  // drive error (a full disk is no device error).
  host_fault(HostCall::write, ENOSPC, 3);
  EXPECT_EQ(file_write(h, "hello", 5), 3);
  EXPECT_EQ(file_write(h, "lo", 2), -1);
  EXPECT_EQ(dos.drive_error, kNoDriveError);
  host_clear_faults();
  // Positions are 64-bit: beyond 4 GB and back.
  const int64_t far = (int64_t{5} << 30) + 7;
  EXPECT_EQ(file_seek(h, far, 0), far);
  EXPECT_EQ(file_seek(h, -far, 1), 0);
  EXPECT_EQ(file_seek(h, 0, 2), 3);
  EXPECT_EQ(file_seek(h, -1, 0), -1);
  EXPECT_TRUE(file_close(h));
  EXPECT_EQ(file_seek(h, 0, 0), -1);

  h = file_open_read("C:\\FAULT.TXT");
  ASSERT_GE(h, 0);
  char buf[8] = {};
  host_fault(HostCall::read, EIO, 0);
  EXPECT_EQ(file_read(h, buf, sizeof buf), -1);
  EXPECT_EQ(dos.drive_error, CRIT_GENERAL);  // a read error is a device error
  dos.drive_error = kNoDriveError;
  host_clear_faults();
  EXPECT_EQ(file_read(h, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "hel");
  EXPECT_TRUE(file_close(h));

  host_fault(HostCall::rename, EROFS, 0);
  EXPECT_FALSE(file_rename("C:\\FAULT.TXT", "C:\\MOVED.TXT"));
  EXPECT_EQ(dos.drive_error, CRIT_WRITE_PROTECT);
  dos.drive_error = kNoDriveError;
  host_fault(HostCall::unlink, EROFS, 0);
  EXPECT_FALSE(file_delete("C:\\FAULT.TXT"));
  EXPECT_EQ(dos.drive_error, CRIT_WRITE_PROTECT);
  dos.drive_error = kNoDriveError;
  host_clear_faults();
  EXPECT_TRUE(file_delete("C:\\FAULT.TXT"));
}

TEST_F(Drives, RunningAProgramGivesItsExitCodeOrTheDosError) {
  write_host_file(c.sub("exit5.sh"), "#!/bin/sh\nexit 5\n");
  chmod(c.sub("exit5.sh").c_str(), 0755);
  int code = -1;
  EXPECT_EQ(run_program("C:\\EXIT5.SH", "", &code), DOS_OK);
  EXPECT_EQ(code, 5);
  code = -1;
  EXPECT_EQ(run_program("C:\\NONE.SH", "", &code), DOS_ENOFILE);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(dos.drive_error, kNoDriveError);
  host_fault(HostCall::fork, EAGAIN, 0);
  EXPECT_EQ(run_program("C:\\EXIT5.SH", "", &code), DOS_ENOMEM);
  host_clear_faults();
  EXPECT_EQ(dos.drive_error, kNoDriveError);
  // A program on a drive that is not ready: the hook records it.
  EXPECT_EQ(run_program("E:\\X.SH", "", &code), DOS_EGENERAL);
  EXPECT_EQ(dos.drive_error, CRIT_NOT_READY);
  EXPECT_EQ(code, -1);
  dos.drive_error = kNoDriveError;
}

TEST_F(Drives, VerifyFollowsBitZeroOnly) {
  set_verify(3);
  EXPECT_EQ(dos_get_verify(), 1);
  set_verify(2);
  EXPECT_EQ(dos_get_verify(), 0);
}

TEST(DosState, ResetGivesBackTheInitialValues) {
  std::memset(&dos.search_area, 0x5A, sizeof dos.search_area);
  dos.drive_error = CRIT_NOT_READY;
  std::memset(dos.joined_path, 'X', sizeof dos.joined_path);
  static uint8_t borrowed[16];
  dos.copy_buffer = borrowed;
  dos.copy_buffer_len = sizeof borrowed;
  dos.cur_drive = 4;
  std::memcpy(dos.cur_drive_text, "D:", 3);
  reset_dos_state();
  const DosFindData zero{};
  EXPECT_EQ(std::memcmp(&dos.search_area, &zero, sizeof zero), 0);
  EXPECT_EQ(dos.drive_error, kNoDriveError);
  EXPECT_EQ(dos.joined_path[0], '\0');
  EXPECT_EQ(dos.joined_path[sizeof dos.joined_path - 1], '\0');
  EXPECT_EQ(dos.copy_buffer, nullptr);
  EXPECT_EQ(dos.copy_buffer_len, 0u);
  EXPECT_EQ(dos.cur_drive, 0);
  EXPECT_STREQ(dos.cur_drive_text, " :");
}

TEST(CopyBuffer, BorrowsTheFreeTailButKeepsAWholeZeroRecord) {
  static_assert(sizeof(FileEntry) == 40, "cases below count 40-byte records");
  struct Case {
    int free_records;  // records from the table's end to its limit
    uint32_t extra;
  };
  const Case cases[] = {
      {75, 2048},   // 3000 bytes
      {25, 0},      // 1000 bytes: under 1 KB, the I/O buffer alone
      {128, 4608},  // exactly 5 KB: the whole of it would leave no record
      {26, 512},    // 1040 bytes: 1 KB would leave less than one record
      {kFileRecords, static_cast<uint32_t>(kFileRecords * sizeof(FileEntry) / 1024 * 1024)},
  };
  for (const Case& k : cases) {
    allocate_tables();
    allocate_slots();
    tables.file_end = tables.file_limit - k.free_records;
    EXPECT_EQ(size_io_buffer(), k.extra) << k.free_records;
    EXPECT_EQ(dos.copy_buffer_len, 4096 + k.extra);
    EXPECT_EQ(dos.copy_buffer, tables.io_buffer - k.extra);
    EXPECT_GE(dos.copy_buffer, reinterpret_cast<uint8_t*>(tables.file_end + 1)) << k.free_records;
    EXPECT_LE(dos.copy_buffer + dos.copy_buffer_len, tables.io_buffer + kIoBufferBytes);
  }
}

}  // namespace

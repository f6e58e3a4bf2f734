// Controls of the headless backend, for tests: keys in, screen out, a clock
// that stands still unless set, and the program's exit caught as an
// exception instead of ending the test process. The backend is linked into
// the test programs only, and is the one in use there until a test chooses
// another.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Chooses the headless backend afresh: no keys queued, the clock at its
// start, nothing captured, the BIOS at power-on in video mode 3.
void platform_start_headless();

// Thrown by dos_exit while the headless backend is in use.
struct ProgramExit {
  int code;
};

// Queue a BIOS key pair or the keys that type a text (printable ASCII).
void headless_push_key(uint8_t scan, uint8_t ch);
void headless_push_text(const char* text);
// The keys queued after a pause are typed only when the program waits for a
// key: until then nothing is waiting (for what a program throws away as keys
// typed ahead before it asks).
void headless_push_pause();
// Number of keys still queued.
int headless_keys_left();
// Thrown when the program waits for a key and none is queued.
struct KeysExhausted {};

// The display as text: row r (0-24) as 80 characters (code page 437 bytes),
// and the attribute byte of one cell.
std::string headless_row(int row);
uint8_t headless_attr(int row, int col);
void headless_cursor(int* row, int* col, bool* visible);

// The clock: local date and time that DOS and the BIOS report.
void headless_set_clock(int year, int month, int day, int hour, int minute, int second);
// Advance the tick count by n ticks (the date and time follow).
void headless_advance_ticks(int32_t n);

// The display (25 rows, each ended by "\n") every time the program waited
// for a key since the last call: what a popup showed while it waited.
std::vector<std::string> headless_take_wait_screens();

// What went to DOS standard output since the last call.
std::string headless_take_stdout();

// Video mode the BIOS reports (3 colour by default, 7 monochrome).
void headless_set_video_mode(uint8_t mode);
// Bytes written to the I/O ports, last value per port (0x3D8).
int headless_port_value(uint16_t port);

// The viewer's window on its file: two halves of the copy/view buffer that
// slide over the file half a window at a time, so a file of any size is
// read through a small, fixed amount of memory. Every position here is a
// 64-bit file offset.
#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

// Takes the buffer (size bytes: the window and 5 bytes for the end marks)
// for the file open on handle; nothing is read yet.
void window_attach(int handle, uint8_t* buf, uint32_t size);
// Reads the window from offset (rounded down to a multiple of H); the bytes
// read, or -1 when the read failed (the window then holds nothing).
long window_load(int64_t offset);
// The window moves on by H: the second half becomes the first and the next
// H bytes of the file are read behind it.
void window_slide_forward();
// The window moves back by H; it is then full again and does not hold the
// file's end.
void window_slide_back();
// The file's size now (a seek to its end); -1 when DOS refused.
int64_t window_file_size();
// Reloads the window so that it ends with the file (between H and 2H bytes
// of it when the file is that long).
void window_load_end();
// Makes the window hold [from, to) as far as the file reaches; to - from is
// at most H.
void window_cover(int64_t from, int64_t to);
// The data end: the file offset after the window's last valid byte.
inline int64_t window_data_end() { return viewer.window.offset + viewer.window.length; }
// The byte at pos, which the window holds.
inline uint8_t window_byte(int64_t pos) { return viewer.window.buf[pos - viewer.window.offset]; }
// True when pos lies at or past the file's end as far as the window knows.
inline bool window_past_end(int64_t pos) { return viewer.window.holds_end && pos >= window_data_end(); }

// Sizes the emulated PC fixes: the text display and the command tail.
#pragma once
#include <cstddef>

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kVideoBytes = kScreenRows * kScreenCols * 2;  // char, attr pairs

// DOS holds at most 127 characters of the program's command tail in the
// PSP: a longer command line is cut after the 127th, and words behind the
// cut are lost.
constexpr size_t kCommandTailMax = 127;

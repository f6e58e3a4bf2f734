// BIOS key pairs (scan code, character) of the keys the tests press.
#pragma once
#include <cstdint>

struct BiosKey {
  uint8_t scan, ch;
};
constexpr BiosKey kUp{0x48, 0}, kDown{0x50, 0}, kLeft{0x4B, 0}, kRight{0x4D, 0},
    kHome{0x47, 0}, kEnd{0x4F, 0}, kPgUp{0x49, 0}, kPgDn{0x51, 0}, kIns{0x52, 0}, kDel{0x53, 0},
    kCtrlLeft{0x73, 0}, kCtrlRight{0x74, 0}, kF1{0x3B, 0}, kF2{0x3C, 0}, kF7{0x41, 0},
    kF10{0x44, 0}, kShiftTab{0x0F, 0}, kTab{0x0F, 0x09}, kEnter{0x1C, 0x0D}, kEsc{0x01, 0x1B},
    kBackspace{0x0E, 0x08}, kCtrlC{0x2E, 0x03}, kSpace{0x39, ' '};

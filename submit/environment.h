// Looking a variable up in the program's environment block.
#pragma once
#include <cstddef>

// Copies the value of the entry whose name before "=" is exactly `name`
// (byte for byte) into out, cut to cap - 1 characters. 1 when found, else 0
// (out is then empty).
int find_env(const char* name, char* out, size_t cap);

// The command handler of directories: subdirectory entries and directory
// headers of the list.
#pragma once
#include <cstdint>

#include "screen/layout.h"

// Takes the upper-cased key pressed on a directory item: A (Add on a
// header, Add-1 on a subdirectory entry), I (Include), X (Xclude), N (New,
// add a drive), T (a subdirectory's tag, or on a header the tags of its
// files by pattern), U (untag a subdirectory) and Space (T and on, on a
// subdirectory entry). SlotOutcome::next after Space on a subdirectory
// entry, cancelled when adding a drive was cancelled or refused, stay
// otherwise.
SlotOutcome dir_command(uint8_t key);

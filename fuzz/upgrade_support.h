// The fuzz targets of the upgrade: an adventure written into the scratch
// directory, `zanupd !` run on it in-process, and what it left checked.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "fuzz_support.h"

// The adventure the targets of one file start from: a 1.00 adventure of the
// sizes `zansample adventure` gives by default (4 worlds of 12 objects, 3
// adventurers, 20 texts), its bytes patterned, so that a sample's file fits
// in beside the others.  Made once.
const std::map<std::string, Bytes>& sample_adventure();

// In the emptied scratch directory: writes the files of `others` but `name`
// and then `name` with `bytes` into it, and upgrades them as
// upgrade_and_check() does.
void upgrade_with_file(const char* name, std::span<const uint8_t> bytes,
                       const std::map<std::string, Bytes>& others = sample_adventure());

// Runs `zanupd !` in the current directory (the scratch directory, holding
// the adventure) and checks what it did:
// - a run that refuses (status 1), or ends early with status 0, changes no
//   file;
// - a run that upgrades leaves PARAMS.DTA at version 1.30 and of at least one
//   record, WORLD.IDX as it was, every world object file and PLAYERS.DTA of
//   the size it had, a TEXT.DTA of 1.00 widened to 16 lines a record, and no
//   temporary file;
// - no run ends with status 255 (the stamp's failed write) or another status.
void upgrade_and_check();

// Small adventures built in memory for the upgrader's tests, with what a
// correct upgrade makes of them written out by hand.  Every offset and size
// is the format's own, written out here: nothing comes from the upgrader.
#pragma once

#include <string>

#include "e2e.h"

namespace fixture {

using e2e::Bytes;
using e2e::Snapshot;

// An ObjectRecord whose opaque bytes all come from `seed`, so that any
// stray change shows.
Bytes object(uint8_t type_code, uint8_t kind, uint8_t in_use, uint8_t seed);
// A CountHeader of `count` followed by `body`.
Bytes counted(int32_t count, const Bytes& body = {});
// A PARAMS.DTA of `version`, its other bytes a pattern.
Bytes params(int32_t version);
// The PARAMS.DTA of an adventure that had none: 1.30 and the kit's ten values.
Bytes default_params();
// A WORLD.IDX of worlds with these object counts.
Bytes world_index(const std::vector<int16_t>& object_counts);
// A TEXT.DTA of `count` 4-line records of pattern bytes.
Bytes old_text(int32_t count);
// The same records widened to 16 lines, 12 blank lines added to each.
Bytes widened_text(int32_t count);

// The classic test adventure of `version` (100: no PARAMS.DTA, 4-line
// texts): four worlds (5 objects; none; 2 objects whose file is missing;
// 3 objects) and two adventurers, every special type code and slot state.
Snapshot classic(int version);
// What the upgrade of classic(version) leaves behind.
Snapshot classic_upgraded(int version);
// The output of `zanupd !` on classic(version).
std::string classic_output(int version);

// What the upgrade to 1.30 makes of any adventure's files, by the rules of
// the format (for one without PARAMS.DTA: of 1.00).
Snapshot upgraded_by_hand(Snapshot files);

std::string banner();
std::string warning();

void write_all(const std::string& dir, const Snapshot& files);

}  // namespace fixture

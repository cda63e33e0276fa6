/*
 * Builds sample adventures in memory as maps from file name to bytes, together with the files and
 * console text expected once they are upgraded. The expected state comes by two separate routes:
 * small tables of before and after values feed both forms of the fixed sample, while a second set
 * of functions applies the conversion rules to whatever snapshot it is given. Both rest on the
 * same byte-level helpers and layout constants, so a wrong constant affects both. The filler bytes
 * are deterministic patterns, which lets a test compare whole files and notice a byte that moved
 * or changed.
 */
#include "fixture.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace fixture {

namespace {

// The layouts as the formats fix them, written out here rather than taken
// from the upgrader, so that a wrong offset or size there shows.
constexpr size_t COUNT_SIZE = 4;             // CountHeader: 32-bit count
constexpr size_t PARAMS_SIZE = 510;          // version: 32 bits at 0
constexpr size_t LINE_SIZE = 61;             // 60 characters and a zero
constexpr size_t OLD_TEXT_SIZE = 4 * 61;     // 244
constexpr size_t OBJECT_SIZE = 39;
constexpr size_t TYPE_CODE_AT = 20;
constexpr size_t IN_USE_AT = 25;
constexpr size_t KIND_AT = 28;
constexpr size_t STATISTICS_SIZE = 86;       // then 6 slots, 16 entries
constexpr size_t PLAYER_SIZE = 944;
// Each slot is one 39-byte object, so slot s starts at 86 + 39 x s. The last starts at 281 and
// ends at 320, where the inventory entries begin, and 320 + 16 x 39 = 944 closes the record.
constexpr size_t SLOT_AT[6] = {86, 125, 164, 203, 242, 281};
constexpr size_t ENTRY_AT = 320;             // + 39 x entry
constexpr size_t WORLD_INDEX_SIZE = 334;
constexpr size_t OBJECT_COUNT_AT = 136;      // 16-bit signed

// A blank line (60 spaces and the zero) as TEXT.DTA stores it: every byte
// XORed with 96h, the scramble byte of a 61-byte buffer.
Bytes stored_blank_line() {
  // A space is stored as 20h ^ 96h = B6h. The closing zero becomes 96h itself, which is why the
  // last byte is set apart.
  Bytes line(LINE_SIZE, 0x20 ^ 0x96);
  line.back() = 0x96;
  return line;
}

void put_u16(Bytes& to, size_t at, uint16_t value) {
  to[at] = static_cast<uint8_t>(value);
  to[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Lowest byte first, whatever the host's byte order. Callers cast signed values to unsigned
// beforehand, so -5 is stored as FB FF FF FF.
void put_u32(Bytes& to, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) to[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int32_t get_s32(const Bytes& from, size_t at) {
  uint32_t value = 0;
  // Each byte is widened to unsigned before the shift, so a high byte of 80h or more is not
  // shifted into the sign of an int.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(from[at + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

int16_t get_s16(const Bytes& from, size_t at) {
  // The cast back to 16 bits restores the sign: FE FF gives FFFEh, which is -2.
  return static_cast<int16_t>(from[at] | from[at + 1] << 8);
}

std::string world_file_name(size_t world) {
  char name[32];
  std::snprintf(name, sizeof name, "WORLDO.%03zu", world);
  return name;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The count goes into WORLD.IDX and the type codes into the world's own file, so for a world with
// a file object_count must equal the length of both lists. Object files carry no count of their
// own.
struct World {
  int16_t object_count;
  bool has_file;
  std::vector<uint8_t> types;
  std::vector<uint8_t> kinds_after;
};
// World 1 has no objects, and world 2 counts two objects but has no file. Type 24 in world 0 gets
// kind 0 yet keeps its type code; only inventory entries have 24 turned into 128.
const std::vector<World> WORLDS = {
    {5, true, {5, 21, 24, 200, 128}, {5, 20, 0, 0, 0}},
    {0, false, {}, {}},
    {2, false, {1, 2}, {}},
    {3, true, {0, 19, 22}, {0, 19, 20}},
};

// Inventory type codes, and what 1.30 makes of them.
const std::vector<uint8_t> INVENTORY_TYPES = {24, 5, 21, 0, 128, 24, 23, 200,
                                              1,  2, 3,  20, 22, 19, 24, 7};
const std::vector<uint8_t> INVENTORY_TYPES_AFTER = {128, 5, 21, 0, 128, 128, 23, 200,
                                                    1,   2, 3,  20, 22, 19, 128, 7};
// This table and the two above are read with the same index, so an entry added or moved in one
// must be added or moved in all three.
const std::vector<uint8_t> INVENTORY_KINDS_AFTER = {0, 5, 20, 0, 0, 0,  0,  0,
                                                    1, 2, 3,  20, 20, 19, 0, 7};
// Slots weapon, shield, armor, staff, ring, amulet.
const std::vector<std::vector<uint8_t>> SLOTS_IN_USE = {{1, 0, 1, 1, 0, 1}, {0, 2, 0, 0, 255, 0}};
// Same order as the slots. upgraded_players spells these values out again, so a change here is
// needed there too.
const std::vector<uint8_t> SLOT_KINDS_AFTER = {1, 4, 3, 9, 6, 5};
// Lies outside the kinds an upgrade yields (0 to 20), so a kind byte that was not rewritten stands
// out. Unoccupied slots are expected to keep it.
constexpr uint8_t STALE_KIND = 77;

// Only records 0 and 1 exist, since SLOTS_IN_USE has two rows. Both forms of a record use the same
// seeds, so they differ only in kind bytes and in inventory type codes of 24.
Bytes player(int record, bool upgraded) {
  Bytes bytes;
  for (size_t i = 0; i < STATISTICS_SIZE; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + static_cast<size_t>(record)));
  for (size_t slot = 0; slot < 6; ++slot) {
    const uint8_t in_use = SLOTS_IN_USE[record][slot];
    // Any nonzero value counts as occupied, which the 2 and the 255 in the second row exercise.
    const uint8_t kind = upgraded && in_use ? SLOT_KINDS_AFTER[slot] : STALE_KIND;
    append(bytes, object(static_cast<uint8_t>(30 + slot), kind, in_use,
                         static_cast<uint8_t>(record * 40 + slot)));
  }
  for (size_t i = 0; i < 16; ++i) {
    // Rotates the tables by three entries per record: record 1 starts at index 3 and wraps to
    // index 0 at i = 13. The same type code thus sits at a different offset in each record.
    const size_t at = (i + 3 * record) % 16;
    const uint8_t type = upgraded ? INVENTORY_TYPES_AFTER[at] : INVENTORY_TYPES[at];
    const uint8_t kind = upgraded ? INVENTORY_KINDS_AFTER[at] : STALE_KIND;
    append(bytes, object(type, kind, static_cast<uint8_t>(i & 1),
                         static_cast<uint8_t>(record * 40 + 10 + i)));
  }
  if (bytes.size() != PLAYER_SIZE) throw std::logic_error("a statistics record of the wrong size");
  return bytes;
}

Bytes players(bool upgraded) {
  Bytes body;
  for (int r = 0; r < 2; ++r) append(body, player(r, upgraded));
  return counted(2, body);
}

Bytes world_file(const World& world, bool upgraded) {
  Bytes bytes;
  for (size_t n = 0; n < world.types.size(); ++n) {
    const uint8_t kind = upgraded ? world.kinds_after[n] : STALE_KIND;
    append(bytes, object(world.types[n], kind, static_cast<uint8_t>(n % 2),
                         static_cast<uint8_t>(100 + n)));
  }
  return bytes;
}

Snapshot adventure_files(int version, bool upgraded) {
  Snapshot files;
  // A 1.00 adventure has no PARAMS.DTA; the upgrade creates it with the defaults. For other
  // versions the upgrade keeps the contents and changes just the version.
  if (version != 100 || upgraded) {
    files["PARAMS.DTA"] = version == 100 ? default_params() : params(upgraded ? 130 : version);
  }
  // The 4-line layout appears only in a 1.00 adventure before its upgrade.
  files["TEXT.DTA"] = version == 100 && !upgraded ? old_text(2) : widened_text(2);
  std::vector<int16_t> counts;
  for (const auto& w : WORLDS) counts.push_back(w.object_count);
  files["WORLD.IDX"] = world_index(counts);
  for (size_t k = 0; k < WORLDS.size(); ++k) {
    if (WORLDS[k].has_file) files[world_file_name(k)] = world_file(WORLDS[k], upgraded);
  }
  files["PLAYERS.DTA"] = players(upgraded);
  return files;
}

std::string format_version(int version) {
  char text[16];
  // The two-digit field keeps the zeros: 100 gives "1.00" and 115 gives "1.15".
  std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
  return text;
}

}  // namespace

Bytes object(uint8_t type_code, uint8_t kind, uint8_t in_use, uint8_t seed) {
  Bytes bytes(OBJECT_SIZE);
  // The pattern fills the whole record first; the three meaningful bytes must be set afterwards or
  // it would overwrite them. Sums wrap at 256.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 3 + 1);
  bytes[TYPE_CODE_AT] = type_code;
  bytes[KIND_AT] = kind;
  bytes[IN_USE_AT] = in_use;
  return bytes;
}

// The count is not checked against the body, so a test can ask for a file that claims 40000
// records and holds none.
Bytes counted(int32_t count, const Bytes& body) {
  Bytes bytes(COUNT_SIZE);
  put_u32(bytes, 0, static_cast<uint32_t>(count));
  append(bytes, body);
  return bytes;
}

Bytes params(int32_t version) {
  Bytes bytes(PARAMS_SIZE);
  for (size_t i = 4; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  put_u32(bytes, 0, static_cast<uint32_t>(version));
  return bytes;
}

Bytes default_params() {
  Bytes bytes(PARAMS_SIZE, 0);
  const uint8_t head[] = {130, 0, 0, 0, 12, 0, 30, 0, 24, 0, 60, 0, 10, 0, 253, 0, 7, 0, 20, 0, 7, 0, 18, 0};
  std::copy(std::begin(head), std::end(head), bytes.begin());
  return bytes;
}

Bytes world_index(const std::vector<int16_t>& object_counts) {
  Bytes body;
  for (size_t k = 0; k < object_counts.size(); ++k) {
    Bytes record(WORLD_INDEX_SIZE);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(k + i);
    // Must follow the fill, which also covers the count's two bytes. Negative counts keep their
    // bit pattern, so invalid indexes can be built as well.
    put_u16(record, OBJECT_COUNT_AT, static_cast<uint16_t>(object_counts[k]));
    append(body, record);
  }
  return counted(static_cast<int32_t>(object_counts.size()), body);
}

Bytes old_text(int32_t count) {
  Bytes body;
  for (int32_t j = 0; j < count; ++j) {
    // Arbitrary bytes rather than scrambled text: widening copies the old lines as stored, so
    // their meaning does not matter. Record 1 starts at 50, which tells it from record 0.
    for (size_t i = 0; i < OLD_TEXT_SIZE; ++i) body.push_back(static_cast<uint8_t>(static_cast<size_t>(j) * 50 + i));
  }
  return counted(count, body);
}

Bytes widened_text(int32_t count) {
  const Bytes old = old_text(count);
  Bytes body;
  for (int32_t j = 0; j < count; ++j) {
    auto from = old.begin() + static_cast<long>(COUNT_SIZE + static_cast<size_t>(j) * OLD_TEXT_SIZE);
    body.insert(body.end(), from, from + OLD_TEXT_SIZE);
    // Twelve blank lines follow the four old ones: 244 + 12 x 61 = 976 bytes a record.
    for (int line = 4; line < 16; ++line) append(body, stored_blank_line());
  }
  return counted(count, body);
}

// The 1.30 rules, restated from the format: a kind from its type code
// (0 to 19 stay, the signs 20 to 22 are 20, everything else food), each
// occupied slot the kind of the slot, inventory type code 24 becoming 128.
namespace {

uint8_t folded_kind(uint8_t type_code) {
  if (type_code < 20) return type_code;
  return type_code <= 22 ? 20 : 0;
}

Bytes upgraded_players(Bytes file) {
  const uint8_t slot_kinds[6] = {1, 4, 3, 9, 6, 5};
  const int32_t count = get_s32(file, 0);
  for (int32_t r = 0; r < count; ++r) {
    const size_t player = COUNT_SIZE + static_cast<size_t>(r) * PLAYER_SIZE;
    for (size_t s = 0; s < 6; ++s) {
      const size_t at = player + SLOT_AT[s];
      if (file[at + IN_USE_AT] != 0) file[at + KIND_AT] = slot_kinds[s];
    }
    for (size_t i = 0; i < 16; ++i) {
      const size_t at = player + ENTRY_AT + OBJECT_SIZE * i;
      // The order of these two steps does not affect the kind, as 24 and 128 both fold to 0.
      if (file[at + TYPE_CODE_AT] == 24) file[at + TYPE_CODE_AT] = 128;
      file[at + KIND_AT] = folded_kind(file[at + TYPE_CODE_AT]);
    }
  }
  return file;
}

// Takes a file in the 4-line layout with at least as many records as its count says. Bytes after
// the counted records are not copied.
Bytes widened(const Bytes& old) {
  const int32_t count = get_s32(old, 0);
  Bytes text(old.begin(), old.begin() + COUNT_SIZE);
  for (int32_t j = 0; j < count; ++j) {
    auto from = old.begin() + static_cast<long>(COUNT_SIZE + static_cast<size_t>(j) * OLD_TEXT_SIZE);
    text.insert(text.end(), from, from + OLD_TEXT_SIZE);
    for (int line = 4; line < 16; ++line) append(text, stored_blank_line());
  }
  return text;
}

}  // namespace

// Applies the upgrade to a copy of the snapshot. WORLD.IDX must be present, and so must the object
// file of each world with a positive count, because both are looked up with at.
Snapshot upgraded_by_hand(Snapshot files) {
  // A missing PARAMS.DTA marks a 1.00 adventure, so its texts are taken to be in the 4-line
  // layout.
  if (!files.count("PARAMS.DTA")) {
    if (files.count("TEXT.DTA")) files["TEXT.DTA"] = widened(files.at("TEXT.DTA"));
    files["PARAMS.DTA"] = default_params();
  } else {
    put_u32(files["PARAMS.DTA"], 0, 130);
  }
  const Bytes& index = files.at("WORLD.IDX");
  for (int32_t k = 0; k < get_s32(index, 0); ++k) {
    const int16_t objects = get_s16(index, COUNT_SIZE + static_cast<size_t>(k) * WORLD_INDEX_SIZE + OBJECT_COUNT_AT);
    // Also keeps a negative count from turning into a huge size in the loop bound below.
    if (objects <= 0) continue;
    Bytes& world = files.at(world_file_name(static_cast<size_t>(k)));
    // Stops after the counted objects, so 3 objects cover bytes 0 to 116 and anything behind them
    // stays as it was.
    for (size_t at = 0; at < static_cast<size_t>(objects) * OBJECT_SIZE; at += OBJECT_SIZE) {
      world[at + KIND_AT] = folded_kind(world[at + TYPE_CODE_AT]);
    }
  }
  if (files.count("PLAYERS.DTA")) files["PLAYERS.DTA"] = upgraded_players(files.at("PLAYERS.DTA"));
  return files;
}

Snapshot classic(int version) { return adventure_files(version, false); }
Snapshot classic_upgraded(int version) { return adventure_files(version, true); }

// Tests cut this off the front of classic_output by its length, so that text must begin with
// exactly this one.
std::string banner() {
  return "ZANUPD - Adventure data upgrader.  (c) The makers of ZANTHAR\n"
         "ZANTHAR Version 1.30\n\n";
}

std::string warning() {
  return "WARNING: THIS PROGRAM WILL OVERWRITE THE ADVENTURE ON THE CURRENT\n"
         "         DIRECTORY.  YOU SHOULD MAKE A BACKUP COPY BEFORE YOU RUN\n"
         "         IT.  AFTER YOU HAVE MADE A BACKUP COPY, TYPE:\n\n"
         "         ZANUPD !\n\n";
}

// The object and record lines are written out for WORLDS and the two statistics records, and must
// change along with them. World 2 has no line, since it has objects but no file.
std::string classic_output(int version) {
  const std::string from = format_version(version);
  std::string out = banner();
  if (version < 101) {
    out += "Converting files from Version " + from + " to 1.01\n";
    out += "File TEXT.DTA updated to 16 lines of text!\n";
  }
  // Names the starting version again even after the step to 1.01, so a 1.00 adventure reports
  // "1.00 to 1.30" here.
  out += "Converting files from Version " + from + " to 1.30\n";
  out += "\nWARNING: Graphics files (VQBLOCKS.xxx and VQOBJECT.xxx) will not be"
         "\n         converted.  Use the new graphics files provided with this"
         "\n         version, or run ZANHDR.EXE to fix the graphics files.\n\n";
  out += "Converting world object files\n";
  out += "Update World   0, Object   0\rUpdate World   0, Object   1\r"
         "Update World   0, Object   2\rUpdate World   0, Object   3\r"
         "Update World   0, Object   4\rWorld   0 with   5 objects is now current\n";
  out += "World   1 has no objects\n";
  out += "Update World   3, Object   0\rUpdate World   3, Object   1\r"
         "Update World   3, Object   2\rWorld   3 with   3 objects is now current\n";
  out += "Converting file PLAYERS.DTA\n";
  // Progress lines end in a carriage return and overwrite one another; the spaces after the last
  // message blank out the rest of the longer line before it.
  out += "Updating statistics record 0\rUpdating statistics record 1\r"
         "Updated statistics file.               \n";
  return out;
}

void write_all(const std::string& dir, const Snapshot& files) {
  for (const auto& [name, bytes] : files) e2e::write_file(dir + "/" + name, bytes);
}

}  // namespace fixture

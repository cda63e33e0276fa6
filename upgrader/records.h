// The adventure data files: names, record layouts and codes.
//
// Every record is a byte array; each field is reached through its named
// offset and the little-endian helpers of platform/bytes.h.  The upgrader,
// the sample generator, the tests and the benchmarks all use this header,
// so each format is defined exactly once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/bytes/bytes.h"

namespace adventure {

// ---- File names (plain names in the adventure's directory) --------------------
inline constexpr const char PARAMS_FILE[] = "PARAMS.DTA";
inline constexpr const char TEXT_FILE[] = "TEXT.DTA";
inline constexpr const char PLAYERS_FILE[] = "PLAYERS.DTA";
inline constexpr const char WORLD_INDEX_FILE[] = "WORLD.IDX";
inline constexpr const char WORLD_OBJECT_FILE_FORMAT[] = "WORLDO.%03d";  // of the world number
inline constexpr const char TEMP_FILE[] = "TEMP$$$$.$$$";

// ---- Format versions (major * 100 + minor) -------------------------------------
inline constexpr int16_t VERSION_100 = 100;
inline constexpr int16_t TEXT_VERSION = 101;     // 16 lines of text per record from here on
inline constexpr int16_t CURRENT_VERSION = 130;

// Limits of the format: record numbers are 16-bit, world numbers have three
// digits in the object file's name.
inline constexpr int32_t MAX_RECORDS = 32767;
inline constexpr int32_t MAX_WORLDS = 1000;

// ---- CountHeader: at the start of TEXT.DTA, PLAYERS.DTA and WORLD.IDX ----------
struct CountHeader {
  static constexpr size_t size = 4;
  static constexpr size_t count = 0;  // 32-bit signed: records that follow (0 or below: none)
  using Bytes = std::array<uint8_t, size>;
};

// ---- ParamsRecord: the whole of PARAMS.DTA --------------------------------------
struct ParamsRecord {
  static constexpr size_t size = 510;
  static constexpr size_t version = 0;  // 32-bit signed format version
  static constexpr size_t values = 4;   // the adventure's parameters, opaque here
  using Bytes = std::array<uint8_t, size>;
};

// The parameters of an adventure that has no PARAMS.DTA: version 1.30, ten
// 16-bit values, the rest zero.
inline constexpr std::array<int16_t, 10> DEFAULT_PARAM_VALUES = {12, 30, 24, 60, 10,
                                                                 253, 7, 20, 7, 18};
inline constexpr ParamsRecord::Bytes make_default_params() {
  ParamsRecord::Bytes record{};
  record[ParamsRecord::version] = static_cast<uint8_t>(CURRENT_VERSION);
  for (size_t i = 0; i < DEFAULT_PARAM_VALUES.size(); ++i) {
    const auto v = static_cast<uint16_t>(DEFAULT_PARAM_VALUES[i]);
    record[ParamsRecord::values + 2 * i] = static_cast<uint8_t>(v);
    record[ParamsRecord::values + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return record;
}
inline constexpr ParamsRecord::Bytes default_params = make_default_params();

// ---- Text: TextLine, OldTextRecord (1.00), TextRecord (1.01 and later) ---------
struct TextLine {
  static constexpr size_t size = 61;       // stored scrambled as a whole, count 61
  static constexpr size_t text_size = 60;  // then a zero byte
};
struct OldTextRecord {
  static constexpr size_t lines = 4;
  static constexpr size_t size = lines * TextLine::size;  // 244
  using Bytes = std::array<uint8_t, size>;
};
struct TextRecord {
  static constexpr size_t lines = 16;
  static constexpr size_t size = lines * TextLine::size;  // 976
  using Bytes = std::array<uint8_t, size>;
};

// ---- ObjectRecord: one object of a world or carried by an adventurer -----------
struct ObjectRecord {
  static constexpr size_t size = 39;
  static constexpr size_t name = 0;        // 20 bytes, opaque here
  static constexpr size_t name_size = 20;
  static constexpr size_t type_code = 20;  // 8-bit unsigned
  static constexpr size_t in_use = 25;     // 8 bits, non-zero: an equipment slot is occupied
  static constexpr size_t kind = 28;       // 8-bit unsigned kind code
  using Bytes = std::array<uint8_t, size>;
};

// Kind codes.
inline constexpr uint8_t KIND_FOOD = 0;
inline constexpr uint8_t KIND_WEAPON = 1;
inline constexpr uint8_t KIND_ARMOR = 3;
inline constexpr uint8_t KIND_SHIELD = 4;
inline constexpr uint8_t KIND_AMULET = 5;
inline constexpr uint8_t KIND_RING = 6;
inline constexpr uint8_t KIND_STAFF = 9;
inline constexpr uint8_t KIND_SIGN = 20;

// Type codes the fold of kinds and the inventory conversion single out.
inline constexpr int16_t FIRST_SIGN_TYPE = 20;
inline constexpr int16_t LAST_SIGN_TYPE = 22;
inline constexpr uint8_t OLD_INVENTORY_TYPE = 24;   // an inventory type code before 1.30
inline constexpr uint8_t NEW_INVENTORY_TYPE = 128;  // what 1.30 has in its place

// ---- PlayerRecord: one adventurer's statistics in PLAYERS.DTA ------------------
struct PlayerRecord {
  static constexpr size_t size = 944;
  static constexpr size_t statistics = 0;  // 86 bytes, opaque here
  static constexpr size_t statistics_size = 86;
  static constexpr size_t equipment = 86;  // 6 ObjectRecords, one per slot
  static constexpr size_t equipment_slots = 6;
  static constexpr size_t inventory = 320;  // 16 ObjectRecords
  static constexpr size_t inventory_entries = 16;
  static constexpr size_t slot(size_t i) { return equipment + ObjectRecord::size * i; }
  static constexpr size_t entry(size_t i) { return inventory + ObjectRecord::size * i; }
  using Bytes = std::array<uint8_t, size>;
};
static_assert(PlayerRecord::slot(PlayerRecord::equipment_slots) == PlayerRecord::inventory);
static_assert(PlayerRecord::entry(PlayerRecord::inventory_entries) == PlayerRecord::size);

// Equipment slots in file order: weapon, shield, armor, staff, ring, amulet,
// and the kind each one gives the object it holds.
inline constexpr std::array<uint8_t, PlayerRecord::equipment_slots> SLOT_KINDS = {
    KIND_WEAPON, KIND_SHIELD, KIND_ARMOR, KIND_STAFF, KIND_RING, KIND_AMULET};

// ---- WorldIndexRecord: one world of WORLD.IDX ----------------------------------
struct WorldIndexRecord {
  static constexpr size_t size = 334;
  static constexpr size_t name = 0;  // 136 bytes, opaque here
  static constexpr size_t name_size = 136;
  static constexpr size_t object_count = 136;  // 16-bit signed
  using Bytes = std::array<uint8_t, size>;
};

// The name of world k's object file: "WORLDO.007" for world 7.
struct WorldObjectName {
  char text[24];
  const char* c_str() const { return text; }
};
inline WorldObjectName world_object_name(int32_t world) {
  WorldObjectName name{};
  std::snprintf(name.text, sizeof name.text, WORLD_OBJECT_FILE_FORMAT, static_cast<int>(world));
  return name;
}

// Byte counts of a file of `count` records of `record_size` behind an
// optional header; a count of 0 or below means no record.
inline constexpr int64_t file_size_for(int64_t count, size_t record_size, size_t header = 0) {
  return static_cast<int64_t>(header) +
         (count > 0 ? count * static_cast<int64_t>(record_size) : 0);
}

}  // namespace adventure

#include "fixture.h"

#include <cstdio>

#include "conlib/conlib.h"
#include "upgrader/records.h"

using namespace adventure;

namespace fixture {

namespace {

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

struct World {
  int16_t object_count;
  bool has_file;
  std::vector<uint8_t> types;
  std::vector<uint8_t> kinds_after;
};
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
const std::vector<uint8_t> INVENTORY_KINDS_AFTER = {0, 5, 20, 0, 0, 0,  0,  0,
                                                    1, 2, 3,  20, 20, 19, 0, 7};
// Slots weapon, shield, armor, staff, ring, amulet.
const std::vector<std::vector<uint8_t>> SLOTS_IN_USE = {{1, 0, 1, 1, 0, 1}, {0, 2, 0, 0, 255, 0}};
const std::vector<uint8_t> SLOT_KINDS_AFTER = {1, 4, 3, 9, 6, 5};
constexpr uint8_t STALE_KIND = 77;

Bytes player(int record, bool upgraded) {
  Bytes bytes;
  for (int i = 0; i < 86; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + record));
  for (size_t slot = 0; slot < 6; ++slot) {
    const uint8_t in_use = SLOTS_IN_USE[record][slot];
    const uint8_t kind = upgraded && in_use ? SLOT_KINDS_AFTER[slot] : STALE_KIND;
    append(bytes, object(static_cast<uint8_t>(30 + slot), kind, in_use,
                         static_cast<uint8_t>(record * 40 + slot)));
  }
  for (size_t i = 0; i < 16; ++i) {
    const size_t at = (i + 3 * record) % 16;
    const uint8_t type = upgraded ? INVENTORY_TYPES_AFTER[at] : INVENTORY_TYPES[at];
    const uint8_t kind = upgraded ? INVENTORY_KINDS_AFTER[at] : STALE_KIND;
    append(bytes, object(type, kind, static_cast<uint8_t>(i & 1),
                         static_cast<uint8_t>(record * 40 + 10 + i)));
  }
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
  if (version != 100 || upgraded) {
    files[PARAMS_FILE] = version == 100 ? Bytes(default_params.begin(), default_params.end())
                                        : params(upgraded ? 130 : version);
  }
  files[TEXT_FILE] = version == 100 && !upgraded ? old_text(2) : widened_text(2);
  std::vector<int16_t> counts;
  for (const auto& w : WORLDS) counts.push_back(w.object_count);
  files[WORLD_INDEX_FILE] = world_index(counts);
  for (size_t k = 0; k < WORLDS.size(); ++k) {
    if (WORLDS[k].has_file) {
      files[world_object_name(static_cast<int32_t>(k)).c_str()] = world_file(WORLDS[k], upgraded);
    }
  }
  files[PLAYERS_FILE] = players(upgraded);
  return files;
}

std::string format_version(int version) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
  return text;
}

}  // namespace

Bytes object(uint8_t type_code, uint8_t kind, uint8_t in_use, uint8_t seed) {
  Bytes bytes(ObjectRecord::size);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 3 + 1);
  bytes[ObjectRecord::type_code] = type_code;
  bytes[ObjectRecord::kind] = kind;
  bytes[ObjectRecord::in_use] = in_use;
  return bytes;
}

Bytes counted(int32_t count, const Bytes& body) {
  Bytes bytes(4);
  bytes::put_s32le(bytes, 0, count);
  append(bytes, body);
  return bytes;
}

Bytes params(int32_t version) {
  Bytes bytes(ParamsRecord::size);
  for (size_t i = 4; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  bytes::put_s32le(bytes, 0, version);
  return bytes;
}

Bytes world_index(const std::vector<int16_t>& object_counts) {
  Bytes body;
  for (size_t k = 0; k < object_counts.size(); ++k) {
    Bytes record(WorldIndexRecord::size);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(k + i);
    bytes::put_s16le(record, WorldIndexRecord::object_count, object_counts[k]);
    append(body, record);
  }
  return counted(static_cast<int32_t>(object_counts.size()), body);
}

Bytes old_text(int32_t count) {
  Bytes body;
  for (int32_t j = 0; j < count; ++j) {
    for (size_t i = 0; i < OldTextRecord::size; ++i) body.push_back(static_cast<uint8_t>(j * 50 + i));
  }
  return counted(count, body);
}

Bytes widened_text(int32_t count) {
  Bytes blank(TextLine::size, ' ');
  blank.back() = 0;
  scramble_buffer(blank, 61);
  const Bytes old = old_text(count);
  Bytes body;
  for (int32_t j = 0; j < count; ++j) {
    auto from = old.begin() + 4 + j * static_cast<long>(OldTextRecord::size);
    body.insert(body.end(), from, from + OldTextRecord::size);
    for (int line = 4; line < 16; ++line) append(body, blank);
  }
  return counted(count, body);
}

Snapshot classic(int version) { return adventure_files(version, false); }
Snapshot classic_upgraded(int version) { return adventure_files(version, true); }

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

std::string classic_output(int version) {
  const std::string from = format_version(version);
  std::string out = banner();
  if (version < 101) {
    out += "Converting files from Version " + from + " to 1.01\n";
    out += "File TEXT.DTA updated to 16 lines of text!\n";
  }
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
  out += "Updating statistics record 0\rUpdating statistics record 1\r"
         "Updated statistics file.               \n";
  return out;
}

void write_all(const std::string& dir, const Snapshot& files) {
  for (const auto& [name, bytes] : files) e2e::write_file(dir + "/" + name, bytes);
}

}  // namespace fixture

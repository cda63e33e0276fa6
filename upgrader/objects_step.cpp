// The world objects and statistics upgrade to 1.30: every object's kind
// derived from its type code, and the adventurers' inventories and
// equipment brought to the 1.30 codes.
#include <cstdio>

#include "upgrader/file_steps.h"

using namespace adventure;

// Type codes below 20 already are their own kind, 20 to 22 share the sign kind 20, and everything
// above 22 becomes food, kind 0. So 5 stays 5, 21 gives 20 and 128 gives 0. For a type code from 0
// to 255 the result lies between 0 and 20, which is why set_kind_from_type can narrow it to a
// byte.
int16_t fold_object_kind(int16_t type_code) {
  if (type_code >= FIRST_SIGN_TYPE && type_code <= LAST_SIGN_TYPE) return KIND_SIGN;
  if (type_code > LAST_SIGN_TYPE) return KIND_FOOD;
  return type_code;
}

namespace {

// Serves world objects and inventory entries alike. The type code is only read, so a second run
// over an object derives the same kind again.
void set_kind_from_type(std::span<uint8_t> object) {
  const int16_t kind = fold_object_kind(bytes::get_u8(object, ObjectRecord::type_code));
  bytes::put_u8(object, ObjectRecord::kind, static_cast<uint8_t>(kind));
}

// One world's object file, through the safe replace.  `in` is open, on the
// file of that name in the directory, `path`.
StepResult convert_object_file(InputFile& in, const char* name, const std::string& path,
                               int16_t world, int16_t object_count) {
  // Comes before the temporary file is created, so a world refused here ends with no replacement
  // begun.
  if (!check_world(world, object_count, &in, name)) return StepResult::fail;
  ReplacementFile out;
  if (!out.create(TEMP_FILE, path)) {
    std::printf("Can't create temporary file!\n");
    tell_reason(TEMP_FILE, out.error());
    return StepResult::stop;
  }
  char prefix[40];
  std::snprintf(prefix, sizeof prefix, "Update World %3d, Object ", world);
  ProgressLines progress(prefix, 3, object_count);
  RecordPass pass(in, out, name, object_count, ObjectRecord::size);
  for (int16_t n = 0; n < object_count; ++n) {
    progress.line();
    // The object is edited in place inside the pass, and nothing here writes it out, so the
    // conversion has to be done before the next call on the pass. An empty span means failure, not
    // the end: the loop itself counts the objects.
    const std::span<uint8_t> object = pass.next();
    if (object.empty()) return StepResult::fail;
    convert_world_object(object.first<ObjectRecord::size>());
  }
  if (!pass.finish() || !carry_rest(in, out, name)) return StepResult::fail;
  // The replacement takes the place of the very file that is open here. Windows can refuse to
  // replace a file that is still open, so the input is closed first.
  in.close();
  const StepResult replaced = finish_replacement(out, name);
  if (replaced == StepResult::carry_on) {
    progress.closing_line("World %3d with %3d objects is now current\n", world, object_count);
  }
  return replaced;
}

// Reads the index front to back without changing it; a record's position is its world's number.
// Each world's file is replaced on its own, so a failure at world 5 leaves worlds 0 to 4
// converted. A later run can go over those again without changing their kinds further.
StepResult convert_worlds() {
  InputFile index;
  std::string path;
  if (const auto ended = open_step_file(index, WORLD_INDEX_FILE, false, path, "There is no WORLD.IDX file!",
                                        StepResult::stop)) {
    return *ended;
  }
  int32_t count = 0;
  if (!read_counted_header(index, WORLD_INDEX_FILE, WorldIndexRecord::size, MAX_WORLDS, "worlds",
                           count)) {
    return StepResult::fail;
  }
  std::printf("Converting world object files\n");
  WorldIndexRecord::Bytes world_record;
  for (int16_t k = 0; k < count; ++k) {
    if (!read_record(index, world_record, WORLD_INDEX_FILE)) return StepResult::fail;
    const int16_t object_count = bytes::get_s16le(world_record, WorldIndexRecord::object_count);
    // The index record has been read by now, so the next turn starts at the next world. No object
    // file is looked for, even if one with this number exists.
    if (object_count == 0) {
      std::printf("World %3d has no objects\n", k);
      continue;
    }
    if (!check_world(k, object_count, nullptr, WORLD_INDEX_FILE)) return StepResult::fail;
    const WorldObjectName name = world_object_name(k);
    InputFile objects;
    const Opened opened = open_data_file(objects, name.c_str(), true, path);
    // A world whose object file is absent is passed over, although the index counts objects for
    // it; only a refused file ends the step.
    if (opened == Opened::missing) continue;
    if (opened == Opened::refused) return StepResult::fail;
    const StepResult result = convert_object_file(objects, name.c_str(), path, k, object_count);
    if (result != StepResult::carry_on) return result;
  }
  return StepResult::carry_on;
}

StepResult convert_players() {
  InputFile in;
  std::string path;
  if (const auto ended = open_step_file(in, PLAYERS_FILE, true, path, "No file PLAYERS.DTA to convert!",
                                        StepResult::carry_on)) {
    return *ended;
  }
  // The limit of 32767 handed to the header read is also the largest value of the 16-bit loop
  // counter below.
  int32_t count = 0;
  if (!read_counted_header(in, PLAYERS_FILE, PlayerRecord::size, MAX_RECORDS,
                           "statistics records", count)) {
    return StepResult::fail;
  }
  ReplacementFile out;
  if (!out.create(TEMP_FILE, path)) {
    std::printf("Can't create temporary file\n");
    tell_reason(TEMP_FILE, out.error());
    return StepResult::stop;
  }
  std::printf("Converting file PLAYERS.DTA\n");
  // The header goes out before the pass begins, because the records have to follow it. It is built
  // anew from the count just read.
  CountHeader::Bytes header;
  bytes::put_s32le(header, CountHeader::count, count);
  if (!write_record(out, header, PLAYERS_FILE)) return StepResult::fail;
  ProgressLines progress("Updating statistics record ", 1, count);
  RecordPass pass(in, out, PLAYERS_FILE, count, PlayerRecord::size);
  for (int16_t j = 0; j < count; ++j) {
    const std::span<uint8_t> player = pass.next();
    if (player.empty()) return StepResult::fail;
    convert_player_record(player.first<PlayerRecord::size>());
    progress.line();
  }
  if (!pass.finish() || !carry_rest(in, out, PLAYERS_FILE)) return StepResult::fail;
  in.close();
  const StepResult replaced = finish_replacement(out, PLAYERS_FILE);
  if (replaced == StepResult::carry_on) progress.closing_line("Updated statistics file.               \n");
  return replaced;
}

}  // namespace

void convert_world_object(std::span<uint8_t, ObjectRecord::size> object) {
  set_kind_from_type(object);
}

// Inventory entries take their kind from the type code, equipment from the slot that holds it.
// Slot 1 starts at byte 86 + 39 = 125, so its kind at byte 153 becomes that of a shield, 4.
// Converting a record twice gives the same bytes as converting it once.
void convert_player_record(std::span<uint8_t, PlayerRecord::size> player) {
  for (size_t i = 0; i < PlayerRecord::inventory_entries; ++i) {
    auto entry = std::span<uint8_t>(player).subspan(PlayerRecord::entry(i), ObjectRecord::size);
    if (bytes::get_u8(entry, ObjectRecord::type_code) == OLD_INVENTORY_TYPE) {
      bytes::put_u8(entry, ObjectRecord::type_code, NEW_INVENTORY_TYPE);
    }
    set_kind_from_type(entry);
  }
  for (size_t slot = 0; slot < PlayerRecord::equipment_slots; ++slot) {
    auto object = std::span<uint8_t>(player).subspan(PlayerRecord::slot(slot), ObjectRecord::size);
    // An empty slot keeps its bytes as they are. The inventory loop has no such test and gives all
    // 16 entries a kind.
    if (bytes::get_u8(object, ObjectRecord::in_use) != 0) {
      bytes::put_u8(object, ObjectRecord::kind, SLOT_KINDS[slot]);
    }
  }
}

StepResult upgrade_to_130(int16_t major, int16_t minor) {
  std::printf("Converting files from Version %d.%02d to 1.30\n", major, minor);
  std::printf("\nWARNING: Graphics files (VQBLOCKS.xxx and VQOBJECT.xxx) will not be");
  std::printf("\n         converted.  Use the new graphics files provided with this");
  std::printf("\n         version, or run ZANHDR.EXE to fix the graphics files.\n\n");
  // The players' file is left alone unless every world went through.
  const StepResult worlds = convert_worlds();
  if (worlds != StepResult::carry_on) return worlds;
  return convert_players();
}

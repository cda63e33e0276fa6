// Sample adventures: the data files of an adventure of version 1.00, 1.01 to
// 1.29 or 1.30, deterministic for a seed, in any size.
//
// Every file's content depends only on the seed, the options that size it
// and the file itself, so a fixture stays the same when another file grows.
// A 1.30 sample holds what the upgrade makes of the matching older one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conlib/conlib.h"
#include "platform/bytes/ascii.h"
#include "platform/host/files.h"
#include "platform/host/visible_text.h"
#include "random.h"
#include "sample.h"
#include "upgrader/records.h"
#include "upgrader/upgrader.h"

using namespace adventure;

namespace {

// Writes a whole adventure from one set of options, one file after another. The entry point parses
// the command line into Options and calls the writers, which share nothing but those options. Each
// writer starts its own random stream, fills a reused record buffer through the make_ and put_
// helpers, writes it and commits the file at the end. Objects and players are made in their older
// form first and, for the current version, converted in place just before writing, so the same
// numbers are drawn for every version. The first failed write ends the command, and files
// committed before it remain.
struct Options {
  std::string dir;
  long version = VERSION_100;
  long worlds = 4;
  long objects = 12;      // per world
  long empty_every = 0;   // every n-th world has no objects (0: none)
  long players = 3;
  long texts = 20;
  unsigned long long seed = 1;
  bool quiet = false;
};

// The three %d of the text take the limits for worlds, objects and players, in that order; these
// are the constants that parse checks against.
void print_help() {
  std::printf("Usage: zansample adventure DIR [options]\n"
               "Writes the data files of a sample adventure into DIR (created if needed):\n"
               "PARAMS.DTA (not for 1.00), TEXT.DTA, PLAYERS.DTA, WORLD.IDX, WORLDO.nnn.\n"
               "\n"
               "  --format N    format version: 100 (1.00), 101 to 129, or 130 (default 100);\n"
               "                --version N says the same\n"
               "  --worlds N    worlds in WORLD.IDX, 0 to %d (default 4)\n"
               "  --objects N   objects in each world's object file, 0 to %d (default 12)\n"
               "  --empty N     every N-th world has no objects and no object file (default 0: none)\n"
               "  --players N   adventurers' statistics records, 0 to %d (default 3)\n"
               "  --texts N     text records (default 20)\n"
               "  --seed N      seed of the content (default 1)\n"
               "  --quiet       print nothing when done\n"
               "\n"
               "Sizes: WORLD.IDX 4 + 334 x worlds bytes, each object file 39 x objects,\n"
               "PLAYERS.DTA 4 + 944 x players, TEXT.DTA 4 + 244 x texts (1.00) or 976 x texts.\n",
               MAX_WORLDS, MAX_RECORDS, MAX_RECORDS);
}

// File streams of the generator.
enum Stream : unsigned long long {
  // Each number selects a separate random sequence, so changing one changes the content of its
  // file for every seed. World k takes 1000 + k, world 7 for instance 1007, which is well clear of
  // the small numbers above. STREAM_WORLD has to stay the largest value for that.
  STREAM_PARAMS = 1,
  STREAM_TEXT,
  STREAM_PLAYERS,
  STREAM_INDEX,
  STREAM_WORLD = 1000,  // + world number
};

// Words are picked by position, so adding, removing or reordering them changes the text that a
// given seed produces.
const char* const WORDS[] = {
    "the",    "a",      "dark",    "hall",    "cold",   "wind",   "blows",  "from",
    "north",  "you",    "see",     "an",      "old",    "door",   "torch",  "flickers",
    "on",     "wall",   "stone",   "stairs",  "lead",   "down",   "into",   "mist",
    "dragon", "sleeps", "beyond",  "bridge",  "river",  "gold",   "glitters", "in",
    "moss",   "ancient", "runes",  "cover",   "altar",  "distant", "bells",  "ring",
    "forest", "path",   "winds",   "east",    "tower",  "rises",  "above",  "trees",
    "guard",  "watches", "silver", "gate",    "iron",   "key",    "lies",   "under",
    "dust",   "whisper", "echoes", "through", "cavern", "of",     "lost",   "kings"};

const char* const WORLD_NAMES[] = {"The Sunken Crypt", "Misty Vale",     "Tower of Dusk",
                                   "The Iron Keep",    "Whispering Wood", "Caverns Deep",
                                   "Dragon's Rest",    "The Silver Gate", "Old Harbour",
                                   "Hall of Kings"};

const char* const OBJECT_NAMES[] = {"iron sword",  "oak shield",   "leather armor", "oak staff",
                                    "silver ring", "jade amulet",  "loaf of bread", "healing draught",
                                    "brass key",   "wooden sign",  "torch",         "rope",
                                    "gold coins",  "spell scroll", "old map",       "lantern",
                                    "dagger",      "chain mail",   "crystal orb",   "apple"};

const char* const PLAYER_NAMES[] = {"Aldric", "Brenna", "Corwin", "Dara",  "Elund",
                                    "Fenna",  "Garrick", "Hilde", "Ivo",   "Jorun"};

// Type codes of objects, weighted to look like a real adventure: the kinds
// 0 to 19, the signs 20 to 22, 23, 24, 128 and a few others.
const uint8_t TYPE_CODES[] = {0,  1,  1,  2,  3,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                              13, 14, 15, 16, 17, 18, 19, 20, 20, 21, 22, 23, 24, 24, 128,
                              128, 30, 64, 200, 255};

// Copies at most one byte less than the field holds and writes no closing zero: bytes after the
// text keep their old value. Callers that need a clean end clear the field first. The field must
// not be empty, because its size less one would wrap to a huge number.
void put_text(std::span<uint8_t> field, const char* text) {
  const size_t n = std::min(field.size() - 1, std::strlen(text));
  std::memcpy(field.data(), text, n);
}

// One text line: readable words, padded with spaces, scrambled as a whole.
void make_text_line(Random& random, std::span<uint8_t> line, bool blank) {
  std::string text;
  if (!blank) {
    for (;;) {
      const char* word = random.pick(WORDS);
      // The 2 leaves room for the space before the word and the full stop after the last one. A
      // line of 10 characters and a word of 4 need 16, so the word is taken only if text_size is
      // at least 16.
      if (text.size() + std::strlen(word) + 2 > TextLine::text_size) break;
      if (!text.empty()) text += ' ';
      text += word;
      // After each word the line ends with a chance of one in six, which gives lines of varying
      // length.
      if (random.below(6) == 0) break;
    }
    text[0] = ascii::upper(text[0]);
    text += '.';
  }
  // Padding to the full width comes before the copy, which reads text_size bytes whatever the
  // sentence's length.
  pad_string(text, static_cast<uint16_t>(TextLine::text_size));
  std::memcpy(line.data(), text.data(), TextLine::text_size);
  // The closing zero is set before the scrambling and is scrambled with the rest of the line.
  line[TextLine::text_size] = 0;
  scramble_buffer(line, static_cast<int16_t>(TextLine::size));
}

// One object as an older version stores it: `kind` not yet derived.
void make_object(Random& random, std::span<uint8_t> object, uint8_t type_code) {
  // Clearing comes first because the buffer still holds the previous object, and because put_text
  // relies on zeros after the name. It also leaves in_use at 0, so a caller that wants the object
  // in use sets it afterwards.
  std::fill(object.begin(), object.end(), uint8_t{0});
  put_text(object.subspan(ObjectRecord::name, ObjectRecord::name_size), random.pick(OBJECT_NAMES));
  object[ObjectRecord::type_code] = type_code;
  for (size_t at = ObjectRecord::type_code + 1; at < ObjectRecord::in_use; ++at) {
    object[at] = static_cast<uint8_t>(random.below(100));
  }
  // Starts one byte past in_use, which is skipped on purpose by the loop above and by this line.
  object[ObjectRecord::in_use + 1] = random.byte();
  object[ObjectRecord::kind] = static_cast<uint8_t>(random.below(10));
  for (size_t at = ObjectRecord::kind + 1; at < ObjectRecord::size; ++at) {
    object[at] = static_cast<uint8_t>(random.below(50));
  }
}

uint8_t random_type(Random& random) {
  // sizeof serves as the number of entries only because each code is one byte. A code listed twice
  // is drawn twice as often: 3 has 2 chances in 35, 5 has one.
  return TYPE_CODES[random.below(sizeof TYPE_CODES)];
}

// The count is known from the options, so it can be written ahead of the records and the file
// never has to be revisited.
bool write_header(SampleFile& out, int32_t count) {
  CountHeader::Bytes header;
  bytes::put_s32le(header, CountHeader::count, count);
  return out.write(header);
}

// Each writer of a file: false once a write has failed (and said so).
bool write_params(const Options& o) {
  Random random(o.seed, STREAM_PARAMS);
  ParamsRecord::Bytes record = default_params;
  bytes::put_s32le(record, ParamsRecord::version, static_cast<int32_t>(o.version));
  for (size_t i = 0; i < DEFAULT_PARAM_VALUES.size(); ++i) {
    // Each default is raised by 0 to 4, so a default of 10 would become a value from 10 to 14.
    const auto value = static_cast<int16_t>(DEFAULT_PARAM_VALUES[i] + random.below(5));
    bytes::put_s16le(record, ParamsRecord::values + 2 * i, value);
  }
  put_text(std::span<uint8_t>(record).subspan(64, 40), "A SAMPLE ADVENTURE");
  SampleFile out(o.dir, PARAMS_FILE);
  return out.write(record) && out.commit();
}

bool write_text(const Options& o) {
  Random random(o.seed, STREAM_TEXT);
  SampleFile out(o.dir, TEXT_FILE);
  if (!write_header(out, static_cast<int32_t>(o.texts))) return false;
  const size_t lines = o.version < TEXT_VERSION ? OldTextRecord::lines : TextRecord::lines;
  TextRecord::Bytes record;
  for (long j = 0; j < o.texts; ++j) {
    // The number of written lines is drawn from the old record's line count in both formats. Blank
    // lines draw no random numbers, so the longer record starts with exactly the lines of the
    // older one for the same seed, followed by blank lines.
    const size_t used = 1 + random.below(OldTextRecord::lines);
    for (size_t line = 0; line < lines; ++line) {
      make_text_line(random, std::span<uint8_t>(record).subspan(line * TextLine::size, TextLine::size),
                     line >= used);
    }
    // The buffer has the size of the longer record, so only the part that this version uses is
    // written: 244 bytes for 1.00, 976 otherwise.
    if (!out.write(std::span<const uint8_t>(record).first(lines * TextLine::size))) return false;
  }
  return out.commit();
}

int16_t world_objects(const Options& o, long world) {
  // With empty_every at 3, worlds 2, 5 and 8 are empty; with 1, all of them are. The test for 0
  // must come first, as it guards the remainder from a division by zero.
  if (o.empty_every > 0 && world % o.empty_every == o.empty_every - 1) return 0;
  return static_cast<int16_t>(o.objects);
}

bool write_worlds(const Options& o) {
  Random random(o.seed, STREAM_INDEX);
  // The index stays open while the object files are written and is committed last, so a failed
  // object file returns before the index is committed.
  SampleFile index(o.dir, WORLD_INDEX_FILE);
  if (!write_header(index, static_cast<int32_t>(o.worlds))) return false;
  WorldIndexRecord::Bytes record;
  for (long k = 0; k < o.worlds; ++k) {
    // Noise of 0 to 15 fills the whole record first; the name and the object count are then laid
    // over it, so this order matters.
    for (auto& b : record) b = static_cast<uint8_t>(random.below(16));
    std::fill_n(record.begin(), 40, uint8_t{0});
    put_text(std::span<uint8_t>(record).first(40), random.pick(WORLD_NAMES));
    const int16_t count = world_objects(o, k);
    bytes::put_s16le(record, WorldIndexRecord::object_count, count);
    if (!index.write(record)) return false;
    // An empty world has its index record by now and only lacks an object file.
    if (count == 0) continue;

    // A generator of its own for each world keeps the object count from shifting the numbers drawn
    // for the index or for other worlds.
    Random objects(o.seed, STREAM_WORLD + static_cast<unsigned long long>(k));
    SampleFile out(o.dir, world_object_name(static_cast<int32_t>(k)).c_str());
    ObjectRecord::Bytes object;
    for (int16_t n = 0; n < count; ++n) {
      // The type is an argument, so it is drawn before the name and the other bytes that
      // make_object draws. Swapping them would change every sample.
      make_object(objects, object, random_type(objects));
      if (o.version >= CURRENT_VERSION) convert_world_object(object);
      if (!out.write(object)) return false;
    }
    if (!out.commit()) return false;
  }
  return index.commit();
}

bool write_players(const Options& o) {
  Random random(o.seed, STREAM_PLAYERS);
  SampleFile out(o.dir, PLAYERS_FILE);
  if (!write_header(out, static_cast<int32_t>(o.players))) return false;
  PlayerRecord::Bytes player;
  for (long j = 0; j < o.players; ++j) {
    // The one buffer serves all players, and the slots and entries left empty below depend on
    // being zero here.
    std::fill(player.begin(), player.end(), uint8_t{0});
    auto record = std::span<uint8_t>(player);
    put_text(record.subspan(PlayerRecord::statistics, 16), random.pick(PLAYER_NAMES));
    // Starts behind the 16 bytes of the name and steps by two, as the statistics are 16-bit
    // values, here 0 to 249.
    for (size_t at = 16; at < PlayerRecord::statistics_size; at += 2) {
      bytes::put_s16le(record, at, static_cast<int16_t>(random.below(250)));
    }
    for (size_t slot = 0; slot < PlayerRecord::equipment_slots; ++slot) {
      auto object = record.subspan(PlayerRecord::slot(slot), ObjectRecord::size);
      // Rolls 0, 1 and 2 of five fill the slot, about three slots in five.
      if (random.below(5) < 3) {
        make_object(random, object, random_type(random));
        // Needed because make_object leaves this byte at 0, which would make the worn object look
        // like an empty slot.
        object[ObjectRecord::in_use] = 1;
      } else {
        // An empty slot keeps whatever kind was left in it.
        object[ObjectRecord::kind] = static_cast<uint8_t>(random.below(10));
      }
    }
    for (size_t i = 0; i < PlayerRecord::inventory_entries; ++i) {
      auto entry = record.subspan(PlayerRecord::entry(i), ObjectRecord::size);
      const uint32_t roll = random.below(4);
      if (roll == 0) continue;  // an empty entry
      // Of the four rolls, 0 leaves the entry empty, 1 gives the old inventory type and 2 or 3
      // give a random one. On a roll of 1 no type is drawn from the generator.
      make_object(random, entry, roll == 1 ? OLD_INVENTORY_TYPE : random_type(random));
    }
    // Done once the whole record is filled, since the conversion takes equipment and inventory
    // together.
    if (o.version >= CURRENT_VERSION) convert_player_record(player);
    if (!out.write(player)) return false;
  }
  return out.commit();
}

// 0 when parsed, -1 when --help was answered, else the exit status.
int parse(int argc, char** argv, Options& o) {
  // The option table stores through pointers to long, so the seed is parsed into this variable and
  // widened afterwards. Its start value of 1 is the default that counts, as it overwrites the one
  // in Options.
  long seed = 1;
  // "format" and "version" point at the same field, so either spelling sets it. The limits here
  // keep the later casts to 16 and 32 bits within range.
  const NumberOption numbers[] = {
      {"format", &o.version, VERSION_100, CURRENT_VERSION},
      {"version", &o.version, VERSION_100, CURRENT_VERSION},
      {"worlds", &o.worlds, 0, MAX_WORLDS},
      {"objects", &o.objects, 0, MAX_RECORDS},
      {"empty", &o.empty_every, 0, MAX_WORLDS},
      {"players", &o.players, 0, MAX_RECORDS},
      {"texts", &o.texts, 0, 2000000},
      {"seed", &seed, 0, 2147483647L},
  };
  const FlagOption flags[] = {{"quiet", &o.quiet}};
  const int parsed = parse_sample_options(argc, argv, {"zansample adventure", print_help, numbers, {}, flags}, o.dir);
  o.seed = static_cast<unsigned long long>(seed);
  return parsed;
}

}  // namespace

int sample_adventure_main(int argc, char** argv) {
  Options o;
  const int parsed = parse(argc, argv, o);
  // A help request comes back as -1 and must end with status 0, while an error status is passed
  // on.
  if (parsed != 0) return parsed < 0 ? 0 : parsed;
  if (!make_sample_directory(o.dir)) return 1;
  // Versions below TEXT_VERSION have no parameter file, so the step is skipped for them and does
  // not count as a failure.
  if (o.version >= TEXT_VERSION && !write_params(o)) return 1;
  if (!write_text(o) || !write_worlds(o) || !write_players(o)) return 1;
  if (!o.quiet) {
    // The version is a whole number in hundredths: 105 is split into 1 and 5, and the two-digit
    // format prints 1.05.
    std::printf("Sample adventure of version %ld.%02ld in %s: %ld worlds of %ld objects, "
                "%ld statistics records, %ld text records\n",
                o.version / 100, o.version % 100, visible(o.dir).c_str(), o.worlds, o.objects, o.players,
                o.texts);
  }
  return 0;
}

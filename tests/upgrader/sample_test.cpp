// The sample adventures of zansample: deterministic, sized by the options,
// and with the content an upgrade has to deal with.
#include <gtest/gtest.h>

#include <set>

#include "e2e.h"
#include "platform/bytes/bytes.h"

using e2e::Bytes;
using e2e::Snapshot;

namespace {


// Runs the generator into its own subdirectory of base and returns the files it left. Each call in
// a test needs a new name, or two samples would share a directory. The status is checked with
// EXPECT because gtest's ASSERT macros return without a value, which a function returning a
// Snapshot can't do.
Snapshot sample(const e2e::TempDir& base, const std::string& name,
                std::vector<std::string> options) {
  std::vector<std::string> args = {"adventure", base.file(name), "--quiet"};
  args.insert(args.end(), options.begin(), options.end());
  const auto result = e2e::run_zansample(args, base.path());
  EXPECT_EQ(result.status, 0);
  return e2e::snapshot(base.file(name));
}

TEST(ZansampleAdventure, IsTheSameForASeedAndDiffersForAnother) {
  e2e::TempDir base;
  const std::vector<std::string> options = {"--worlds", "3", "--objects", "50", "--seed", "5"};
  // The two runs differ only in their directory name, so this also shows that the name does not
  // reach the files' bytes.
  const Snapshot a = sample(base, "a", options);
  EXPECT_EQ(e2e::describe_difference(a, sample(base, "b", options)), "");
  const Snapshot c = sample(base, "c", {"--worlds", "3", "--objects", "50", "--seed", "6"});
  EXPECT_NE(a.at("WORLDO.000"), c.at("WORLDO.000"));
  EXPECT_NE(a.at("TEXT.DTA"), c.at("TEXT.DTA"));
}

TEST(ZansampleAdventure, FilesHaveTheSizesOfTheirCounts) {
  e2e::TempDir base;
  // No version is given here, which yields the oldest form: no PARAMS.DTA and texts of 4 lines, 4
  // * 61 = 244 bytes each.
  const Snapshot old = sample(base, "old", {"--worlds", "5", "--objects", "17", "--empty", "2",
                                            "--players", "4", "--texts", "9"});
  EXPECT_EQ(old.count("PARAMS.DTA"), 0u);
  // The 4 is the count header in front of the records: 4 + 9 * 244 = 2200 bytes.
  EXPECT_EQ(old.at("TEXT.DTA").size(), 4u + 9 * 244);
  EXPECT_EQ(old.at("PLAYERS.DTA").size(), 4u + 4 * 944);
  EXPECT_EQ(old.at("WORLD.IDX").size(), 4u + 5 * 334);
  EXPECT_EQ(old.count("WORLDO.001"), 0u);  // every second world is empty
  // World files have no count header, just 17 * 39 = 663 bytes; their count stands in WORLD.IDX.
  EXPECT_EQ(old.at("WORLDO.004").size(), 17u * 39);
  // The object count is at 136 in each 334-byte index record, so the second world's is at 4 + 334
  // + 136 = 474.
  EXPECT_EQ(bytes::get_s16le(old.at("WORLD.IDX"), 4 + 334 + 136), 0);
  EXPECT_EQ(bytes::get_s16le(old.at("WORLD.IDX"), 4 + 136), 17);

  const Snapshot newer = sample(base, "newer", {"--version", "121", "--texts", "9"});
  EXPECT_EQ(newer.at("TEXT.DTA").size(), 4u + 9 * 976);
  ASSERT_EQ(newer.at("PARAMS.DTA").size(), 510u);
  EXPECT_EQ(bytes::get_s32le(newer.at("PARAMS.DTA"), 0), 121);
}

TEST(ZansampleAdventure, LooksLikeARealAdventure) {
  e2e::TempDir base;
  const std::vector<std::string> size = {"--worlds", "2", "--objects", "400", "--players", "30"};
  std::vector<std::string> old_options = size;
  const Snapshot old = sample(base, "old", old_options);
  std::vector<std::string> current_options = size;
  current_options.insert(current_options.end(), {"--version", "130"});
  const Snapshot current = sample(base, "current", current_options);

  std::set<int> types;
  const Bytes& objects = old.at("WORLDO.000");
  // An ObjectRecord is 39 bytes: its type code at 20, in use at 25.
  for (size_t at = 0; at < objects.size(); at += 39) types.insert(objects[at + 20]);
  // These codes lie on both sides of each edge of the kind folding: 19 and 20 are kept, 21 and 22
  // become 20, and 23, 24 and 128 become 0.
  for (int t : {0, 5, 19, 20, 21, 22, 23, 24, 128}) EXPECT_TRUE(types.count(t)) << t;

  // Counts the objects held by all players that satisfy the predicate, which is told whether the
  // object is in a slot or is an inventory entry.
  auto count_players = [](const Bytes& players, auto predicate) {
    int n = 0;
    // 944 bytes a record: six slots from 86, then sixteen entries.
    for (size_t p = 4; p < players.size(); p += 944) {
      // Slots and entries adjoin, so one stride covers both: i = 6 gives 86 + 6 * 39 = 320, the
      // first entry.
      for (size_t i = 0; i < 6 + 16; ++i) n += predicate(i < 6, &players[p + 86 + i * 39]) ? 1 : 0;
    }
    return n;
  };
  const Bytes& players = old.at("PLAYERS.DTA");
  // Occupied slots, empty slots and entries of code 24 are each treated differently by the
  // upgrade, so the sample must hold some of each.
  EXPECT_GT(count_players(players, [](bool slot, const uint8_t* o) { return slot && o[25]; }), 0);
  EXPECT_GT(count_players(players, [](bool slot, const uint8_t* o) { return slot && !o[25]; }), 0);
  EXPECT_GT(count_players(players, [](bool slot, const uint8_t* o) { return !slot && o[20] == 24; }), 0);
  // At 1.30 no entry may still have code 24, since the upgrade turns it into 128 there.
  EXPECT_EQ(count_players(current.at("PLAYERS.DTA"),
                          [](bool slot, const uint8_t* o) { return !slot && o[20] == 24; }),
            0);

  // Text lines unscramble (XOR 96h, for 61 bytes) to words, spaces and the
  // closing zero byte.
  const Bytes& text = old.at("TEXT.DTA");
  // The first line of the first text, just after the 4-byte count.
  Bytes line(text.begin() + 4, text.begin() + 4 + 61);
  for (uint8_t& b : line) b ^= 0x96;
  EXPECT_EQ(line[60], 0);
  EXPECT_TRUE(line[0] >= 'A' && line[0] <= 'Z');
  for (size_t i = 0; i < 60; ++i) EXPECT_TRUE(line[i] == ' ' || line[i] == '.' || std::isalpha(line[i])) << i;
}

}  // namespace

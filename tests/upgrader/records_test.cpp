// The per-record conversions of the upgrade steps, and the default
// parameter record.
#include <gtest/gtest.h>

#include "conlib/conlib.h"
#include "fixture.h"
#include "upgrader/upgrader.h"

using namespace adventure;
using e2e::Bytes;

namespace {

TEST(FoldObjectKind, KeepsKindsFoldsSignsAndTurnsTheRestToFood) {
  const std::vector<std::pair<int16_t, int16_t>> cases = {
      {0, 0},   {5, 5},   {19, 19}, {20, 20}, {21, 20},  {22, 20},
      {23, 0},  {24, 0},  {128, 0}, {200, 0}, {255, 0},
  };
  for (const auto& [type, kind] : cases) EXPECT_EQ(fold_object_kind(type), kind) << type;
}

TEST(ConvertWorldObject, SetsOnlyTheKind) {
  const std::vector<std::pair<uint8_t, uint8_t>> cases = {{5, 5}, {21, 20}, {24, 0}, {200, 0}, {128, 0}};
  for (const auto& [type, kind] : cases) {
    SCOPED_TRACE(type);
    Bytes object = fixture::object(type, 99, 1, 7);
    Bytes expected = object;
    expected[ObjectRecord::kind] = kind;
    convert_world_object(std::span<uint8_t, ObjectRecord::size>(object.data(), object.size()));
    EXPECT_EQ(object, expected);  // a world object's type code 24 stays 24
  }
}

Bytes player_with(const std::vector<Bytes>& slots, const std::vector<Bytes>& entries) {
  Bytes player(PlayerRecord::size);
  for (size_t i = 0; i < PlayerRecord::statistics_size; ++i) player[i] = static_cast<uint8_t>(i + 1);
  for (size_t s = 0; s < slots.size(); ++s) {
    std::copy(slots[s].begin(), slots[s].end(), player.begin() + PlayerRecord::slot(s));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    std::copy(entries[i].begin(), entries[i].end(), player.begin() + PlayerRecord::entry(i));
  }
  return player;
}

void convert(Bytes& player) {
  convert_player_record(std::span<uint8_t, PlayerRecord::size>(player.data(), player.size()));
}

TEST(ConvertPlayerRecord, OccupiedSlotsGetTheirSlotKindEmptyOnesStayAsRead) {
  using fixture::object;
  // type code 24 in a slot is not an inventory entry: it stays.
  const std::vector<Bytes> before = {object(24, 50, 1, 1), object(2, 51, 0, 2), object(200, 52, 3, 3),
                                     object(9, 53, 1, 4),  object(6, 54, 0, 5), object(0, 55, 255, 6)};
  const std::vector<Bytes> after = {object(24, 1, 1, 1), object(2, 51, 0, 2), object(200, 3, 3, 3),
                                    object(9, 9, 1, 4),  object(6, 54, 0, 5), object(0, 5, 255, 6)};
  Bytes entries_only = player_with({}, {});
  Bytes player = player_with(before, {});
  convert(player);
  convert(entries_only);
  Bytes expected = entries_only;
  for (size_t s = 0; s < after.size(); ++s) {
    std::copy(after[s].begin(), after[s].end(), expected.begin() + PlayerRecord::slot(s));
  }
  EXPECT_EQ(player, expected);
}

TEST(ConvertPlayerRecord, InventoryCode24Becomes128AndEveryEntryGetsItsKind) {
  using fixture::object;
  const std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> cases = {
      // type before, type after, kind after
      {24, 128, 0}, {5, 5, 5}, {21, 21, 20}, {0, 0, 0}, {128, 128, 0}, {23, 23, 0}, {19, 19, 19},
      {22, 22, 20}, {200, 200, 0}, {1, 1, 1}, {24, 128, 0}, {20, 20, 20}, {9, 9, 9}, {25, 25, 0},
      {255, 255, 0}, {6, 6, 6}};
  std::vector<Bytes> before, after;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto [type, new_type, kind] = cases[i];
    before.push_back(object(type, 77, static_cast<uint8_t>(i & 1), static_cast<uint8_t>(i)));
    after.push_back(object(new_type, kind, static_cast<uint8_t>(i & 1), static_cast<uint8_t>(i)));
  }
  Bytes player = player_with({}, before);
  convert(player);
  EXPECT_EQ(player, player_with({}, after));
  // Converting again changes nothing.
  convert(player);
  EXPECT_EQ(player, player_with({}, after));
}

TEST(TextRecords, TemplateLinesAreScrambledBlanksAndOldLinesMoveAcrossByteForByte) {
  TextRecord::Bytes record;
  build_text_template(record);
  for (size_t line = 0; line < TextRecord::lines; ++line) {
    Bytes text(record.begin() + line * TextLine::size, record.begin() + (line + 1) * TextLine::size);
    EXPECT_NE(text[0], ' ');  // stored scrambled
    scramble_buffer(text, 61);
    Bytes blank(60, ' ');
    blank.push_back(0);
    EXPECT_EQ(text, blank) << line;
  }
  OldTextRecord::Bytes old_record;
  for (size_t i = 0; i < old_record.size(); ++i) old_record[i] = static_cast<uint8_t>(i * 7);
  const TextRecord::Bytes template_record = record;
  widen_text_record(old_record, record);
  EXPECT_TRUE(std::equal(old_record.begin(), old_record.end(), record.begin()));
  EXPECT_TRUE(std::equal(record.begin() + OldTextRecord::size, record.end(),
                         template_record.begin() + OldTextRecord::size));
}

TEST(DefaultParams, AreVersion130AndTheTenValues) {
  Bytes expected(510, 0);
  const uint8_t head[] = {130, 0, 0, 0, 12, 0, 30, 0, 24, 0, 60, 0, 10, 0, 253, 0, 7, 0, 20, 0, 7, 0, 18, 0};
  std::copy(std::begin(head), std::end(head), expected.begin());
  EXPECT_EQ(Bytes(default_params.begin(), default_params.end()), expected);
}

TEST(WorldObjectName, HasThreeDigits) {
  EXPECT_STREQ(world_object_name(7).c_str(), "WORLDO.007");
  EXPECT_STREQ(world_object_name(123).c_str(), "WORLDO.123");
  EXPECT_STREQ(world_object_name(0).c_str(), "WORLDO.000");
}

}  // namespace

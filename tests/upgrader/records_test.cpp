// The per-record conversions of the upgrade steps, and the default
// parameter record.  Sizes and offsets are the formats' own, written out:
// an ObjectRecord is 39 bytes (type code at 20, in use at 25, kind at 28), a
// PlayerRecord 944 (86 bytes of statistics, six slots, sixteen entries from
// 320), a TextLine 61.
#include <gtest/gtest.h>

#include "conlib/conlib.h"
#include "fixture.h"
#include "upgrader/upgrader.h"

using namespace adventure;
using e2e::Bytes;

namespace {

constexpr size_t KIND_AT = 28;
// Slots are 39-byte ObjectRecords set end to end: 86 + 5 * 39 = 281, and the sixth ends at 320,
// where the entries begin.
constexpr size_t SLOT_AT[6] = {86, 125, 164, 203, 242, 281};
// Valid for i from 0 to 15: the last entry starts at 905 and ends at 944, the end of the record.
size_t entry_at(size_t i) { return 320 + 39 * i; }

TEST(FoldObjectKind, KeepsKindsFoldsSignsAndTurnsTheRestToFood) {
  // The edges lie at 20/21 and 22/23: codes up to 20 keep their value, 21 and 22 become 20, and
  // the listed codes from 23 up become 0.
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
    // The object starts with kind 99, which no case expects, so a conversion that left the kind
    // alone would fail.
    Bytes object = fixture::object(type, 99, 1, 7);
    Bytes expected = object;
    expected[KIND_AT] = kind;
    convert_world_object(std::span<uint8_t, 39>(object.data(), 39));
    EXPECT_EQ(object, expected);  // a world object's type code 24 stays 24
  }
}

// Places the slots and entries at their offsets and leaves the rest of that area zero. The
// statistics bytes run from 1 to 86, so a stray write there shows. Callers pass at most six slots
// and sixteen entries of 39 bytes each; nothing here checks that.
Bytes player_with(const std::vector<Bytes>& slots, const std::vector<Bytes>& entries) {
  Bytes player(944);
  for (size_t i = 0; i < 86; ++i) player[i] = static_cast<uint8_t>(i + 1);
  for (size_t s = 0; s < slots.size(); ++s) {
    std::copy(slots[s].begin(), slots[s].end(), player.begin() + static_cast<long>(SLOT_AT[s]));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    std::copy(entries[i].begin(), entries[i].end(), player.begin() + static_cast<long>(entry_at(i)));
  }
  return player;
}

void convert(Bytes& player) {
  convert_player_record(std::span<uint8_t, 944>(player.data(), 944));
}

TEST(ConvertPlayerRecord, OccupiedSlotsGetTheirSlotKindEmptyOnesStayAsRead) {
  using fixture::object;
  // type code 24 in a slot is not an inventory entry: it stays.
  const std::vector<Bytes> before = {object(24, 50, 1, 1), object(2, 51, 0, 2), object(200, 52, 3, 3),
                                     object(9, 53, 1, 4),  object(6, 54, 0, 5), object(0, 55, 255, 6)};
  // The new kind depends on the slot, not on the type code: slots 0, 2, 3 and 5 get 1, 3, 9 and 5,
  // even where the type code is 0 or 200. Any nonzero in-use byte (1, 3, 255) counts as occupied;
  // the empty slots 1 and 4 keep 51 and 54.
  const std::vector<Bytes> after = {object(24, 1, 1, 1), object(2, 51, 0, 2), object(200, 3, 3, 3),
                                    object(9, 9, 1, 4),  object(6, 54, 0, 5), object(0, 5, 255, 6)};
  Bytes entries_only = player_with({}, {});
  Bytes player = player_with(before, {});
  convert(player);
  convert(entries_only);
  // Everything outside the slots is taken from a converted record without any, so this test pins
  // the slots alone. The inventory test below compares the whole record with one built by hand.
  Bytes expected = entries_only;
  for (size_t s = 0; s < after.size(); ++s) {
    std::copy(after[s].begin(), after[s].end(), expected.begin() + static_cast<long>(SLOT_AT[s]));
  }
  EXPECT_EQ(player, expected);
}

TEST(ConvertPlayerRecord, InventoryCode24Becomes128AndEveryEntryGetsItsKind) {
  using fixture::object;
  // Sixteen cases, one for each entry of the record, so the last entry is covered too.
  const std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> cases = {
      // type before, type after, kind after
      {24, 128, 0}, {5, 5, 5}, {21, 21, 20}, {0, 0, 0}, {128, 128, 0}, {23, 23, 0}, {19, 19, 19},
      {22, 22, 20}, {200, 200, 0}, {1, 1, 1}, {24, 128, 0}, {20, 20, 20}, {9, 9, 9}, {25, 25, 0},
      {255, 255, 0}, {6, 6, 6}};
  std::vector<Bytes> before, after;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto [type, new_type, kind] = cases[i];
    // The in-use byte alternates between 0 and 1 because entries, unlike slots, are converted
    // whether in use or not: code 21 at index 2 is not in use and still gets kind 20.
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

TEST(TextRecords, TemplateLinesAreStoredBlanksAndOldLinesMoveAcrossByteForByte) {
  // A blank line stored: 60 spaces and the zero, each XORed with 96h.
  Bytes blank(61, 0x20 ^ 0x96);
  // Stored, a space is 20h ^ 96h = B6h, and the closing zero is 96h itself.
  blank.back() = 0x96;
  std::array<uint8_t, 976> record;
  build_text_template(record);
  for (size_t line = 0; line < 16; ++line) {
    EXPECT_EQ(Bytes(record.begin() + 61 * line, record.begin() + 61 * (line + 1)), blank) << line;
  }
  std::array<uint8_t, 244> old_record;
  for (size_t i = 0; i < old_record.size(); ++i) old_record[i] = static_cast<uint8_t>(i * 7);
  // Copied before widening, which changes the record in place; the last 12 lines, from byte 4 * 61
  // = 244, are compared with this copy.
  const auto template_record = record;
  widen_text_record(old_record, record);
  EXPECT_TRUE(std::equal(old_record.begin(), old_record.end(), record.begin()));
  EXPECT_TRUE(std::equal(record.begin() + 244, record.end(), template_record.begin() + 244));
}

TEST(DefaultParams, AreVersion130AndTheTenValues) {
  // The unqualified name is the record under test; the fixture's is the one written out by hand.
  EXPECT_EQ(Bytes(default_params.begin(), default_params.end()), fixture::default_params());
}

TEST(WorldObjectName, HasThreeDigits) {
  EXPECT_STREQ(world_object_name(7).c_str(), "WORLDO.007");
  EXPECT_STREQ(world_object_name(123).c_str(), "WORLDO.123");
  EXPECT_STREQ(world_object_name(0).c_str(), "WORLDO.000");
}

}  // namespace

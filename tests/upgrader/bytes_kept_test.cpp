// What becomes of every byte of each file zanupd rewrites, whatever its
// length: just its records, bytes after them, or a record cut short.
// PARAMS.DTA is stamped as the kit stamped it, in place: the new file is the
// old one with its first four bytes changed, every byte after the 510-byte
// record kept in order.  The other files are written anew from their
// records: the counted records converted, the bytes after them carried over
// as they were (a TEXT.DTA with such bytes refused, since its length tells a
// widened file from an old one), and a file cut short refused untouched.
#include <gtest/gtest.h>

#include "e2e.h"
#include "fixture.h"

using e2e::Bytes;
using e2e::Snapshot;

namespace {

const std::string ZANUPD = ZAN_BUILD_DIR "/zanupd";
const std::string UNCHANGED = "Nothing has been changed.\n";

Bytes pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
  return bytes;
}

Bytes joined(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes slice(const Bytes& bytes, size_t from, size_t size) {
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + size));
}

struct Shape {
  const char* name;
  int version;       // of the classic adventure the file goes into
  const char* file;
  Bytes content;
  Bytes expected;    // the file afterwards; empty: the run refuses, nothing changes
  std::string out;   // after the banner
  int status;
};

std::vector<Shape> shapes() {
  using fixture::classic;
  using fixture::classic_upgraded;
  const Snapshot v115 = classic(115);
  const Snapshot v100 = classic(100);
  const Snapshot done115 = classic_upgraded(115);
  const Snapshot done100 = classic_upgraded(100);
  const std::string converted115 = fixture::classic_output(115).substr(fixture::banner().size());
  const std::string converted100 = fixture::classic_output(100).substr(fixture::banner().size());

  // PARAMS.DTA: 510 bytes, the version in bytes 0 to 3 (115 = 73h, 130 = 82h).
  const Bytes params = v115.at("PARAMS.DTA");
  const Bytes params_tail = pattern(190, 0x73);
  const Bytes long_params_tail = pattern(9000, 5);
  Bytes stamped_tail = joined(params, params_tail);
  stamped_tail[0] = 0x82;
  Bytes stamped_long = joined(params, long_params_tail);
  stamped_long[0] = 0x82;
  // TEXT.DTA: a count of 2, 244-byte records (4 + 2 x 244 = 492); widened,
  // 976-byte records (1956).
  const Bytes text = v100.at("TEXT.DTA");
  // PLAYERS.DTA: a count of 2, 944-byte records (1892 bytes).  The bytes
  // after them look like records (a whole one and half of one, taken from
  // the unconverted file), so a conversion of them would show.
  const Bytes players = v115.at("PLAYERS.DTA");
  const Bytes players_tail = joined(slice(players, 4, 944), slice(players, 948, 472));
  // WORLDO.000: 5 objects of 39 bytes (195), then an object of type 21
  // with a stale kind and 20 bytes of one more.
  const Bytes objects = v115.at("WORLDO.000");
  const Bytes objects_tail = joined(fixture::object(21, 77, 1, 9), cut(fixture::object(24, 77, 0, 10), 20));

  return {
      {"params_exact", 115, "PARAMS.DTA", params, done115.at("PARAMS.DTA"), converted115, 0},
      {"params_after", 115, "PARAMS.DTA", joined(params, params_tail), stamped_tail, converted115, 0},
      {"params_long_after", 115, "PARAMS.DTA", joined(params, long_params_tail), stamped_long,
       converted115, 0},
      {"params_partial", 115, "PARAMS.DTA", cut(params, 509), {},
       "File PARAMS.DTA is too short: expected 510 bytes, found 509\n" + UNCHANGED, 1},
      {"text_exact", 100, "TEXT.DTA", text, done100.at("TEXT.DTA"), converted100, 0},
      {"text_after", 100, "TEXT.DTA", joined(text, pattern(100, 1)), {},
       "File TEXT.DTA has 592 bytes: expected 492 (4 lines of text) or 1956 (16 lines)\n" + UNCHANGED, 1},
      {"text_partial", 100, "TEXT.DTA", cut(text, 491), {},
       "File TEXT.DTA is too short: expected 492 bytes, found 491\n" + UNCHANGED, 1},
      {"players_exact", 115, "PLAYERS.DTA", players, done115.at("PLAYERS.DTA"), converted115, 0},
      {"players_after", 115, "PLAYERS.DTA", joined(players, players_tail),
       joined(done115.at("PLAYERS.DTA"), players_tail), converted115, 0},
      {"players_partial", 115, "PLAYERS.DTA", cut(players, 1892 - 472), {},
       "File PLAYERS.DTA is too short: expected 1892 bytes, found 1420\n" + UNCHANGED, 1},
      {"objects_exact", 115, "WORLDO.000", objects, done115.at("WORLDO.000"), converted115, 0},
      {"objects_after", 115, "WORLDO.000", joined(objects, objects_tail),
       joined(done115.at("WORLDO.000"), objects_tail), converted115, 0},
      {"objects_partial", 115, "WORLDO.000", cut(objects, 195 - 20), {},
       "File WORLDO.000 is too short: expected 195 bytes, found 175\n" + UNCHANGED, 1},
  };
}

TEST(ZanupdBytesKept, EveryByteOfEveryRewrittenFileWhateverItsLength) {
  for (const Shape& shape : shapes()) {
    SCOPED_TRACE(shape.name);
    e2e::TempDir dir;
    Snapshot before = fixture::classic(shape.version);
    before[shape.file] = shape.content;
    fixture::write_all(dir.path(), before);
    const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
    EXPECT_EQ(result.out, fixture::banner() + shape.out);
    EXPECT_EQ(result.status, shape.status);
    Snapshot expected = before;
    if (!shape.expected.empty()) {
      expected = fixture::classic_upgraded(shape.version);
      expected[shape.file] = shape.expected;
    }
    EXPECT_EQ(e2e::describe_difference(expected, e2e::snapshot(dir.path())), "");
  }
}

}  // namespace

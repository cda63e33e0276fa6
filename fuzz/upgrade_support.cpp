/*
 * Runs the upgrader inside the process and judges it by the directory's files before and after.
 * upgrade_with_file fills the scratch directory and hands over to upgrade_and_check, which decides
 * from the status and the versions whether an upgrade took place, then applies the checks for that
 * case. The global params_record is reset before each run, or one input's parameters would carry
 * over into the next.
 */
#include "upgrade_support.h"

#include <optional>

#include "platform/bytes/bytes.h"
#include "platform/host/names.h"
#include "upgrader/records.h"
#include "upgrader/upgrader.h"

using namespace adventure;

namespace {

constexpr int32_t WORLDS = 4;
constexpr int32_t OBJECTS = 12;
constexpr int32_t PLAYERS = 3;
constexpr int32_t TEXTS = 20;

Bytes counted(int32_t count, size_t record_size, uint8_t seed) {
  Bytes bytes(CountHeader::size + static_cast<size_t>(count) * record_size);
  bytes::put_s32le(bytes, CountHeader::count, count);
  // Starts behind the header so that the count stays. Sums wrap at 256: with seed 3, offset 100
  // gets 3 + 700 = 703, kept as 191.
  for (size_t i = CountHeader::size; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// The file of the current directory that is `name` in some case.
const Bytes* find(const std::map<std::string, Bytes>& files, const char* name) {
  // Of two names that differ only in case, the first in the map's order wins: "PARAMS.DTA" before
  // "params.dta". The pointer returned is into the map and lasts no longer than its entry.
  for (const auto& [file, bytes] : files) {
    if (fold_case(file) == fold_case(name)) return &bytes;
  }
  return nullptr;
}

std::optional<int32_t> count_of(const Bytes* file) {
  if (file == nullptr || file->size() < CountHeader::size) return std::nullopt;
  return bytes::get_s32le(std::span<const uint8_t>(*file), CountHeader::count);
}

int32_t version_of(const Bytes* params) {
  if (params == nullptr) return VERSION_100;
  // Too short to hold a version: -1 fails the old_version >= 0 test in upgrade_and_check, so such
  // a run must leave the files as they were.
  if (params->size() < 4) return -1;
  return bytes::get_s32le(std::span<const uint8_t>(*params), ParamsRecord::version);
}

}  // namespace

const std::map<std::string, Bytes>& sample_adventure() {
  static const std::map<std::string, Bytes> adventure = [] {
    std::map<std::string, Bytes> files;
    Bytes index = counted(WORLDS, WorldIndexRecord::size, 3);
    for (int32_t k = 0; k < WORLDS; ++k) {
      const size_t at = CountHeader::size + static_cast<size_t>(k) * WorldIndexRecord::size;
      // Put over the pattern so that the index agrees with the 12 objects written to this world's
      // file below.
      bytes::put_s16le(std::span<uint8_t>(index).subspan(at), WorldIndexRecord::object_count, OBJECTS);
      Bytes objects(static_cast<size_t>(OBJECTS) * ObjectRecord::size);
      for (size_t i = 0; i < objects.size(); ++i) objects[i] = static_cast<uint8_t>(k + i * 13);
      files[world_object_name(k).c_str()] = objects;
    }
    files[WORLD_INDEX_FILE] = index;
    files[PLAYERS_FILE] = counted(PLAYERS, PlayerRecord::size, 5);
    files[TEXT_FILE] = counted(TEXTS, OldTextRecord::size, 9);
    return files;
  }();
  return adventure;
}

void upgrade_with_file(const char* name, std::span<const uint8_t> bytes,
                       const std::map<std::string, Bytes>& others) {
  const InScratchDirectory scratch;
  for (const auto& [other, other_bytes] : others) {
    if (other != name) write_file(other, other_bytes);
  }
  write_file(name, bytes);
  upgrade_and_check();
}

void upgrade_and_check() {
  const std::map<std::string, Bytes> before = directory_files();
  // A run starts from the default parameters, as a new process does.
  params_record = default_params;
  char program[] = "zanupd";
  char confirm[] = "!";
  char* argv[] = {program, confirm, nullptr};
  const int status = run_upgrader(2, argv);
  std::fflush(stdout);
  const std::map<std::string, Bytes> after = directory_files();

  FUZZ_CHECK(status == 0 || status == 1);
  const int32_t old_version = version_of(find(before, PARAMS_FILE));
  const Bytes* params = find(after, PARAMS_FILE);
  // Status 0 alone is no proof of an upgrade, as a run may also end early with it; the old
  // version, the world index and the new version must all fit.
  const bool upgraded = status == 0 && old_version >= 0 && old_version < CURRENT_VERSION &&
                        find(before, WORLD_INDEX_FILE) != nullptr && params != nullptr &&
                        version_of(params) == CURRENT_VERSION;
  if (!upgraded) {
    // The maps compare names and bytes, so a leftover new file fails this as a changed one does.
    FUZZ_CHECK(after == before);
    return;
  }
  FUZZ_CHECK(params->size() >= ParamsRecord::size);
  FUZZ_CHECK(find(after, TEMP_FILE) == nullptr);
  FUZZ_CHECK(*find(after, WORLD_INDEX_FILE) == *find(before, WORLD_INDEX_FILE));
  for (const auto& [name, bytes] : before) {
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    const bool world = fold_case(name).rfind("worldo.", 0) == 0;
    if (world || fold_case(name) == fold_case(PLAYERS_FILE)) {
      FUZZ_CHECK(after.count(name) == 1 && after.at(name).size() == bytes.size());
    }
  }
  const Bytes* old_text = find(before, TEXT_FILE);
  if (old_version < TEXT_VERSION && old_text != nullptr) {
    const Bytes* text = find(after, TEXT_FILE);
    const std::optional<int32_t> count = count_of(old_text);
    FUZZ_CHECK(text != nullptr && count.has_value());
    // The old count is paired with the new record size: 20 old texts must still be 20, each now of
    // TextRecord::size bytes.
    FUZZ_CHECK(static_cast<int64_t>(text->size()) == file_size_for(*count, TextRecord::size, CountHeader::size));
  }
}

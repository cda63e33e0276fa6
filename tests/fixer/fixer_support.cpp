/*
 * Builds the inputs and expected bytes of the zanhdr tests in memory and runs the program on them.
 * A test makes records with image_record, strings them together with join, writes them out as an
 * input file, and puts the five header bytes of headered in front of the records it expects back.
 */
#include "fixer_support.h"

#include <cstring>

Bytes image_record(const TileGeometry& geometry, int8_t mark, const char* label, uint8_t seed) {
  Bytes record(static_cast<size_t>(geometry.record_size));
  for (size_t i = 0; i < record.size(); ++i) {
    record[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 3);
  }
  for (size_t i = 0; i < 16; ++i) record[i] = static_cast<uint8_t>('A' + i);
  // The label and its zero must fit in the 16 bytes before the mark; "wall" leaves 'F' to 'P'
  // standing behind its zero, so a disturbed tail shows.
  if (label != nullptr) std::memcpy(record.data(), label, std::strlen(label) + 1);
  record[MARK_AT] = static_cast<uint8_t>(mark);
  return record;
}

Bytes join(const std::vector<Bytes>& records) {
  Bytes all;
  for (const Bytes& record : records) all.insert(all.end(), record.begin(), record.end());
  return all;
}

Bytes headered(uint8_t record_count, uint8_t defined_count, const Bytes& records) {
  Bytes file = {'.', record_count, defined_count, 0, 0};
  file.insert(file.end(), records.begin(), records.end());
  return file;
}

RunResult run_zanhdr(const std::string& dir, const std::vector<std::string>& args,
                     const RunOptions& options) {
  return e2e::run(ZAN_BUILD_DIR "/zanhdr", dir, args, options);
}

std::string usage_text() {
  return "Usage: ZANHDR [-CLO|-CHI|-VHI|-VLO|..]\n"
         " VHI - VGA   640x400,  16 Color Graphics\n"
         " VLO - VGA   320x200, 256 Color Graphics\n"
         " ELO - EGA   640x200,  16 Color Graphics\n"
         " MGA - MCGA  320x200,  16 Color Graphics\n"
         " CHI - CGA   640x200,   2 Color Graphics\n"
         " CLO - CGA   320x200,   4 Color Graphics\n"
         " TDY - TANDY NOT SUPPORTED. USE ORIGINAL GRAPHICS FILES.\n";
}

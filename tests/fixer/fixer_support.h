// Helpers of the fixer tests: a fresh directory per test, image records built
// in memory, and zanhdr run as a program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e.h"
#include "fixer/graphics_format.h"

using e2e::Bytes;
using e2e::RunOptions;
using e2e::RunResult;

using e2e::TempDir;

// An ImageRecord as the format lays it out, written out here so that a wrong
// offset in the fixer shows: a 16-byte label at 0, the mark at 16, then the
// pixels column by column from 17, then the library's stored image.
constexpr size_t MARK_AT = 16;
constexpr size_t pixel_at(int x, int y, int height) { return static_cast<size_t>(17 + x * height + y); }

// One ImageRecord of a mode: every byte derived from seed, the label text
// (zero-ended) written over a patterned label field.
Bytes image_record(const TileGeometry& geometry, int8_t mark, const char* label, uint8_t seed);
// Records one after another.
Bytes join(const std::vector<Bytes>& records);
// A headered file's expected bytes.
Bytes headered(uint8_t record_count, uint8_t defined_count, const Bytes& records);

// Runs build/zanhdr in dir with the arguments.
RunResult run_zanhdr(const std::string& dir, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// The eight usage lines.
std::string usage_text();

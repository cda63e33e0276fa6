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

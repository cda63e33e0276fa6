// Pieces the upgrade steps share: checked record reads, the end of a safe
// replace, the messages about refused files, and progress lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/host/files.h"
#include "platform/host/names.h"
#include "upgrader/upgrader.h"

// The names in the adventure's directory, read at the start of a run: the
// kit's file names are found in any case, as DOS found them.
extern DirectoryNames adventure_names;

enum class Found {
  found,    // `path` is the entry's own name
  missing,  // `path` is the kit's name, the one a new file gets
  refused,  // two entries differ only in case: told, which one is meant is unclear
};
// Where the kit's file `name` stands in the directory.
Found find_data_file(const char* name, std::string& path);

// How a data file came to be opened for reading.
enum class Opened {
  open,
  missing,  // no such file: the steps say so in the kit's words
  refused,  // there, but not to be read (or replaced): the reason printed
};
// Opens the adventure's file `name` for reading.  A file that the run will
// replace (`replaced`) must not be a symbolic link, which the new version
// would part from its target.  The name to read and replace is in `path`.
Opened open_data_file(InputFile& in, const char* name, bool replaced, std::string& path);

// Reads one whole record of `name`; otherwise prints why and returns false.
bool read_record(InputFile& in, std::span<uint8_t> record, const char* name);
// Copies whatever follows the counted records into the new version, unchanged.
bool carry_rest(InputFile& in, ReplacementFile& out, const char* name);
// Writes `bytes`; on a failure prints the message for `name`.
bool write_record(ReplacementFile& out, std::span<const uint8_t> bytes, const char* name);
// Commits the new version of `name`; on a failure prints the message, and the
// old file stays as it was.
StepResult finish_replacement(ReplacementFile& out, const char* name);

// The reason behind one of the kit's messages that give none ("zanupd:
// NAME: REASON" on standard error, after the message); error is an errno.
void tell_reason(const char* name, int error);
// The same, unless the file is simply not there: the kit's message says so.
void tell_reason_unless_missing(const char* name, int error);
// Why `in` could not open the file `name`, in the same way.
void tell_open_failure(const InputFile& in, const char* name);

// Refusals: the message naming the file.
void report_too_short(const char* name, int64_t expected, int64_t found);
void report_too_many(const char* name, int64_t count, const char* what, int64_t limit);

// Whether `count` records of `record_size` behind `header` bytes fit into
// the file; prints the refusal otherwise.
bool check_length(const InputFile& in, const char* name, int64_t count, size_t record_size,
                  size_t header);

// What TEXT.DTA holds, from its count and length.
enum class TextLayout { four_lines, sixteen_lines, refused };
// Reads the CountHeader of TEXT.DTA (left positioned after it) and tells its
// layout; prints the refusal.
TextLayout read_text_layout(InputFile& in, adventure::CountHeader::Bytes& header);
// Reads a CountHeader and checks its count against `limit` and the file's
// length against the records it counts; prints the refusal.
bool read_counted_header(InputFile& in, const char* name, size_t record_size, int32_t limit,
                         const char* what, int32_t& count);
// Checks a world's object count and, when its object file opens, the file's
// length; prints the refusal.
bool check_world(int32_t world, int16_t object_count, InputFile* objects, const char* name);

// Progress lines ("...\r"): every one when standard output is not a
// terminal; on a terminal at most about 30 a second, the last always.
void progress_line(bool last, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Pieces the upgrade steps share: checked record reads, passes over a
// file's records, the end of a safe replace, the messages about refused
// files, and progress lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
// Opens the file a step converts, as open_data_file() does.  Empty when it
// is open; otherwise what the step gives: `if_missing` when there is no such
// file (the line `missing_line` printed first), fail when it is refused.
std::optional<StepResult> open_step_file(InputFile& in, const char* name, bool replaced, std::string& path,
                                         const char* missing_line, StepResult if_missing);

// Prints why `in` gave fewer bytes than asked for: its read error, or the
// end of a file that shrank since its length was checked.
void report_unread(const InputFile& in, const char* name);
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

// ---- Passes over a file's records ------------------------------------------------

// One pass over the records of a file being rewritten: read from `in` a
// chunk at a time, each record handed out where it lies in the chunk to be
// converted in place, and each chunk written to `out` whole.  A widening
// pass hands out each record beside the larger output record it goes into,
// which starts as `blank` and keeps whatever next() does not cover.  Only
// one pass is under way at a time (they share their chunks).
class RecordPass {
 public:
  // Records of `record_size` bytes, converted where they were read.
  RecordPass(InputFile& in, ReplacementFile& out, const char* name, int64_t count,
             size_t record_size);
  // Records of `record_size` bytes, each going into an output record of
  // blank.size() bytes.
  RecordPass(InputFile& in, ReplacementFile& out, const char* name, int64_t count,
             size_t record_size, std::span<const uint8_t> blank);
  RecordPass(const RecordPass&) = delete;
  RecordPass& operator=(const RecordPass&) = delete;

  // The next of the `count` records as read; empty when it could not be
  // read (the message printed).
  std::span<uint8_t> next() {
    if (next_ == held_ && !refill()) return {};
    current_ = next_++;
    return {input_ + current_ * record_size_, record_size_};
  }
  // The output record of the record next() handed out last: that same
  // record unless the pass widens.
  std::span<uint8_t> output() const { return {output_ + current_ * output_size_, output_size_}; }
  // Writes what is left of the last chunk; false on a failure (the message
  // printed).
  bool finish();

 private:
  bool refill();
  bool write_held();

  InputFile& in_;
  ReplacementFile& out_;
  const char* name_;
  int64_t left_;  // records not yet read
  size_t record_size_;
  size_t output_size_;
  size_t per_chunk_;
  uint8_t* input_;
  uint8_t* output_;
  size_t held_ = 0;  // records in the chunk
  size_t next_ = 0;
  size_t current_ = 0;
};

// The progress lines of a pass ("...\r"): `prefix`, then the record number,
// counting up from 0 and right-aligned to `width` characters (as printf's
// "%Nd" writes it), then a carriage return; the pass has `count` records.
// When standard output is not a terminal every line is put together in a
// buffer ahead of the C stream, which goes out when it is full, when the
// lines end and before any message printed here; on a terminal at most about
// 30 lines a second go out, the last always, each at once.  Anything else
// printed while lines are under way comes after flush_progress(), but for
// the line that closes the pass, which goes into the same buffer.  One pass's
// lines are under way at a time (they share the buffer).
class ProgressLines {
 public:
  ProgressLines(const char* prefix, int width, int64_t count);
  ~ProgressLines();
  ProgressLines(const ProgressLines&) = delete;
  ProgressLines& operator=(const ProgressLines&) = delete;

  // The line of the next record.
  void line() {
    if (throttled_ || static_cast<size_t>(end_ - at_) < text_.size()) {
      slow_line();
      return;
    }
    std::memcpy(at_, text_.data(), text_.size());
    at_ += text_.size();
    count_up();
  }
  // The line that follows the last progress line (printf's format).
  void closing_line(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  // Hands what the lines hold to standard output.
  void flush();

 private:
  void slow_line();
  // `text` after the lines so far.
  void put(std::string_view text);
  // The number one up, in place.
  void count_up() {
    char* digit = &text_[text_.size() - 2];
    char* const first = &text_[number_];
    while (digit >= first && *digit == '9') *digit-- = '0';
    if (digit < first) {
      text_.insert(number_, 1, '1');  // one digit more
    } else {
      *digit = *digit == ' ' ? '1' : static_cast<char>(*digit + 1);
    }
  }

  std::string text_;  // the current line
  size_t number_;     // where its number starts
  int64_t left_;      // lines still to come
  bool throttled_;
  char* begin_;       // the buffer ahead of the C stream
  char* at_;
  char* end_;
};

// Before anything else is printed: the progress lines under way go out.
void flush_progress();

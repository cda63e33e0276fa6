// Checked reads, passes over records, the end of a safe replace, refusals and
// progress lines.
#include "upgrader/file_steps.h"

#include "platform/host/visible_text.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/command_line.h"

using namespace adventure;

void tell_reason(const char* name, int error) { report_reason("zanupd", name, error); }

void tell_open_failure(const InputFile& in, const char* name) {
  std::fflush(stdout);  // after the kit's own line, where both streams go to one place
  std::fprintf(stderr, "zanupd: %s: %s\n", visible(name).c_str(), open_failure_reason(in).c_str());
}

// Refusals go to standard output, whereas the reasons behind the kit's own messages go to standard
// error.
void report_too_short(const char* name, int64_t expected, int64_t found) {
  std::printf("File %s is too short: expected %lld bytes, found %lld\n", name,
              static_cast<long long>(expected), static_cast<long long>(found));
}

void report_too_many(const char* name, int64_t count, const char* what, int64_t limit) {
  std::printf("File %s counts %lld %s, more than %lld\n", name, static_cast<long long>(count),
              what, static_cast<long long>(limit));
}

DirectoryNames adventure_names;

// Sets path on every return: the entry's own spelling when found, otherwise the kit's name.
Found find_data_file(const char* name, std::string& path) {
  const NameMatch match = adventure_names.find(name);
  switch (match.result) {
    case NameMatch::Result::missing:
      path = name;
      return Found::missing;
    case NameMatch::Result::found:
      path = match.name;
      return Found::found;
    case NameMatch::Result::ambiguous:
      break;
  }
  path = name;
  std::printf("Files %s and %s differ only in case: rename or remove one of them\n",
              visible(match.name).c_str(), visible(match.other).c_str());
  return Found::refused;
}

Opened open_data_file(InputFile& in, const char* name, bool replaced, std::string& path) {
  const Found found = find_data_file(name, path);
  if (found == Found::refused) return Opened::refused;
  // The directory's names were read at the start of the run, so the entry's type is asked afresh:
  // a file that has gone since counts as missing.
  const FileType entry = found == Found::missing ? FileType::missing : entry_type(path.c_str());
  if (entry == FileType::missing) return Opened::missing;
  // Only a file to be replaced is refused as a link; one that is merely read may be a link.
  if (replaced && entry == FileType::symbolic_link) {
    std::printf("File %s is a symbolic link: an upgrade would replace it with a file of its own\n", name);
    return Opened::refused;
  }
  if (in.open(path.c_str())) return Opened::open;
  std::printf("%s\n", open_refusal(name, in).c_str());
  return Opened::refused;
}

std::optional<StepResult> open_step_file(InputFile& in, const char* name, bool replaced, std::string& path,
                                         const char* missing_line, StepResult if_missing) {
  switch (open_data_file(in, name, replaced, path)) {
    case Opened::open:
      return std::nullopt;
    case Opened::missing:
      std::printf("%s\n", missing_line);
      return if_missing;
    case Opened::refused:
      // Nothing to print here: open_data_file() has already given the reason.
      break;
  }
  return StepResult::fail;
}

void report_unread(const InputFile& in, const char* name) {
  flush_progress();
  if (in.failed()) {
    std::printf("Can't read %s: %s\n", name, std::strerror(in.error()));
  } else {
    // The file shrank since its length was checked.
    std::printf("File %s ended before its last record\n", name);
  }
}

bool read_record(InputFile& in, std::span<uint8_t> record, const char* name) {
  // A partly read record counts as a failure too, so a caller never converts one that is half old
  // contents.
  if (in.read(record) == record.size()) return true;
  report_unread(in, name);
  return false;
}

bool write_record(ReplacementFile& out, std::span<const uint8_t> bytes, const char* name) {
  if (out.write(bytes)) return true;
  flush_progress();
  std::printf("Can't write %s: %s; the file is left as it was\n", name,
              std::strerror(out.error()));
  return false;
}

bool carry_rest(InputFile& in, ReplacementFile& out, const char* name) {
  uint8_t chunk[4096];
  size_t got;
  while ((got = in.read(chunk)) > 0) {
    if (!write_record(out, std::span<const uint8_t>(chunk, got), name)) return false;
  }
  // read() gives 0 at the end of the file and on an error alike. Without this test a tail cut
  // short by an error would be taken as complete and could be committed.
  if (in.failed()) {
    report_unread(in, name);
    return false;
  }
  return true;
}

StepResult finish_replacement(ReplacementFile& out, const char* name) {
  if (out.commit()) return StepResult::carry_on;
  flush_progress();
  std::printf("Can't write %s: %s; the file is left as it was\n", name,
              std::strerror(out.error()));
  return StepResult::fail;
}

bool check_length(const InputFile& in, const char* name, int64_t count, size_t record_size,
                  size_t header) {
  const int64_t expected = file_size_for(count, record_size, header);
  const int64_t found = in.size();
  // A longer file passes, as extra bytes after the records are allowed. Ten records of 64 bytes
  // behind a 4-byte header need 644 bytes; 643 are refused.
  if (found >= expected) return true;
  report_too_short(name, expected, found);
  return false;
}

TextLayout read_text_layout(InputFile& in, CountHeader::Bytes& header) {
  if (in.read(header) != header.size()) {
    report_too_short(TEXT_FILE, CountHeader::size, in.size());
    return TextLayout::refused;
  }
  const int32_t count = bytes::get_s32le(header, CountHeader::count);
  const int64_t four = file_size_for(count, OldTextRecord::size, CountHeader::size);
  const int64_t sixteen = file_size_for(count, TextRecord::size, CountHeader::size);
  const int64_t found = in.size();
  // The length has to match exactly, because only it tells the two layouts apart; the count is the
  // same in both. With a count of 0 there are no records to differ, so the sixteen-line test below
  // asks for a positive count.
  if (found == four) return TextLayout::four_lines;
  if (count > 0 && found == sixteen) return TextLayout::sixteen_lines;
  if (found < four) {
    report_too_short(TEXT_FILE, four, found);
  } else if (count > 0) {
    std::printf("File %s has %lld bytes: expected %lld (4 lines of text) or %lld (16 lines)\n",
                TEXT_FILE, static_cast<long long>(found), static_cast<long long>(four),
                static_cast<long long>(sixteen));
  } else {
    std::printf("File %s has %lld bytes: expected %lld\n", TEXT_FILE,
                static_cast<long long>(found), static_cast<long long>(four));
  }
  return TextLayout::refused;
}

bool read_counted_header(InputFile& in, const char* name, size_t record_size, int32_t limit,
                         const char* what, int32_t& count) {
  CountHeader::Bytes header;
  if (in.read(header) != header.size()) {
    report_too_short(name, CountHeader::size, in.size());
    return false;
  }
  // count is set before it is checked, so it means nothing to the caller after a false return. The
  // limit comes first, so that an absurd count is reported as such and not as a short file.
  count = bytes::get_s32le(header, CountHeader::count);
  if (count > limit) {
    report_too_many(name, count, what, limit);
    return false;
  }
  return check_length(in, name, count, record_size, CountHeader::size);
}

bool check_world(int32_t world, int16_t object_count, InputFile* objects, const char* name) {
  if (object_count < 0) {
    std::printf("World %d in %s has a negative object count (%d)\n", static_cast<int>(world),
                WORLD_INDEX_FILE, object_count);
    return false;
  }
  // With no file given only the count is checked, which lets the driver test it before opening the
  // object file. That file has no header, hence the 0.
  return !objects || check_length(*objects, name, object_count, ObjectRecord::size, 0);
}

// ---- RecordPass ------------------------------------------------------------------

namespace {

// The bytes read or written at once.
constexpr size_t CHUNK_SIZE = 1 << 18;

// The chunks of every pass, allocated once for the run: at least `size`
// bytes of the input (0) or the output (1) chunk.
uint8_t* chunk(int which, size_t size) {
  static std::vector<uint8_t> chunks[2];
  // Growing may move the storage and leave earlier pointers dangling, which is why a pass must not
  // be started while another is still in use.
  if (chunks[which].size() < size) chunks[which].resize(size);
  return chunks[which].data();
}

}  // namespace

// Members are initialised in the order the class declares them: per_chunk_ must stay ahead of
// input_, and input_ ahead of output_. Records of 100 bytes go 2621 to a chunk; one larger than a
// chunk still gets room for itself. A negative count is taken as no records.
RecordPass::RecordPass(InputFile& in, ReplacementFile& out, const char* name, int64_t count,
                       size_t record_size)
    : in_(in),
      out_(out),
      name_(name),
      left_(count > 0 ? count : 0),
      record_size_(record_size),
      output_size_(record_size),
      per_chunk_(std::max<size_t>(1, CHUNK_SIZE / record_size)),
      input_(chunk(0, per_chunk_ * record_size)),
      output_(input_) {}

RecordPass::RecordPass(InputFile& in, ReplacementFile& out, const char* name, int64_t count,
                       size_t record_size, std::span<const uint8_t> blank)
    : RecordPass(in, out, name, count, record_size) {
  output_size_ = blank.size();
  // The larger record decides how many fit: 100 bytes widened to 400 gives 655 a chunk. That is
  // never more than the delegated constructor made room for, so the input chunk still suffices.
  per_chunk_ = std::max<size_t>(1, CHUNK_SIZE / std::max(record_size, output_size_));
  output_ = chunk(1, per_chunk_ * output_size_);
  // The blanks are laid down once, not for each chunk. From the second chunk on, an output record
  // still holds what the caller wrote there before, so the caller must fill the same bytes in
  // every record.
  for (size_t i = 0; i < per_chunk_; ++i) {
    std::memcpy(output_ + i * output_size_, blank.data(), output_size_);
  }
}

bool RecordPass::write_held() {
  const size_t done = held_;
  // Cleared even if the write then fails, so a later finish() would find nothing held and return
  // true. A caller has to stop at the first failure.
  held_ = next_ = 0;
  return done == 0 || write_record(out_, {output_, done * output_size_}, name_);
}

bool RecordPass::refill() {
  // The converted records must go out before the read, which overwrites them when input and output
  // share a chunk.
  if (!write_held()) return false;
  // Never asks for more than the counted records, so after the last one the input stands right
  // behind them, where carry_rest() takes over.
  const size_t want = static_cast<size_t>(std::min<int64_t>(left_, static_cast<int64_t>(per_chunk_)));
  const size_t got = in_.read({input_, want * record_size_});
  // Rounds down to whole records: 1000 bytes of 300-byte records give 3. These are still handed
  // out, and the shortage is reported when the next refill finds none.
  held_ = got / record_size_;
  left_ -= static_cast<int64_t>(held_);
  if (held_ > 0) return true;
  // Not one whole record (or none left of the count).
  report_unread(in_, name_);
  return false;
}

// The last chunk goes out only here, so this must come before anything else is written to the new
// file and before its commit.
bool RecordPass::finish() { return write_held(); }

// ---- ProgressLines -----------------------------------------------------------------

namespace {

char progress_buffer[1 << 18];
ProgressLines* lines_under_way = nullptr;

bool standard_output_is_terminal() {
  // Asked once and kept for the run.
  static const bool terminal = output_is_terminal();
  return terminal;
}

}  // namespace

ProgressLines::ProgressLines(const char* prefix, int width, int64_t count)
    : text_(prefix),
      number_(text_.size()),
      left_(count),
      throttled_(standard_output_is_terminal()),
      begin_(progress_buffer),
      at_(progress_buffer),
      end_(progress_buffer + sizeof progress_buffer) {
  // A width of 4 gives three spaces and the "0". The number must end just before the carriage
  // return, where count_up() looks for its last digit.
  text_.append(static_cast<size_t>(width > 1 ? width - 1 : 0), ' ');
  text_ += "0\r";
  // The buffer is about to be filled from its start again, so lines still held by another object
  // go out first.
  flush_progress();
  lines_under_way = this;
}

ProgressLines::~ProgressLines() {
  flush();
  // Only the object that is still registered clears the pointer, so a newer one keeps its place.
  if (lines_under_way == this) lines_under_way = nullptr;
}

void ProgressLines::flush() {
  if (at_ == begin_) return;
  // As with the C stream, a failed write to standard output goes unreported.
  (void)write_standard_output({begin_, static_cast<size_t>(at_ - begin_)});
  at_ = begin_;
}

void ProgressLines::put(std::string_view text) {
  if (throttled_) {
    (void)write_standard_output(text);
    return;
  }
  if (static_cast<size_t>(end_ - at_) < text.size()) flush();
  // Still too little room after the flush means the text is larger than the whole buffer. It goes
  // out directly, and in order, since the buffer is empty by then.
  if (static_cast<size_t>(end_ - at_) < text.size()) {
    (void)write_standard_output(text);
  } else {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
}

void ProgressLines::closing_line(const char* format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  const int size = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf() returns the length the full text would have had, so a longer line is cut to the
  // 159 characters that were stored; a negative result prints nothing.
  if (size > 0) put({line, std::min(static_cast<size_t>(size), sizeof line - 1)});
}

void ProgressLines::slow_line() {
  // Without a terminal, line() comes here only when the buffer lacks room; put() empties it first.
  if (!throttled_) {
    put(text_);
    count_up();
    return;
  }
  // On a terminal every line overwrites the one before: about 30 a second
  // are enough, and the last one always shows.
  using clock = std::chrono::steady_clock;
  // Shared by all passes, so the pace also holds from one pass to the next.
  static clock::time_point shown{};
  constexpr auto interval = std::chrono::milliseconds(33);
  const bool last = --left_ <= 0;
  const auto now = clock::now();
  if (last || now - shown >= interval) {
    shown = now;
    (void)write_standard_output(text_);
  }
  // Counts skipped lines too, so the next one shown has the right number. A padded " 9" becomes
  // "10", and "99" grows to "100".
  count_up();
}

void flush_progress() {
  if (lines_under_way != nullptr) lines_under_way->flush();
}

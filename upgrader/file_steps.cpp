// Checked reads, the end of a safe replace, refusals and progress lines.
#include "upgrader/file_steps.h"

#include "platform/host/visible_text.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/host/command_line.h"

using namespace adventure;

void tell_reason(const char* name, int error) { report_reason("zanupd", name, error); }

void tell_reason_unless_missing(const char* name, int error) {
  if (error != ENOENT) tell_reason(name, error);
}

void tell_open_failure(const InputFile& in, const char* name) {
  switch (in.open_type()) {
    case FileType::missing:
    case FileType::regular:
    case FileType::directory:
      tell_reason(name, in.open_error());
      return;
    default:
      break;
  }
  std::fflush(stdout);  // after the kit's own line, where both streams go to one place
  std::fprintf(stderr, "zanupd: %s: %s, not a regular file\n", name, file_type_text(in.open_type()));
}

void report_too_short(const char* name, int64_t expected, int64_t found) {
  std::printf("File %s is too short: expected %lld bytes, found %lld\n", name,
              static_cast<long long>(expected), static_cast<long long>(found));
}

void report_too_many(const char* name, int64_t count, const char* what, int64_t limit) {
  std::printf("File %s counts %lld %s, more than %lld\n", name, static_cast<long long>(count),
              what, static_cast<long long>(limit));
}

DirectoryNames adventure_names;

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
  const FileType entry = found == Found::missing ? FileType::missing : entry_type(path.c_str());
  if (entry == FileType::missing) return Opened::missing;
  if (replaced && entry == FileType::symbolic_link) {
    std::printf("File %s is a symbolic link: an upgrade would replace it with a file of its own\n", name);
    return Opened::refused;
  }
  if (in.open(path.c_str())) return Opened::open;
  if (in.open_type() == FileType::regular || in.open_type() == FileType::missing) {
    std::printf("File %s can't be opened: %s\n", name, std::strerror(in.open_error()));
  } else if (in.open_type() == FileType::other) {
    std::printf("File %s is not a regular file\n", name);
  } else {
    std::printf("File %s is %s, not a regular file\n", name, file_type_text(in.open_type()));
  }
  return Opened::refused;
}

bool read_record(InputFile& in, std::span<uint8_t> record, const char* name) {
  if (in.read(record) == record.size()) return true;
  if (in.failed()) {
    std::printf("Can't read %s: %s\n", name, std::strerror(errno));
  } else {
    // The file shrank since its length was checked.
    std::printf("File %s ended before its last record\n", name);
  }
  return false;
}

bool write_record(ReplacementFile& out, std::span<const uint8_t> bytes, const char* name) {
  if (out.write(bytes)) return true;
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
  if (in.failed()) {
    std::printf("Can't read %s: %s\n", name, std::strerror(errno));
    return false;
  }
  return true;
}

StepResult finish_replacement(ReplacementFile& out, const char* name) {
  if (out.commit()) return StepResult::carry_on;
  std::printf("Can't write %s: %s; the file is left as it was\n", name,
              std::strerror(out.error()));
  return StepResult::fail;
}

bool check_length(const InputFile& in, const char* name, int64_t count, size_t record_size,
                  size_t header) {
  const int64_t expected = file_size_for(count, record_size, header);
  const int64_t found = in.size();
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
  return !objects || check_length(*objects, name, object_count, ObjectRecord::size, 0);
}

namespace {

// A progress line is text and %d or %Nd directives (N below 10) of int
// arguments: written here as printf writes them, since a progress line comes
// with every record and printf's general machinery would cost more than the
// record's own conversion.  False, with nothing written, for any other format.
bool put_progress(const char* format, va_list args) {
  char line[128];
  size_t at = 0;
  constexpr size_t widest = 1 + 9 + 11;  // a directive: width 9, or "-2147483648"
  for (const char* f = format; *f != '\0'; ++f) {
    if (at + widest > sizeof line) return false;
    if (*f != '%') {
      line[at++] = *f;
      continue;
    }
    int width = 0;
    if (f[1] >= '1' && f[1] <= '9') width = *++f - '0';
    if (f[1] != 'd') return false;
    ++f;
    const int value = va_arg(args, int);
    char digits[12];
    size_t n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[n++] = '-';
    for (size_t pad = n; pad < static_cast<size_t>(width); ++pad) line[at++] = ' ';
    while (n > 0) line[at++] = digits[--n];
  }
  std::fwrite(line, 1, at, stdout);
  return true;
}

}  // namespace

void progress_line(bool last, const char* format, ...) {
  using clock = std::chrono::steady_clock;
  static const bool throttled = output_is_terminal();
  static clock::time_point shown{};
  constexpr auto interval = std::chrono::milliseconds(33);
  if (throttled && !last) {
    const auto now = clock::now();
    if (now - shown < interval) return;
    shown = now;
  }
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  if (!put_progress(format, copy)) std::vprintf(format, args);
  va_end(copy);
  va_end(args);
  if (throttled) std::fflush(stdout);
}

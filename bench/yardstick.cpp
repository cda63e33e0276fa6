// zan_yardstick !: what `zanupd !` does to a well-formed version-1.00
// adventure in the current directory, done the plainest fast way, as the
// yardstick the benchmark holds zanupd against.
//
// It reads the files zanupd reads and writes the same bytes, files and
// standard output alike: every file through the temporary file, synced,
// closed, renamed over the old one and the directory synced; PARAMS.DTA
// created the same way and read back for the stamp.  What it leaves
// out is everything that is zanupd's own: no checks before the run, no
// record-by-record reads, no formatted output.  Files are read and written
// in large chunks straight from and into the buffer the records are
// converted in (with zanupd's own conversion of one record), and each
// progress line is put together in the output buffer from the file's fixed
// prefix and a decimal counter that counts up.
//
// It trusts the adventure: any failure ends it with status 2 and a message
// on the error stream.  The benchmark compares its files and its output
// with zanupd's before it times anything.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/plain_files.h"
#include "upgrader/records.h"
#include "upgrader/upgrader.h"

using namespace adventure;
using namespace plain;

namespace {

constexpr size_t CHUNK_BYTES = 1 << 18;   // data read or written at once
constexpr size_t STDOUT_BYTES = 1 << 18;  // standard output written at once

// ---- Standard output ----------------------------------------------------------

class Output {
 public:
  Output() : buffer_(new char[STDOUT_BYTES]) {}
  void put(const char* text, size_t size) {
    if (used_ + size > STDOUT_BYTES) flush();
    std::memcpy(buffer_.get() + used_, text, size);
    used_ += size;
  }
  void put(const char* text) { put(text, std::strlen(text)); }
  void printf(const char* format, int a, int b = 0) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, a, b);
    put(line, static_cast<size_t>(n));
  }
  // Room for `size` bytes at the end of the buffer.
  char* room(size_t size) {
    if (used_ + size > STDOUT_BYTES) flush();
    return buffer_.get() + used_;
  }
  void advance(size_t size) { used_ += size; }
  void flush() {
    write_all(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(buffer_.get()), used_, "standard output");
    used_ = 0;
  }

 private:
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

Output out;

// Progress lines of one file: the fixed prefix, then the record number
// right-aligned to `width` characters, then a carriage return, kept as one
// line whose number counts up in place.
class Progress {
 public:
  Progress(const char* prefix, size_t width) : number_(std::strlen(prefix)) {
    std::memcpy(line_, prefix, number_);
    std::memset(line_ + number_, ' ', width - 1);
    size_ = number_ + width + 1;
    line_[size_ - 2] = '0';
    line_[size_ - 1] = '\r';
  }
  void line() {
    std::memcpy(out.room(sizeof line_), line_, sizeof line_);
    out.advance(size_);
    char* d = line_ + size_ - 2;
    while (d >= line_ + number_ && *d == '9') *d-- = '0';
    if (d < line_ + number_) {
      // One digit more: the number moves one place right.
      std::memmove(line_ + number_ + 1, line_ + number_, size_ - number_);
      line_[number_] = '1';
      ++size_;
    } else {
      *d = *d == ' ' ? '1' : static_cast<char>(*d + 1);
    }
  }

 private:
  char line_[64];
  size_t number_;  // where the number starts
  size_t size_;
};

// ---- Files ----------------------------------------------------------------------

// The new version of `target`, under TEMP_FILE, as zanupd's safe replace
// creates it.
int create_temporary(const char* target) { return plain::create_temporary(TEMP_FILE, target); }
void replace(int fd, const char* target) { plain::replace(fd, TEMP_FILE, target); }

int32_t read_count(int fd, const char* name) {
  CountHeader::Bytes header;
  read_all(fd, header.data(), header.size(), name);
  return bytes::get_s32le(header, CountHeader::count);
}

void write_count(int fd, int32_t count, const char* name) {
  CountHeader::Bytes header;
  bytes::put_s32le(header, CountHeader::count, count);
  write_all(fd, header.data(), header.size(), name);
}

// ---- The steps --------------------------------------------------------------------

void widen_text() {
  out.put("Converting files from Version 1.00 to 1.01\n");
  const int in = open_input(TEXT_FILE);
  const int32_t count = read_count(in, TEXT_FILE);
  const int fd = create_temporary(TEXT_FILE);
  write_count(fd, count, TEXT_FILE);
  // The output chunk is filled with templates once; each record then only
  // brings its four lines.
  constexpr size_t per_chunk = CHUNK_BYTES / TextRecord::size;
  std::vector<uint8_t> old_chunk(per_chunk * OldTextRecord::size);
  std::vector<uint8_t> chunk(per_chunk * TextRecord::size);
  TextRecord::Bytes blank;
  build_text_template(blank);
  for (size_t i = 0; i < per_chunk; ++i) std::memcpy(&chunk[i * TextRecord::size], blank.data(), blank.size());
  for (int32_t done = 0; done < count;) {
    const size_t n = std::min(per_chunk, static_cast<size_t>(count - done));
    read_all(in, old_chunk.data(), n * OldTextRecord::size, TEXT_FILE);
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(&chunk[i * TextRecord::size], &old_chunk[i * OldTextRecord::size], OldTextRecord::size);
    }
    write_all(fd, chunk.data(), n * TextRecord::size, TEXT_FILE);
    done += static_cast<int32_t>(n);
  }
  ::close(in);
  replace(fd, TEXT_FILE);
  out.put("File TEXT.DTA updated to 16 lines of text!\n");
}

void convert_objects(std::vector<uint8_t>& chunk, int world, int object_count) {
  const WorldObjectName name = world_object_name(world);
  const int in = open_input(name.c_str());
  const int fd = create_temporary(name.c_str());
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "Update World %3d, Object ", world);
  Progress progress(prefix, 3);
  constexpr size_t per_chunk = CHUNK_BYTES / ObjectRecord::size;
  for (int done = 0; done < object_count;) {
    const size_t n = std::min(per_chunk, static_cast<size_t>(object_count - done));
    read_all(in, chunk.data(), n * ObjectRecord::size, name.c_str());
    for (size_t i = 0; i < n; ++i) {
      progress.line();
      convert_world_object(std::span<uint8_t, ObjectRecord::size>(&chunk[i * ObjectRecord::size],
                                                                  ObjectRecord::size));
    }
    write_all(fd, chunk.data(), n * ObjectRecord::size, name.c_str());
    done += static_cast<int>(n);
  }
  ::close(in);
  replace(fd, name.c_str());
  out.printf("World %3d with %3d objects is now current\n", world, object_count);
}

void convert_worlds(std::vector<uint8_t>& chunk) {
  const int index = open_input(WORLD_INDEX_FILE);
  const int32_t count = read_count(index, WORLD_INDEX_FILE);
  std::vector<uint8_t> records(static_cast<size_t>(count > 0 ? count : 0) * WorldIndexRecord::size);
  read_all(index, records.data(), records.size(), WORLD_INDEX_FILE);
  ::close(index);
  out.put("Converting world object files\n");
  for (int32_t k = 0; k < count; ++k) {
    const std::span<const uint8_t> record(&records[static_cast<size_t>(k) * WorldIndexRecord::size],
                                          WorldIndexRecord::size);
    const int16_t object_count = bytes::get_s16le(record, WorldIndexRecord::object_count);
    if (object_count == 0) {
      out.printf("World %3d has no objects\n", k);
      continue;
    }
    convert_objects(chunk, k, object_count);
  }
}

void convert_players(std::vector<uint8_t>& chunk) {
  const int in = open_input(PLAYERS_FILE);
  const int32_t count = read_count(in, PLAYERS_FILE);
  const int fd = create_temporary(PLAYERS_FILE);
  out.put("Converting file PLAYERS.DTA\n");
  write_count(fd, count, PLAYERS_FILE);
  Progress progress("Updating statistics record ", 1);
  constexpr size_t per_chunk = CHUNK_BYTES / PlayerRecord::size;
  for (int32_t done = 0; done < count;) {
    const size_t n = std::min(per_chunk, static_cast<size_t>(count - done));
    read_all(in, chunk.data(), n * PlayerRecord::size, PLAYERS_FILE);
    for (size_t i = 0; i < n; ++i) {
      convert_player_record(std::span<uint8_t, PlayerRecord::size>(&chunk[i * PlayerRecord::size],
                                                                   PlayerRecord::size));
      progress.line();
    }
    write_all(fd, chunk.data(), n * PlayerRecord::size, PLAYERS_FILE);
    done += static_cast<int32_t>(n);
  }
  ::close(in);
  replace(fd, PLAYERS_FILE);
  out.put("Updated statistics file.               \n");
}

void write_params() {
  const int fd = create_temporary(PARAMS_FILE);
  write_all(fd, default_params.data(), default_params.size(), PARAMS_FILE);
  replace(fd, PARAMS_FILE);
  // The stamp reads the record back; it already holds version 1.30.
  const int file = open_input(PARAMS_FILE);
  ParamsRecord::Bytes record;
  read_all(file, record.data(), record.size(), PARAMS_FILE);
  ::close(file);
}

}  // namespace

int main(int argc, char** argv) {
  plain::program = "zan_yardstick";
  // The command line of the run it stands beside.
  if (argc != 2 || std::strcmp(argv[1], "!") != 0) {
    std::fprintf(stderr, "Usage: zan_yardstick ! (in the directory of a version-1.00 adventure)\n");
    return 2;
  }
  if (::access(PARAMS_FILE, F_OK) == 0) {
    errno = EEXIST;
    die("not a version-1.00 adventure:", PARAMS_FILE);
  }
  out.put("ZANUPD - Adventure data upgrader.  (c) The makers of ZANTHAR\n");
  out.put("ZANTHAR Version 1.30\n\n");
  widen_text();
  out.put("Converting files from Version 1.00 to 1.30\n");
  out.put("\nWARNING: Graphics files (VQBLOCKS.xxx and VQOBJECT.xxx) will not be");
  out.put("\n         converted.  Use the new graphics files provided with this");
  out.put("\n         version, or run ZANHDR.EXE to fix the graphics files.\n\n");
  std::vector<uint8_t> chunk(CHUNK_BYTES);
  convert_worlds(chunk);
  convert_players(chunk);
  write_params();
  out.flush();
  return 0;
}

// File services of the kit's programs: existence tests, whole-file reads in
// records, and the safe replace.
//
// A file is only ever replaced by a complete new version: the new content
// goes to a temporary file in the same directory, created fresh (a leftover
// of that name is removed first, and a symbolic link of that name is never
// written through), every write is checked, the file is flushed, synced and
// closed with a check, and only then renamed over the old one.  On any
// failure the temporary file is removed and the old file stays untouched;
// so it is when the program is interrupted (SIGINT, SIGTERM, SIGHUP).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

bool file_exists(const char* name);

// What a name in the file system stands for.
enum class FileType { missing, regular, directory, fifo, device, socket, symbolic_link, other };
// The entry `name` itself: a symbolic link is not followed.
FileType entry_type(const char* name);
// "a directory", "a FIFO", "a device", ... as a message puts it.
const char* file_type_text(FileType type);

// True when standard output goes to a terminal (progress lines may then be
// thinned out, since each one overwrites the one before).
bool output_is_terminal();

// Writes `bytes` straight to standard output, behind whatever the C stream
// holds (flushed first); false when they could not all be written.
bool write_standard_output(std::span<const char> bytes);

// Opens /dev/null on any of the standard descriptors 0, 1 and 2 that the
// program was started without, so that no data file can ever be given one of
// them and receive the program's messages.  Called first thing in main().
void guard_standard_streams();

// A read-only stream over a whole file, read in records.  Small reads come
// out of a buffer of its own; a large read (16 KiB or more) goes straight
// into the caller's memory.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens a regular file for reading, through a symbolic link too.  Never
  // waits: a FIFO or a device is not opened for reading but refused, like a
  // directory.  False when it cannot be opened; then open_type() tells what
  // the name is (missing, not a regular file, or a regular file that cannot
  // be opened, open_error() saying why; errno is set as well).
  bool open(const char* name);
  FileType open_type() const { return open_type_; }
  int open_error() const { return open_error_; }
  // Reads up to buffer.size() bytes; returns how many arrived (fewer only at
  // the end of the file or on a read error, see failed()).
  size_t read(std::span<uint8_t> buffer);
  bool failed() const { return error_ != 0; }  // a read error (not the end of the file)
  int error() const { return error_; }         // errno of the read error
  int64_t size() const;         // the file's length in bytes, -1 if unknown
  void close();

 private:
  size_t read_into(uint8_t* data, size_t size);

  int fd_ = -1;
  int error_ = 0;
  FileType open_type_ = FileType::missing;
  int open_error_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t start_ = 0;  // the unread bytes of buffer_
  size_t end_ = 0;
};

// Why `in` could not be opened, as a message puts it: the system's reason
// ("Permission denied", "Is a directory"), or "a FIFO, not a regular file"
// and the like.
std::string open_failure_reason(const InputFile& in);
// The refusal of a file that is there but cannot be read, without an end:
// "File NAME can't be opened: REASON", "File NAME is a FIFO, not a regular
// file", ...
std::string open_refusal(const char* name, const InputFile& in);

// Reads a whole regular file (as InputFile opens it) into bytes; false,
// with why in reason ("Permission denied", "a directory, not a regular
// file", "a read error: ..."), when it cannot.
bool read_whole_file(const char* path, std::vector<uint8_t>& bytes, std::string& reason);

// The new version of a file, written under a temporary name and renamed
// over the target by commit().  Destroying it uncommitted discards it.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates temp_name fresh for a later rename to target_name.  False when
  // it cannot be created (errno tells why).
  bool create(const std::string& temp_name, const std::string& target_name);
  // Buffered write; false once any write has failed (the failure sticks).
  bool write(std::span<const uint8_t> bytes);
  // Overwrites bytes already written, from offset (such as a header
  // rewritten with its final counts); false on failure.
  bool write_at(uint64_t offset, std::span<const uint8_t> bytes);
  // Flush, sync, close (all checked), then rename over the target and sync
  // the directory.  False on any failure; the temporary file is then gone
  // and the target untouched.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was.
  void discard();
  bool ok() const { return ok_; }
  int error() const { return error_; }  // errno of the first failure

 private:
  // Whatever there was discarded, and a fresh start for these names.
  void begin(const std::string& temp_name, const std::string& target_name);
  bool flush_buffer();
  bool fail(int error);
  // The system's own writes of the temporary file's bytes, every one
  // checked; false (errno set) on a failure.
  bool write_out(const uint8_t* data, size_t size);
  bool write_out_at(uint64_t offset, const uint8_t* data, size_t size);

  int fd_ = -1;
  int mark_ = -1;  // the temporary file's mark for removal on an interrupt
  bool ok_ = true;
  int error_ = 0;
  std::string temp_name_;
  std::string target_name_;
  std::string buffer_;
};

// Diagnostic hooks of every program (the tests drive the shipped programs
// with them), at the points where a file is physically changed, counted from
// 1: when the environment names a number N in ZAN_TEST_KILL_AT, the process
// kills itself (SIGKILL) at the N-th point; with ZAN_TEST_STOP_AT it stops
// itself there (SIGSTOP) until it is continued.  Called by the services
// above; unset, they do nothing.
void file_change_point();

// File services over Windows handles, with the guarantees of the POSIX
// version: the temporary file is created exclusively, every write is
// checked, the new version is flushed to the disk before it is moved over
// the old one (and the move itself written through), and a reparse point
// (a symbolic link or a junction) is never written through.  Names are
// UTF-8 and become wide-character paths here.
#include "platform/host/files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/host/descriptors.h"
#include "platform/host/interrupts.h"
#include "platform/host/wide_windows.h"

namespace {

// What one ReadFile or WriteFile call is given at most.
constexpr size_t LARGEST_WRITE = 1u << 30;

// How the test hook ends the process: there are no signals here, so it exits
// with the status a shell shows for a process killed by SIGKILL.
constexpr UINT KILLED_STATUS = 128 + 9;

bool fail_with_last_error() {
  set_errno_from_last_error();
  return false;
}

bool write_handle(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    file_change_point();
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(size < LARGEST_WRITE ? size : LARGEST_WRITE);
    if (!WriteFile(file, data, chunk, &written, nullptr)) return fail_with_last_error();
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Writes at an offset and leaves the file's position where it was, as
// pwrite() does.
bool write_all_at(HANDLE file, uint64_t offset, const uint8_t* data, size_t size) {
  LARGE_INTEGER here{};
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file, zero, &here, FILE_CURRENT)) return fail_with_last_error();
  while (size > 0) {
    file_change_point();
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(size < LARGEST_WRITE ? size : LARGEST_WRITE);
    if (!WriteFile(file, data, chunk, &written, &at)) return fail_with_last_error();
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= written;
    offset += written;
  }
  if (!SetFilePointerEx(file, here, nullptr, FILE_BEGIN)) return fail_with_last_error();
  return true;
}

DWORD attributes_of(const std::wstring& name) { return GetFileAttributesW(name.c_str()); }

bool is_reparse_point(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Removes whatever has the name: a file, or a link (of a file or of a
// directory) without its target being touched.
void remove_entry(const std::wstring& name) {
  const DWORD attributes = attributes_of(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (is_reparse_point(attributes)) RemoveDirectoryW(name.c_str());
    return;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(name.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  DeleteFileW(name.c_str());
}

}  // namespace

// ZAN_TEST_STOP_AT has no Windows form: there is no stopping a process to
// be continued.
void file_change_point() {
  static const long kill_at = [] {
    const char* at = std::getenv("ZAN_TEST_KILL_AT");
    return at ? std::strtol(at, nullptr, 10) : 0L;
  }();
  static long reached = 0;
  if (kill_at <= 0) return;
  if (++reached == kill_at) TerminateProcess(GetCurrentProcess(), KILLED_STATUS);
}

FileType entry_type(const char* name) {
  const DWORD attributes = attributes_of(wide_from_utf8(name));
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileType::missing;
  if (is_reparse_point(attributes)) return FileType::symbolic_link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileType::directory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return FileType::device;
  return FileType::regular;
}

bool file_exists(const char* name) { return attributes_of(wide_from_utf8(name)) != INVALID_FILE_ATTRIBUTES; }

bool output_is_terminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool write_standard_output(std::span<const char> bytes) {
  std::fflush(stdout);
  return ::write_all(1, bytes.data(), bytes.size());
}

void guard_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) >= 0) continue;
    const int opened = _wopen(L"NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened < 0) continue;
    if (opened != fd) {
      _dup2(opened, fd);
      _close(opened);
    }
  }
  // The bytes go out as they are: "\n" stays one byte, as on the other
  // systems, and "\r" progress lines stay as they are written.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

// ---- InputFile ----------------------------------------------------------------

namespace {

HANDLE handle_of(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

InputFile::~InputFile() { close(); }

// The handle is kept as a C runtime descriptor (fd_), so that the class
// stays the same on every system.
bool InputFile::open(const char* name) {
  close();
  const auto refuse = [this](FileType type, int error) {
    open_type_ = type;
    open_error_ = error;
    errno = error;
    return false;
  };
  const std::wstring wide = wide_from_utf8(name);
  const DWORD attributes = attributes_of(wide);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return refuse(FileType::directory, EISDIR);
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const int error = set_errno_from_last_error();
    return refuse(error == ENOENT ? FileType::missing : FileType::regular, error);
  }
  // A device (CON, NUL, COM1 ...) or a pipe is refused, never read: reading
  // one can wait or act.
  const DWORD type = GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    CloseHandle(file);
    return refuse(type == FILE_TYPE_PIPE ? FileType::fifo : FileType::device, EINVAL);
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    const int error = errno;
    CloseHandle(file);
    return refuse(FileType::regular, error);
  }
  fd_ = fd;
  open_type_ = FileType::regular;
  open_error_ = 0;
  return true;
}

size_t InputFile::read_into(uint8_t* data, size_t size) {
  size_t got = 0;
  while (got < size && error_ == 0) {
    DWORD n = 0;
    const size_t left = size - got;
    const DWORD chunk = static_cast<DWORD>(left < LARGEST_WRITE ? left : LARGEST_WRITE);
    if (!ReadFile(handle_of(fd_), data + got, chunk, &n, nullptr)) {
      error_ = set_errno_from_last_error();
      break;
    }
    if (n == 0) break;
    got += n;
  }
  return got;
}

int64_t InputFile::size() const {
  if (fd_ < 0) return -1;
  const long long length = _filelengthi64(fd_);
  return length < 0 ? -1 : static_cast<int64_t>(length);
}

void InputFile::close() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  error_ = 0;
  start_ = end_ = 0;
}

// ---- ReplacementFile ----------------------------------------------------------

// The handle is kept as a C runtime descriptor (fd_), so that the class
// stays the same on every system.
bool ReplacementFile::create(const std::string& temp_name, const std::string& target_name) {
  begin(temp_name, target_name);
  const std::wstring temp = wide_from_utf8(temp_name);
  // A leftover of an interrupted run, or anything else of that name (a link
  // included, which goes without its target being touched).
  file_change_point();
  remove_entry(temp);
  {
    // Created and marked as this program's own in one step: a break removes
    // it, and nothing else.  It is shared for deletion, or the break's
    // handler could not remove it while it is open.
    InterruptsHeld held;
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      fail(set_errno_from_last_error());
      temp_name_.clear();
      return false;
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (fd_ < 0) {
      const int error = errno;
      CloseHandle(file);
      DeleteFileW(temp.c_str());
      temp_name_.clear();
      fail(error);
      errno = error;
      return false;
    }
    mark_ = mark_temporary(temp_name);
  }
  return true;
}

bool ReplacementFile::write_out(const uint8_t* data, size_t size) { return write_handle(handle_of(fd_), data, size); }

bool ReplacementFile::write_out_at(uint64_t offset, const uint8_t* data, size_t size) {
  return write_all_at(handle_of(fd_), offset, data, size);
}

bool ReplacementFile::commit() {
  if (fd_ < 0) fail(EBADF);
  if (ok_ && flush_buffer() && !FlushFileBuffers(handle_of(fd_))) fail(set_errno_from_last_error());
  if (fd_ >= 0) {
    if (_close(fd_) != 0) fail(errno != 0 ? errno : EIO);
    fd_ = -1;
  }
  if (ok_) {
    file_change_point();
    const std::wstring temp = wide_from_utf8(temp_name_);
    const std::wstring target = wide_from_utf8(target_name_);
    InterruptsHeld held;
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      fail(set_errno_from_last_error());
    } else {
      unmark_temporary(mark_);
      mark_ = -1;
    }
  }
  if (!ok_) {
    discard();
    return false;
  }
  temp_name_.clear();
  buffer_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (fd_ >= 0) {
    _close(fd_);
    fd_ = -1;
  }
  if (!temp_name_.empty()) {
    InterruptsHeld held;
    DeleteFileW(wide_from_utf8(temp_name_).c_str());
    unmark_temporary(mark_);
    mark_ = -1;
    temp_name_.clear();
  }
  buffer_.clear();
}

// File services over POSIX descriptors and buffered streams.
#include "platform/host/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/descriptors.h"
#include "platform/host/interrupts.h"

namespace {

// Every write of a file's bytes is a point where it physically changes.
bool write_all(int fd, const uint8_t* data, size_t size) {
  return ::write_all(fd, data, size, file_change_point);
}

bool pwrite_all(int fd, uint64_t offset, const uint8_t* data, size_t size) {
  while (size > 0) {
    file_change_point();
    ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// The directory that holds `name`, for syncing the rename into it.
std::string directory_of(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

void sync_directory(const std::string& name) {
  int dir = ::open(directory_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  // Some file systems cannot sync a directory; the rename itself has
  // happened by now, so there is nothing left to undo.
  (void)::fsync(dir);
  ::close(dir);
}

}  // namespace

void file_change_point() {
  const auto point_in = [](const char* variable) {
    const char* at = std::getenv(variable);
    return at ? std::strtol(at, nullptr, 10) : 0L;
  };
  static const long kill_at = point_in("ZAN_TEST_KILL_AT");
  static const long stop_at = point_in("ZAN_TEST_STOP_AT");
  static long reached = 0;
  if (kill_at <= 0 && stop_at <= 0) return;
  ++reached;
  if (reached == stop_at) ::raise(SIGSTOP);
  if (reached == kill_at) ::kill(::getpid(), SIGKILL);
}

namespace {

FileType type_of(mode_t mode) {
  if (S_ISREG(mode)) return FileType::regular;
  if (S_ISDIR(mode)) return FileType::directory;
  if (S_ISFIFO(mode)) return FileType::fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileType::device;
  if (S_ISSOCK(mode)) return FileType::socket;
  if (S_ISLNK(mode)) return FileType::symbolic_link;
  return FileType::other;
}

// The errno that stands for a file that is not a regular one.
int not_regular_error(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EINVAL; }

}  // namespace

FileType entry_type(const char* name) {
  struct stat st;
  if (::lstat(name, &st) != 0) return FileType::missing;
  return type_of(st.st_mode);
}

bool file_exists(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0;
}

bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool write_standard_output(std::span<const char> bytes) {
  std::fflush(stdout);
  return ::write_all(STDOUT_FILENO, bytes.data(), bytes.size());
}

void guard_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened != -1) ::close(opened);
  }
}

// ---- InputFile ----------------------------------------------------------------

InputFile::~InputFile() { close(); }

bool InputFile::open(const char* name) {
  close();
  const auto refuse = [this](FileType type, int error) {
    open_type_ = type;
    open_error_ = error;
    errno = error;
    return false;
  };
  // What the name is, before anything is opened: opening a device or a FIFO
  // can wait or act.
  struct stat st;
  if (::stat(name, &st) != 0) return refuse(errno == ENOENT ? FileType::missing : FileType::regular, errno);
  if (type_of(st.st_mode) != FileType::regular) return refuse(type_of(st.st_mode), not_regular_error(st.st_mode));
  // Without waiting, in case it was swapped for a FIFO since.
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(errno == ENOENT ? FileType::missing : FileType::regular, errno);
  if (::fstat(fd, &st) != 0 || type_of(st.st_mode) != FileType::regular) {
    ::close(fd);
    return refuse(type_of(st.st_mode), not_regular_error(st.st_mode));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  open_type_ = FileType::regular;
  open_error_ = 0;
  return true;
}

// Reads into `data` until it is full, the file ends or a read fails; returns
// how many bytes arrived.
size_t InputFile::read_into(uint8_t* data, size_t size) {
  size_t got = 0;
  while (got < size && error_ == 0) {
    const ssize_t n = ::read(fd_, data + got, size - got);
    if (n < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

int64_t InputFile::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  error_ = 0;
  start_ = end_ = 0;
}

// ---- ReplacementFile ----------------------------------------------------------

bool ReplacementFile::create(const std::string& temp_name, const std::string& target_name) {
  begin(temp_name, target_name);
  // A leftover of an interrupted run, or anything else of that name (a
  // symbolic link included, which goes without its target being touched).
  file_change_point();
  // A failure here is open()'s to report, below.
  (void)::unlink(temp_name.c_str());
  {
    // Created and marked as this program's own in one step: an interrupt
    // removes it, and nothing else.
    InterruptsHeld held;
    fd_ = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) mark_ = mark_temporary(temp_name);
  }
  if (fd_ < 0) {
    fail(errno);
    temp_name_.clear();
    return false;
  }
  // The new version keeps the permissions of the file it replaces.
  struct stat st;
  if (::stat(target_name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    (void)::fchmod(fd_, st.st_mode & 07777);
  }
  return true;
}

bool ReplacementFile::write_out(const uint8_t* data, size_t size) { return write_all(fd_, data, size); }

bool ReplacementFile::write_out_at(uint64_t offset, const uint8_t* data, size_t size) {
  return pwrite_all(fd_, offset, data, size);
}

bool ReplacementFile::commit() {
  if (fd_ < 0) fail(EBADF);
  if (ok_ && flush_buffer() && ::fsync(fd_) != 0) fail(errno);
  if (fd_ >= 0) {
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
  }
  if (ok_) {
    file_change_point();
    InterruptsHeld held;
    if (::rename(temp_name_.c_str(), target_name_.c_str()) != 0) {
      fail(errno);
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
  sync_directory(target_name_);
  return true;
}

void ReplacementFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_name_.empty()) {
    InterruptsHeld held;
    ::unlink(temp_name_.c_str());
    unmark_temporary(mark_);
    mark_ = -1;
    temp_name_.clear();
  }
  buffer_.clear();
}

// The hold on a directory on Windows: the directory itself opened with a
// share mode that lets everyone read and write in it but lets no one else
// open it the same way.  The system closes the handle, and so lets go,
// however the process ends.
#include "platform/host/directory_lock.h"

#include <cerrno>
#include <vector>

#include "platform/host/wide_windows.h"

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)));
}

// fd_ keeps the handle's value (handles are small numbers, as descriptors).
DirectoryLock::Result DirectoryLock::take(const std::string& directory) {
  if (fd_ >= 0) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)));
  fd_ = -1;
  error_ = 0;
  // Write access to the directory itself, shared with no one: a second hold
  // asks for it too and is refused.  The files inside stay free to be read,
  // written and renamed, and the directory to be any process's current one.
  HANDLE handle = CreateFileW(wide_from_utf8(directory).c_str(), FILE_LIST_DIRECTORY | FILE_ADD_FILE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) {
      error_ = EWOULDBLOCK;
      return Result::busy;
    }
    error_ = errno_from_windows(error);
    return Result::failed;
  }
  fd_ = static_cast<int>(reinterpret_cast<intptr_t>(handle));
  return Result::held;
}

std::string current_directory() {
  std::vector<wchar_t> path(32768);
  const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  if (n == 0 || n >= path.size()) return ".";
  return utf8_from_wide(std::wstring_view(path.data(), n));
}

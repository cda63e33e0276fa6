/*
 * Lists a directory through the wide find calls and removes files with DeleteFileW, converting
 * names between UTF-8 and the system's wide strings.
 */
#include "platform/host/directory_listing.h"

#include <cerrno>

#include "platform/host/wide_windows.h"

bool list_directory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((wide_from_utf8(directory) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    set_errno_from_last_error();
    return false;
  }
  do {
    const std::string name = utf8_from_wide(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(find, &entry));
  // FindNextFileW returns zero at the end and on failure alike; the code, read before FindClose
  // can change it, separates the two.
  const DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) {
    names.clear();
    errno = errno_from_windows(error);
    return false;
  }
  return true;
}

bool remove_entry(const std::string& name) { return DeleteFileW(wide_from_utf8(name).c_str()) != 0; }

/*
 * Lists a directory through readdir() and removes entries through unlink().
 */
#include "platform/host/directory_listing.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

bool list_directory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return false;
  // readdir() returns null at the end and on failure alike, so errno is cleared beforehand to tell
  // them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Saved before closedir(), which may change errno.
  const int error = errno;
  ::closedir(dir);
  if (error != 0) {
    names.clear();
    errno = error;
    return false;
  }
  return true;
}

bool remove_entry(const std::string& name) { return ::unlink(name.c_str()) == 0; }

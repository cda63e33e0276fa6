// Directory lookups without regard to case, over one listing (readdir).
#include "platform/host/names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/bytes/ascii.h"

std::string fold_case(std::string_view name) { return ascii::lower(name); }

bool DirectoryNames::read(const std::string& directory) {
  directory_ = directory;
  listed_ = false;
  by_folded_name_.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return false;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") by_folded_name_.emplace(fold_case(name), name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) {
    by_folded_name_.clear();
    errno = error;
    return false;
  }
  listed_ = true;
  return true;
}

std::vector<std::string> DirectoryNames::every(std::string_view name) const {
  std::vector<std::string> names;
  if (!listed_) {
    struct stat st;
    const std::string path = directory_ + "/" + std::string(name);
    if (::lstat(path.c_str(), &st) == 0) names.emplace_back(name);
    return names;
  }
  const auto [first, last] = by_folded_name_.equal_range(fold_case(name));
  for (auto it = first; it != last; ++it) names.push_back(it->second);
  std::sort(names.begin(), names.end());
  return names;
}

NameMatch DirectoryNames::find(std::string_view name) const {
  const std::vector<std::string> names = every(name);
  NameMatch match;
  if (names.empty()) return match;
  match.name = names[0];
  if (names.size() == 1) {
    match.result = NameMatch::Result::found;
  } else {
    match.result = NameMatch::Result::ambiguous;
    match.other = names[1];
  }
  return match;
}

void remove_temporary_leftovers(const DirectoryNames& names, std::string_view temp_name) {
  for (const std::string& name : names.every(temp_name)) {
    if (name != temp_name) (void)::unlink(name.c_str());
  }
}

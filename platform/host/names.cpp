// Directory lookups without regard to case, over one listing.
#include "platform/host/names.h"

#include <algorithm>

#include "platform/bytes/ascii.h"
#include "platform/host/directory_listing.h"
#include "platform/host/files.h"

std::string fold_case(std::string_view name) { return ascii::lower(name); }

// The old list goes before the new one is tried, so after a failed read() no name of the previous
// directory can be found any more.
bool DirectoryNames::read(const std::string& directory) {
  directory_ = directory;
  listed_ = false;
  by_folded_name_.clear();
  std::vector<std::string> names;
  if (!list_directory(directory, names)) return false;
  // A multimap, because a case-sensitive file system can hold both README and Readme: both are
  // kept under "readme".
  for (const std::string& name : names) by_folded_name_.emplace(fold_case(name), name);
  listed_ = true;
  return true;
}

std::vector<std::string> DirectoryNames::every(std::string_view name) const {
  std::vector<std::string> names;
  if (!listed_) {
    // Without a list the disk is asked directly, and only for the spelling given.
    const std::string path = directory_ + "/" + std::string(name);
    if (entry_type(path.c_str()) != FileType::missing) names.emplace_back(name);
    return names;
  }
  const auto [first, last] = by_folded_name_.equal_range(fold_case(name));
  for (auto it = first; it != last; ++it) names.push_back(it->second);
  // The hash table has no order of its own; find() takes the first two names, so sorting makes its
  // answer the same on every run.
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
    // The exact name is spared, and a removal that fails is ignored.
    if (name != temp_name) (void)remove_entry(name);
  }
}

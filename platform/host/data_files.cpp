/*
 * Looks a data file up in the current directory first, then in two places relative to the
 * program's directory.
 */
#include "platform/host/data_files.h"

#include "platform/host/files.h"
#include "platform/host/names.h"
#include "platform/host/program_path.h"

std::string find_data_file(const char* name) {
  DirectoryNames here;
  here.read(".");
  const NameMatch match = here.find(name);
  if (match.result == NameMatch::Result::found) return match.name;
  // Ambiguity ends the search as well: the name goes back as given and the program's folders are
  // not tried.
  if (match.result == NameMatch::Result::ambiguous) return name;
  const std::string dir = program_directory();
  if (dir.empty()) return {};
  for (const std::string& path : {dir + "/" + name, dir + "/../share/zanthar/" + name}) {
    if (file_exists(path.c_str())) return path;
  }
  return {};
}

// The entries of a directory, looked up as DOS looks up its fixed file
// names: without regard to the case of the letters a to z.  Adventures
// copied from DOS disks or archives come in upper, lower or mixed case.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct NameMatch {
  enum class Result { missing, found, ambiguous };
  Result result = Result::missing;
  std::string name;   // found: the entry's own name; ambiguous: the first of two
  std::string other;  // ambiguous: the second (the two in byte order)
};

class DirectoryNames {
 public:
  // Lists `directory` once; later lookups answer from that list.  False
  // (errno set) when it cannot be listed: lookups then find a name only as it
  // is written.
  bool read(const std::string& directory = ".");
  NameMatch find(std::string_view name) const;
  // Every entry that is `name` in some case.
  std::vector<std::string> every(std::string_view name) const;

 private:
  std::string directory_ = ".";
  bool listed_ = false;
  std::unordered_multimap<std::string, std::string> by_folded_name_;
};

// `name` with the letters A to Z in lower case, every other byte as it is.
std::string fold_case(std::string_view name);

// Removes every entry that is `temp_name` in another case than its own: the
// leftovers of an interrupted run, however the adventure was copied since.
// (A leftover of the name itself goes when the temporary file is created.)
void remove_temporary_leftovers(const DirectoryNames& names, std::string_view temp_name);

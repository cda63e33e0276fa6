// The entries of a directory as the system lists them, and removing one.
#pragma once

#include <string>
#include <vector>

// The names in `directory` ("." and ".." left out); false (errno set) when
// it cannot be listed, or the listing fails midway.
bool list_directory(const std::string& directory, std::vector<std::string>& names);
// Removes the file (or link) `name`; false when it cannot be removed.
bool remove_entry(const std::string& name);

// A file name of the programs (UTF-8, as every name inside them) as the
// standard library's path, for the std::filesystem calls: taken as UTF-8 on
// every system, where a plain std::string would be read in Windows' legacy
// code page.
#pragma once

#include <filesystem>
#include <string_view>

inline std::filesystem::path utf8_path(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

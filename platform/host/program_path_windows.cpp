/*
 * Asks Windows for the executable's path, turns it into UTF-8 and cuts it before the last
 * separator, whichever slash that is.
 */
#include "platform/host/program_path.h"

#include <vector>

#include "platform/host/wide_windows.h"

std::string program_directory() {
  std::vector<wchar_t> path(32768);
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A length equal to the buffer's means the path was cut short.
  if (n == 0 || n >= path.size()) return {};
  std::string full = utf8_from_wide(std::wstring_view(path.data(), n));
  const size_t slash = full.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  return full.substr(0, slash);
}

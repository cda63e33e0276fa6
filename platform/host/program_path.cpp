/*
 * Reads the link Linux keeps to the running executable and cuts the file name off its target.
 */
#include "platform/host/program_path.h"

#include <unistd.h>

#include <vector>

std::string program_directory() {
  std::vector<char> path(4096);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink() shortens a long target without an error, so a full buffer counts as failure.
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  std::string full(path.data(), static_cast<size_t>(n));
  const size_t slash = full.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : full.substr(0, slash);
}

// What the end-to-end helpers do the same way on every system: a temporary
// directory's files read and written, zansample run, and how two snapshots
// differ.
#include <string>
#include <vector>

#include "e2e.h"

namespace e2e {

Bytes TempDir::read(const std::string& name) const { return read_file(file(name)); }

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
  write_file(file(name), bytes);
  return file(name);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  // The snapshot is a map keyed by name, which is where the sorted order comes from. It also reads
  // every regular file's contents, only to drop them here.
  for (const auto& [name, contents] : snapshot(path_)) names.push_back(name);
  return names;
}

RunResult run_zansample(const std::vector<std::string>& args, const std::string& dir) {
  RunOptions options;
  options.capture_stderr = true;
  // The build directory is a string literal joined to the name at compile time. No suffix is
  // given: the Windows run() adds ".exe" itself when only that file exists.
  return run(ZAN_BUILD_DIR "/zansample", dir, args, options);
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string describe_difference(const Snapshot& expected, const Snapshot& actual) {
  std::string report;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      report += name + ": missing\n";
    } else if (found->second != bytes) {
      // Counts the equal leading bytes. If one side simply ends early, the offset is the shorter
      // length: 4 bytes against the same 4 and 2 more gives 4.
      size_t at = 0;
      while (at < bytes.size() && at < found->second.size() && bytes[at] == found->second[at]) ++at;
      report += name + ": " + std::to_string(found->second.size()) + " bytes, expected " +
                std::to_string(bytes.size()) + ", first difference at " + std::to_string(at) + "\n";
    }
  }
  // Names on both sides were dealt with above, so only extras are left to report.
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) report += name + ": not expected\n";
  }
  return report;
}

}  // namespace e2e

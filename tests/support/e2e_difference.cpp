// How two snapshots differ, the same on every system.
#include <string>

#include "e2e.h"

namespace e2e {

// Two passes are needed: the first, over the expected entries, finds missing and changed ones; the
// second finds extras.
std::string describe_difference(const Snapshot& expected, const Snapshot& actual) {
  std::string report;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      report += name + ": missing\n";
    } else if (found->second != bytes) {
      // Where one side is a prefix of the other, this stops at the shorter length: "abc" found for
      // "abcd" gives 3 bytes, expected 4, first difference at 3.
      size_t at = 0;
      while (at < bytes.size() && at < found->second.size() && bytes[at] == found->second[at]) ++at;
      report += name + ": " + std::to_string(found->second.size()) + " bytes, expected " +
                std::to_string(bytes.size()) + ", first difference at " + std::to_string(at) + "\n";
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) report += name + ": not expected\n";
  }
  return report;
}

}  // namespace e2e

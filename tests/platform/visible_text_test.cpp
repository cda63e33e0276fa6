// Outside text made safe for a terminal: control bytes escaped, letters kept.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/visible_text.h"

namespace {

TEST(VisibleText, ControlBytesAreEscapedAndEverythingElseKept) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"VQBLOCKS.VLO", "VQBLOCKS.VLO"},
      {"VQ\033[2J.VLO", "VQ\\x1B[2J.VLO"},                   // clears the screen
      {"a\033]0;title\007b", "a\\x1B]0;title\\x07b"},        // retitles the window
      {std::string("x\0y", 3), "x\\x00y"},
      {"tab\there\nline\r", "tab\\x09here\\x0Aline\\x0D"},
      {"del\x7f", "del\\x7F"},
      {"caf\xc3\xa9 \xc4\x81 \xe2\x82\xac \xf0\x9f\x8e\xb2", "caf\xc3\xa9 \xc4\x81 \xe2\x82\xac \xf0\x9f\x8e\xb2"},
      {"csi\xc2\x9b" "2J", "csi\\xC2\\x9B2J"},                // U+009B, the one-character CSI
      {"raw\x9b" "2J", "raw\\x9B2J"},                         // the same as a lone byte
      {"latin\xe9", "latin\xe9"},                             // no control byte: left as it is
      {"cut\xc3", "cut\xc3"},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(visible(text), shown) << shown;
  }
}

}  // namespace

// zantext end to end: the exact UTF-8 of a TEXT.DTA, the round trip back to
// the very bytes, an edited line, a new file, and every refusal leaving the
// adventure as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e.h"
#include "platform/host/directory_lock.h"

namespace {

using e2e::Bytes;

const std::string ZANTEXT = ZAN_BUILD_DIR "/zantext";

// One stored line: `text` padded with blanks to 60 bytes, then `end` (0 in a
// sound line), every byte XORed with `key`.
Bytes stored_line(const std::string& text, uint8_t key, uint8_t end = 0) {
  Bytes line(61, 0x20);
  std::copy(text.begin(), text.end(), line.begin());
  line[60] = end;
  for (uint8_t& b : line) b ^= key;
  return line;
}

Bytes count_bytes(uint32_t count) {
  return {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count >> 16),
          static_cast<uint8_t>(count >> 24)};
}

// Two records of 4 lines, stored with the XOR byte 5Ah (not this build's):
// the count at 0, the lines at 4, 65, 126, 187 (record 0) and 248, 309, 370,
// 431 (record 1); 492 bytes.  Record 1's line 2 ends in 41h where a zero
// belongs.
Bytes fixture() {
  const std::vector<Bytes> lines = {
      stored_line(std::string("Caf\x82 \\ 100% \xB0\xB1\xB2"), 0x5A),  // é, a backslash, ░▒▓
      stored_line("#1 bell\x07!", 0x5A),                             // a # first, a control byte
      stored_line(std::string("AB\0CD", 5), 0x5A),                    // a zero inside the line
      stored_line("", 0x5A),
      stored_line("\xE1" "ber \x7F", 0x5A),                            // ß, DEL
      stored_line("End", 0x5A, 0x41),                                  // the end byte disagrees
      stored_line("   lead\xFF", 0x5A),                                // blanks first, a no-break space last
      stored_line("012345678901234567890123456789012345678901234567890123456789", 0x5A),
  };
  Bytes file = count_bytes(2);
  for (const Bytes& line : lines) file.insert(file.end(), line.begin(), line.end());
  EXPECT_EQ(file.size(), 492u);
  return file;
}

const std::string FIXTURE_TEXT =
    "#000\n"
    "Caf\xC3\xA9 \\\\ 100% \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\n"
    "\\x231 bell\\x07!\n"
    "AB\\x00\\x43\\x44\n"
    "\n"
    "#001\n"
    "\xC3\x9F" "ber \\x7F\n"
    "End\\z41\n"
    "   lead\xC2\xA0\n"
    "012345678901234567890123456789012345678901234567890123456789\n";

const std::string FIXTURE_ERR =
    "zantext: TEXT.DTA: record #001, line 2: its end byte is not the file's XOR byte; written with \\z41 at "
    "its end\n";

e2e::RunResult zantext(const std::string& dir, const std::vector<std::string>& args) {
  e2e::RunOptions options;
  options.capture_stderr = true;
  return e2e::run(ZANTEXT, dir, args, options);
}

TEST(ZantextExport, TheTextsAsUtf8ByteForByte) {
  {
    e2e::TempDir dir;
    dir.write("TEXT.DTA", fixture());
    const e2e::RunResult run = zantext(dir.path(), {"export"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, FIXTURE_TEXT);
    EXPECT_EQ(run.err, FIXTURE_ERR);
  }
  {
    // Found in any case; to a file with -o.
    e2e::TempDir dir;
    dir.write("TeXt.dTa", fixture());
    const e2e::RunResult run = zantext(dir.path(), {"export", "-o", "texts.txt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zantext: TeXt.dTa: record #001, line 2: its end byte is not the file's XOR byte; "
                       "written with \\z41 at its end\n");
    EXPECT_EQ(dir.read("texts.txt"), e2e::bytes_of(FIXTURE_TEXT));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"TeXt.dTa", "texts.txt"}));
  }
  {
    // Named, elsewhere; no record gives an empty text.
    e2e::TempDir dir;
    dir.write("old.dta", count_bytes(0));
    const e2e::RunResult run = zantext(dir.path(), {"export", "--output=t.txt", "old.dta"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(dir.exists("t.txt"));
    EXPECT_EQ(dir.read("t.txt"), Bytes{});
  }
}

TEST(ZantextExport, FilesItCannotReadOrWrite) {
  struct Case {
    std::vector<std::string> args;
    Bytes file;  // TEXT.DTA, none when empty
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"export"}, {}, "zantext: TEXT.DTA: No such file or directory\n"},
      {{"export", "OTHER.DTA"}, fixture(), "zantext: OTHER.DTA: No such file or directory\n"},
      {{"export"}, Bytes{2, 0, 0, 0, 9}, "zantext: TEXT.DTA: has 5 bytes: expected 492 (2 records of 4 lines) or "
                                         "1956 (of 16 lines)\n"},
      {{"export", "-o", "TEXT.DTA"}, count_bytes(0), "zantext: TEXT.DTA: is the file being exported: not written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    e2e::TempDir dir;
    if (!c.file.empty()) dir.write("TEXT.DTA", c.file);
    const e2e::Snapshot before = e2e::snapshot(dir.path());
    const e2e::RunResult run = zantext(dir.path(), c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  }
}

// Files of both forms with random bytes in every line (now and then an end
// byte that disagrees, and XOR bytes of every value), and the fixture:
// export, then import, gives the file back byte for byte.
TEST(ZantextRoundTrip, ExportThenImportGivesTheSameBytes) {
  std::mt19937 random(437);
  std::vector<Bytes> files = {fixture(), count_bytes(0)};
  for (int sample = 0; sample < 12; ++sample) {
    const size_t lines = sample % 2 == 0 ? 4 : 16;
    const uint32_t count = 1 + random() % 4;
    const auto key = static_cast<uint8_t>(random());
    Bytes file = count_bytes(count);
    for (size_t line = 0; line < count * lines; ++line) {
      std::string text(60, ' ');
      for (char& c : text) {
        if (random() % 3 != 0) c = static_cast<char>(random());
      }
      const Bytes stored = stored_line(text, key, random() % 10 == 0 ? static_cast<uint8_t>(random()) : 0);
      file.insert(file.end(), stored.begin(), stored.end());
    }
    files.push_back(file);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    e2e::TempDir dir;
    dir.write("text.dta", files[i]);
    const e2e::RunResult out = zantext(dir.path(), {"export", "-o", "texts.txt"});
    ASSERT_EQ(out.status, 0) << out.err;
    const e2e::RunResult in = zantext(dir.path(), {"import", "texts.txt"});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(in.err, "");
    const uint32_t count = files[i][0];
    const size_t lines = count == 0 ? 0 : (files[i].size() - 4) / 61 / count;
    EXPECT_EQ(in.out, "text.dta: " + std::to_string(count) + " records of " + std::to_string(lines) +
                          " lines written\n");
    EXPECT_EQ(dir.read("text.dta"), files[i]);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"text.dta", "texts.txt"}));
  }
}

// Files named in a folder whose name is not ASCII (on Windows too): the
// adventure's directory is held and its TEXT.DTA replaced there.
TEST(ZantextRoundTrip, FilesInAFolderOfAnyName) {
  e2e::TempDir dir;
  const std::string folder = "\xc3\x84ventyr \xc3\xbcn\xc3\xaf" "code";  // "Äventyr ünïcode" in UTF-8
  std::filesystem::create_directory(std::filesystem::path(dir.path()) /
                                    std::filesystem::path(u8"\u00c4ventyr \u00fcn\u00efcode"));
  dir.write(folder + "/TEXT.DTA", fixture());
  const std::string texts = folder + "/t\xc3\xa9xte.txt";
  const e2e::RunResult out = zantext(dir.path(), {"export", "-o", texts, folder + "/TEXT.DTA"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(dir.read(texts), e2e::bytes_of(FIXTURE_TEXT));
  const e2e::RunResult in = zantext(dir.path(), {"import", texts, folder + "/TEXT.DTA"});
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.out, folder + "/TEXT.DTA: 2 records of 4 lines written\n");
  EXPECT_EQ(dir.read(folder + "/TEXT.DTA"), fixture());
  EXPECT_EQ(e2e::snapshot(dir.file(folder)).size(), 2u);
}

TEST(ZantextImport, AnEditedLineAndNewFiles) {
  {
    // One line changed: its 61 bytes at 309 change, every other byte stays.
    e2e::TempDir dir;
    dir.write("TEXT.DTA", fixture());
    std::string text = FIXTURE_TEXT;
    text.replace(text.find("End\\z41"), 7, "The end, \xC3\xA9t\xC3\xA9");
    dir.write("in.txt", e2e::bytes_of(text));
    const e2e::RunResult run = zantext(dir.path(), {"import", "in.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "TEXT.DTA: 2 records of 4 lines written\n");
    Bytes expected = fixture();
    const Bytes line = stored_line("The end, \x82t\x82", 0x5A);
    std::copy(line.begin(), line.end(), expected.begin() + 309);
    EXPECT_EQ(dir.read("TEXT.DTA"), expected);
  }
  // A new TEXT.DTA, and one without records, take this build's XOR byte
  // (96h); the first record gives the form.  A Windows editor's text.
  const std::string text = "\xEF\xBB\xBF#000\r\nHi\r\n\r\n\r\n\r\n#001\r\n\r\n\r\n\r\n\\\\\r\n";
  Bytes expected = count_bytes(2);
  for (const char* line : {"Hi", "", "", "", "", "", "", "\\"}) {
    const Bytes stored = stored_line(line, 0x96);
    expected.insert(expected.end(), stored.begin(), stored.end());
  }
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists);
    e2e::TempDir dir;
    if (exists) dir.write("TEXT.DTA", count_bytes(0));
    dir.write("in.txt", e2e::bytes_of(text));
    const e2e::RunResult run = zantext(dir.path(), {"import", "in.txt", dir.file("TEXT.DTA")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("TEXT.DTA"), expected);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"TEXT.DTA", "in.txt"}));
  }
}

// A text refused, a TEXT.DTA that does not fit, a missing text, the
// directory held by another program: status 1, one line, nothing changed.
TEST(ZantextImport, RefusalsChangeNothing) {
  const std::string blank = "\n\n\n\n";
  Bytes sixteen_blank_lines = count_bytes(1);  // one record of 16 lines
  for (int i = 0; i < 16; ++i) {
    const Bytes line = stored_line("", 0x96);
    sixteen_blank_lines.insert(sixteen_blank_lines.end(), line.begin(), line.end());
  }
  struct Case {
    std::string what;
    std::string text;  // in.txt
    Bytes file;        // TEXT.DTA
    std::string err;
    bool hold = false;
  };
  const std::vector<Case> cases = {
      {"long", "#000\n" + std::string(61, 'x') + "\n\n\n\n", fixture(),
       "zantext: in.txt:2:61: the line is longer than 60 characters\n"},
      {"not CP437", "#000\n\n\n\xE2\x82\xAC\n\n", fixture(),
       "zantext: in.txt:4:1: the character U+20AC is not in code page 437\n"},
      {"escape", "#000\n\\y\n\n\n\n", {}, "zantext: in.txt:2:1: a malformed escape: \\\\, \\xHH or \\zHH (HH two hex "
                                          "digits)\n"},
      {"order", "#000\n" + blank + "#000\n" + blank, fixture(),
       "zantext: in.txt:6:1: record #000 out of order: #001 comes here\n"},
      {"form", "#000\n" + blank, sixteen_blank_lines,
       "zantext: in.txt:1:1: #000 has 4 lines, not 16\n"},
      {"lines", "#000\n\n", {}, "zantext: in.txt:1:1: #000 has 1 lines: a record has 4 or 16\n"},
      {"TEXT.DTA", "#000\n" + blank, Bytes{1, 0, 0, 0, 1},
       "zantext: TEXT.DTA: has 5 bytes: expected 248 (1 records of 4 lines) or 980 (of 16 lines); not replaced\n"},
      {"held", "#000\n" + blank, fixture(), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    dir.write("in.txt", e2e::bytes_of(c.text));
    if (!c.file.empty()) dir.write("TEXT.DTA", c.file);
    DirectoryLock lock;
    if (c.hold) {
      ASSERT_EQ(lock.take(dir.path()), DirectoryLock::Result::held);
    }
    const e2e::Snapshot before = e2e::snapshot(dir.path());
    const e2e::RunResult run = zantext(dir.path(), {"import", "in.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    if (c.hold) {
      EXPECT_NE(run.err.find(": the adventure is in use by another program; try again when it has finished\n"),
                std::string::npos)
          << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  }
  e2e::TempDir dir;
  const e2e::RunResult run = zantext(dir.path(), {"import", "missing.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zantext: missing.txt: No such file or directory\n");
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace

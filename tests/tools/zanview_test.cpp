// zanview end to end: summaries of sound and damaged files of both forms,
// argument and file errors, and contact sheets read back as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/png_image.h"
#include "platform/machine/software_adapter.h"
#include "zanview_support.h"

namespace zanview_test {
namespace {

std::string lines(std::initializer_list<const char*> text) {
  std::string all;
  for (const char* line : text) all += std::string(line) + "\n";
  return all;
}

// One file and what zanview must say about it. The name counts as much as the bytes: its extension
// gives the mode, the rest of it the kind and the expected form.
struct SummaryCase {
  const char* what;
  const char* name;
  Bytes file;
  std::string out;
  int status;
  std::string err;
};

// The expected texts are whole outputs, so a changed space fails a case. In the geometry lines a
// record is 17 bytes, the pixels and the size of the library image: for VLO 17 + 12 * 14 + 172 =
// 357, for CHI 17 + 24 * 14 + 46 = 399. A sound file gives status 0 and an empty standard error; a
// problem gives status 1 and is repeated there behind the program's and the file's name.
std::vector<SummaryCase> summary_cases() {
  std::vector<SummaryCase> cases;
  // The end record at index 3 is counted neither as a record nor under "c"; the record behind it
  // appears as 357 bytes and adds nothing to the counts.
  cases.push_back({"headerless, end record, a record behind it", "VQBLOCKS.VLO",
                   GraphicsFileBuilder(VLO).records(3, 0).record(MARK_END).record(0).bytes(),
                   lines({"VQBLOCKS.VLO", "  form:        headerless", "  kind:        block file",
                          "  mode:        VLO (mode 19, 320 x 200, 256 colours)",
                          "  geometry:    12 x 14 pixels, library image 172 bytes, record 357 bytes",
                          "  records:     3", "  defined:     3 (mark below \"b\")",
                          "  end record:  index 3, 357 bytes behind it",
                          "  marks:       below \"b\" 3 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problems:    none"}),
                   0, ""});
  // In a headered file "c" is a mark like any other; 80h counts as defined.
  cases.push_back({"headered, every kind of mark", "XXOBJECT.CLO",
                   GraphicsFileBuilder(CLO)
                       .header(6, 3)
                       .record(0)
                       .record(MARK_UNDEFINED, "undefined")
                       .record(MARK_HIGH_SLOT)
                       .record(static_cast<int8_t>(0x80))
                       .record('x')
                       .record(MARK_END)
                       .bytes(),
                   lines({"XXOBJECT.CLO", "  form:        headered (header: 6 records, 3 defined)",
                          "  kind:        object file", "  mode:        CLO (mode 4, 320 x 200, 4 colours)",
                          "  geometry:    12 x 14 pixels, library image 46 bytes, record 231 bytes",
                          "  records:     6", "  defined:     3 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 3 (1: 1, 80h-FFh: 1), \"b\" 1, \"c\" 1, above \"c\" 1",
                          "  problems:    none"}),
                   0, ""});
  // The two counts are checked separately, 5 against 4 records and 1 against 4 defined, and give
  // two problems in the same order on both streams.
  cases.push_back({"headered, counts that disagree with the file", "XXBLOCKS.ELO",
                   GraphicsFileBuilder(ELO).header(5, 1).records(4, 0).bytes(),
                   lines({"XXBLOCKS.ELO", "  form:        headered (header: 5 records, 1 defined)",
                          "  kind:        block file", "  mode:        ELO (mode 14, 640 x 200, 16 colours)",
                          "  geometry:    24 x 14 pixels, library image 172 bytes, record 525 bytes",
                          "  records:     4", "  defined:     4 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 4 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     header says 5 records, the file holds 4",
                          "  problem:     header says 1 defined, the file holds 4"}),
                   1,
                   lines({"zanview: XXBLOCKS.ELO: header says 5 records, the file holds 4",
                          "zanview: XXBLOCKS.ELO: header says 1 defined, the file holds 4"})});
  // 300 is 44 in the header's 8 bits: the counts agree, the size does not fit.
  cases.push_back({"headered, more records than a header counts", "XXBLOCKS.MGA",
                   GraphicsFileBuilder(MGA).header(44, 44).records(300, 0).bytes(),
                   lines({"XXBLOCKS.MGA", "  form:        headered (header: 44 records, 44 defined)",
                          "  kind:        block file", "  mode:        MGA (mode 13, 320 x 200, 16 colours)",
                          "  geometry:    12 x 14 pixels, library image 116 bytes, record 301 bytes",
                          "  records:     300", "  defined:     300 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 300 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     300 records, more than a header can count (255)"}),
                   1, "zanview: XXBLOCKS.MGA: 300 records, more than a header can count (255)\n"});
  // Two whole records end at 2 * 1281 = 2562, where the 100 spare bytes begin; they are not
  // counted as a record. The lower-case name is recognised and shown as given, the mode in
  // capitals.
  cases.push_back({"headerless, lower-case name, trailing partial record", "vqblocks.vhi",
                   GraphicsFileBuilder(VHI).records(2, 0).raw(Bytes(100, 7)).bytes(),
                   lines({"vqblocks.vhi", "  form:        headerless", "  kind:        block file",
                          "  mode:        VHI (mode 18, 640 x 480, 16 colours)",
                          "  geometry:    24 x 35 pixels, library image 424 bytes, record 1281 bytes",
                          "  records:     2", "  defined:     2 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 2 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     trailing partial record of 100 bytes at offset 2562"}),
                   1, "zanview: vqblocks.vhi: trailing partial record of 100 bytes at offset 2562\n"});
  // One record beyond the limit of 209. The limit is told as a problem but does not cut the count
  // short.
  cases.push_back({"headerless object file beyond its last slot", "VQOBJECT.CHI",
                   GraphicsFileBuilder(CHI).records(210, 0).bytes(),
                   lines({"VQOBJECT.CHI", "  form:        headerless", "  kind:        object file",
                          "  mode:        CHI (mode 6, 640 x 200, 2 colours)",
                          "  geometry:    24 x 14 pixels, library image 46 bytes, record 399 bytes",
                          "  records:     210", "  defined:     210 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 210 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     210 records, more than an object file holds (209)"}),
                   1, "zanview: VQOBJECT.CHI: 210 records, more than an object file holds (209)\n"});
  // The tag byte alone makes the file headered. With 2 of 5 header bytes there are no counts to
  // compare, so the cut header is the one problem told.
  cases.push_back({"header cut short", "XXBLOCKS.ELO", Bytes{'.', 1},
                   lines({"XXBLOCKS.ELO", "  form:        headered (header cut short)", "  kind:        block file",
                          "  mode:        ELO (mode 14, 640 x 200, 16 colours)",
                          "  geometry:    24 x 14 pixels, library image 172 bytes, record 525 bytes",
                          "  records:     0", "  defined:     0 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 0 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     header cut short: 2 of 5 bytes"}),
                   1, "zanview: XXBLOCKS.ELO: header cut short: 2 of 5 bytes\n"});
  // An empty file still gets a full summary, because mode and geometry come from the extension.
  // The unknown kind is told in its own line and is not a problem.
  cases.push_back({"empty file, a name of no known kind", "tiles.mga", Bytes{},
                   lines({"tiles.mga", "  form:        headerless", "  kind:        unknown (read as a block file)",
                          "  mode:        MGA (mode 13, 320 x 200, 16 colours)",
                          "  geometry:    12 x 14 pixels, library image 116 bytes, record 301 bytes",
                          "  records:     0", "  defined:     0 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 0 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     the file is empty"}),
                   1, "zanview: tiles.mga: the file is empty\n"});
  // The name tells which form the file should have.
  cases.push_back({"a copy's name without a header", "XXBLOCKS.VLO", GraphicsFileBuilder(VLO).records(1, 0).bytes(),
                   lines({"XXBLOCKS.VLO", "  form:        headerless", "  kind:        block file",
                          "  mode:        VLO (mode 19, 320 x 200, 256 colours)",
                          "  geometry:    12 x 14 pixels, library image 172 bytes, record 357 bytes",
                          "  records:     1", "  defined:     1 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 1 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     named as a headered file, but it has no header"}),
                   1, "zanview: XXBLOCKS.VLO: named as a headered file, but it has no header\n"});
  // The form shown is taken from the bytes, not from the name: the header is read and its counts
  // agree, and what remains is the disagreement with the name.
  cases.push_back({"an original's name with a header", "VQOBJECT.VLO",
                   GraphicsFileBuilder(VLO).header(1, 1).records(1, 0).bytes(),
                   lines({"VQOBJECT.VLO", "  form:        headered (header: 1 records, 1 defined)",
                          "  kind:        object file", "  mode:        VLO (mode 19, 320 x 200, 256 colours)",
                          "  geometry:    12 x 14 pixels, library image 172 bytes, record 357 bytes",
                          "  records:     1", "  defined:     1 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 1 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     named as a headerless file, but it has a header"}),
                   1, "zanview: VQOBJECT.VLO: named as a headerless file, but it has a header\n"});
  return cases;
}

// Each case has a directory of its own and gives the file by its bare name, which is also the
// first line of the summary. Output, status and messages are checked with EXPECT, so one run shows
// differences in all three.
TEST(ZanviewSummary, FilesOfBothFormsSoundAndDamaged) {
  for (const SummaryCase& c : summary_cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write(c.name, c.file);
    const RunResult run = run_zanview(dir.path(), {c.name});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
}

// An end record cut short still ends the file, as the conversion has it.
TEST(ZanviewSummary, EndRecordCutShortEndsTheFile) {
  Bytes file = GraphicsFileBuilder(VLO).records(2, 0).bytes();
  const Bytes end = GraphicsFileBuilder(VLO).record(MARK_END).bytes();
  // The mark lies at offset 16, within the 20 bytes kept of the end record's 357, so the record
  // can still be told from a trailing partial one, which would be a problem. The file stops inside
  // it, hence 0 bytes behind it.
  file.insert(file.end(), end.begin(), end.begin() + 20);
  TempDir dir;
  dir.write("VQOBJECT.VLO", file);
  const RunResult run = run_zanview(dir.path(), {"VQOBJECT.VLO"});
  EXPECT_NE(run.out.find("  records:     2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  end record:  index 2, 0 bytes behind it\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  problems:    none\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0);
}

// The missing file stands between two sound ones, which shows that an error does not stop the run:
// both summaries appear with one blank line between them, and the status is 1 all the same.
TEST(ZanviewSummary, SeveralFilesOneSummaryEachMissingOnesToldApart) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(1, 0).bytes());
  dir.write("XXBLOCKS.VLO", GraphicsFileBuilder(VLO).header(1, 1).records(1, 0).bytes());
  const RunResult run = run_zanview(dir.path(), {"VQBLOCKS.VLO", "MISSING.VLO", "XXBLOCKS.VLO"});
  EXPECT_EQ(run.out.find("VQBLOCKS.VLO\n"), 0u) << run.out;
  EXPECT_NE(run.out.find("  problems:    none\n\nXXBLOCKS.VLO\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("MISSING"), std::string::npos);
  EXPECT_EQ(run.err, "zanview: MISSING.VLO: cannot open: No such file or directory\n");
  EXPECT_EQ(run.status, 1);
}

// Status 2 is for a command line that cannot be used, with the hint to --help behind the message;
// status 1 is for a file or sheet that fails.
struct ErrorCase {
  std::vector<std::string> args;
  int status;
  std::string err;
};

TEST(ZanviewErrors, BadArgumentsAndFilesGiveAMessageAndAStatus) {
  const std::string try_help = "Try 'zanview --help'.\n";
  const std::vector<ErrorCase> cases = {
      {{}, 2, "zanview: no graphics file given\n" + try_help},
      {{"-x", "VQBLOCKS.VLO"}, 2, "zanview: unknown option '-x'\n" + try_help},
      {{"VQBLOCKS.VLO", "-o"}, 2, "zanview: -o needs the name of a sheet\n" + try_help},
      {{"NOTES.TXT"}, 1,
       "zanview: NOTES.TXT: unknown graphics mode \"TXT\" (extension VHI, VLO, ELO, MGA, CLO or CHI)\n"},
      {{"VQBLOCKS"}, 1,
       "zanview: VQBLOCKS: no graphics mode in the name (extension VHI, VLO, ELO, MGA, CLO or CHI)\n"},
      {{"FOLDER.VLO"}, 1, "zanview: FOLDER.VLO: cannot open: Is a directory\n"},
      {{"-o", "no/such/dir/sheet.png", "VQBLOCKS.VLO"}, 1,
       "zanview: no/such/dir/sheet.png: the sheet could not be written: No such file or directory\n"},
      {{"-o", "NOTES.TXT", "VQBLOCKS.VLO"}, 1,
       "zanview: NOTES.TXT: the sheet could not be written: there is a file of that name that is not a PNG "
       "picture\n"},
      {{"--output=", "VQBLOCKS.VLO"}, 2, "zanview: --output needs the name of a sheet\n" + try_help},
      {{"VQBLOCKS.VLO", "--output"}, 2, "zanview: --output needs the name of a sheet\n" + try_help},
      {{"--sheet=a.png", "VQBLOCKS.VLO"}, 2, "zanview: unknown option '--sheet'\n" + try_help},
      {{"-o", "./VQBLOCKS.VLO", "VQBLOCKS.VLO"}, 1,
       "zanview: ./VQBLOCKS.VLO: is one of the graphics files, no sheet written over it\n"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.err);
    TempDir dir;
    // These files let a case reach the error it is about: NOTES.TXT holds three bytes that are no
    // PNG, VQBLOCKS exists but has no extension, and FOLDER.VLO is a directory with a valid mode
    // in its name.
    dir.write("NOTES.TXT", {1, 2, 3});
    dir.write("VQBLOCKS", {1, 2, 3});
    dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(1, 0).bytes());
    std::filesystem::create_directory(dir.file("FOLDER.VLO"));
    const RunResult run = run_zanview(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    // A bad command line must be refused before a summary is printed. With status 1 the output is
    // not checked here.
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");
    }
    // One headerless VLO record is 357 bytes, so another size means that the graphics file was
    // written over. This matters most for the sheet ./VQBLOCKS.VLO, which is the same file spelled
    // differently.
    EXPECT_EQ(std::filesystem::file_size(dir.file("VQBLOCKS.VLO")), 357u);
  }
}

// The sheet's name in each of getopt_long's forms, before or after the file.
TEST(ZanviewErrors, TheSheetOptionInEveryForm) {
  // The name may stand apart, joined to -o, or behind an equals sign, and --output may be
  // shortened to --out. The forms with the graphics file first show that options are still found
  // behind it.
  const std::vector<std::vector<std::string>> forms = {
      {"-o", "s.png", "VQBLOCKS.VLO"}, {"-os.png", "VQBLOCKS.VLO"},       {"--output", "s.png", "VQBLOCKS.VLO"},
      {"--output=s.png", "VQBLOCKS.VLO"}, {"VQBLOCKS.VLO", "--out=s.png"}, {"VQBLOCKS.VLO", "-o", "s.png"},
  };
  for (const auto& args : forms) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    TempDir dir;
    dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(1, 0).bytes());
    const RunResult run = run_zanview(dir.path(), args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  sheet:       s.png ("), std::string::npos) << run.out;
    EXPECT_TRUE(dir.exists("s.png"));
  }
}

TEST(ZanviewErrors, HelpGoesToStandardOutput) {
  TempDir dir;
  const RunResult run = run_zanview(dir.path(), {"--help"});
  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // that the output begins with this line.
  EXPECT_EQ(run.out.rfind("Usage: zanview [-o SHEET.png] [--export DIR] FILE...\n", 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// ---- Sheets -------------------------------------------------------------------

// Where a sheet puts things, in pixels: a margin of 20 all round; a heading
// of 64 (the title 26, two lines of 12, a gap of 14); cells of 72 x 106 in
// rows of 16, each a 3-pixel frame round the 48 x 70 tile box, then two
// caption lines of 10 and 10 to spare.
constexpr int SHEET_WIDTH = 1192;
// The 84 is the upper margin and the heading, 20 + 64. Rows are rounded up, and an empty file
// still has one: 16 records need 84 + 106 + 20 = 210 pixels, 17 need 84 + 2 * 106 + 20 = 316.
int sheet_height(int records) { return 84 + std::max(1, (records + 15) / 16) * 106 + 20; }
// With cell_top this gives a cell's upper left corner, frame included: index 17 is column 1 of row
// 1, at 20 + 72 = 92 and 84 + 106 = 190.
int cell_left(long index) { return 20 + static_cast<int>(index % 16) * 72; }
int cell_top(long index) { return 84 + static_cast<int>(index / 16) * 106; }

// x and y have different weights, so swapped axes give other values, and the seed makes tiles
// differ. With seed 1 and 256 colours (2, 3) gives 6 + 15 + 11 + 6 = 38, but (3, 2) gives 36.
uint8_t test_pixel(int x, int y, int seed, int colours) {
  return static_cast<uint8_t>((x * 3 + y * 5 + seed * 11 + x * y) % colours);
}

// gtest's fatal assertions need a function that returns void, so a picture that cannot be read is
// marked as a failure here and the test goes on with the image as it is.
RgbImage read_sheet(const TempDir& dir, const std::string& name) {
  RgbImage image;
  EXPECT_TRUE(read_png(dir.file(name).c_str(), image)) << name;
  return image;
}

// Every scaled pixel of a record's tile at its place on the sheet: pixel
// bytes beyond the mode's colours keep their low bits, as on the screen.
void expect_tile(const RgbImage& sheet, int mode_index, long index, int seed) {
  const Mode& mode = modes[mode_index];
  // The palette is looked up by the video BIOS number, not by the index into modes[]: 19 for VLO,
  // whose index is 1.
  const auto& palette = *adapter_mode(static_cast<int16_t>(mode.number))->palette;
  const int sx = mode.scale_x, sy = mode.scale_y;
  // The 3 pixels are the frame. Inside it the scaled picture fills the 48 x 70 box exactly: VLO 12
  // * 4 by 14 * 5, VHI 24 * 2 by 35 * 2.
  const int left = cell_left(index) + 3, top = cell_top(index) + 3;
  int wrong = 0;
  for (int x = 0; x < mode.width; ++x) {
    for (int y = 0; y < mode.height; ++y) {
      // The colour counts are powers of two, so colours - 1 masks the low bits: the byte 38
      // becomes 38 & 15 = 6 in a 16-colour mode.
      const uint32_t want = palette[test_pixel(x, y, seed, 256) & (mode.colours - 1)];
      for (int dy = 0; dy < sy; ++dy) {
        for (int dx = 0; dx < sx; ++dx) {
          // The && lets wrong count mismatches alone, and the first three are reported, so that a
          // misplaced tile of 3360 pixels does not flood the log.
          if (sheet.pixel(left + x * sx + dx, top + y * sy + dy) != want && wrong++ < 3) {
            ADD_FAILURE() << mode.name << " tile " << index << " pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

// Pixels off the sheet's ground in the caption area below a tile.
int caption_ink(const RgbImage& sheet, long index = 0) {
  const uint32_t ground = sheet.pixel(0, 0);
  int inked = 0;
  // Frame and tile take 3 + 70 + 3 = 76 rows, so row 77 is clear of them, and the 20 rows from
  // there hold both caption lines. The 64 columns stop short of the next cell, which starts 72
  // further on.
  const int below = cell_top(index) + 77;
  for (int y = below; y < below + 20; ++y) {
    for (int x = cell_left(index); x < cell_left(index) + 64; ++x) inked += sheet.pixel(x, y) != ground;
  }
  return inked;
}

TEST(ZanviewSheet, TilesAreTheRecordsPixelsInTheModesPalette) {
  for (int mode_index = VHI; mode_index <= CHI; ++mode_index) {
    const Mode& mode = modes[mode_index];
    SCOPED_TRACE(mode.name);
    // More than the 16 of one row, so that tile 17 lies in the second column of the second row and
    // a mistake in either direction moves it.
    constexpr int RECORDS = 20;
    GraphicsFileBuilder file(mode_index);
    for (int i = 0; i < RECORDS; ++i) {
      // The record's index is the seed, which expect_tile gets again below. Holding i by reference
      // is enough, as record() calls the rule before it returns.
      file.record(0, nullptr, [&](int x, int y) { return test_pixel(x, y, i, 256); });
    }
    TempDir dir;
    const std::string name = std::string("VQBLOCKS.") + mode.name;
    dir.write(name, file.bytes());
    const RunResult run = run_zanview(dir.path(), {"-o", "sheet.png", name});
    ASSERT_EQ(run.status, 0) << run.err;
    const RgbImage sheet = read_sheet(dir, "sheet.png");
    ASSERT_EQ(sheet.width, SHEET_WIDTH);
    ASSERT_EQ(sheet.height, sheet_height(RECORDS));
    EXPECT_NE(run.out.find("  sheet:       sheet.png (" + std::to_string(sheet.width) + " x " +
                           std::to_string(sheet.height) + ")\n"),
              std::string::npos)
        << run.out;
    // The first tile and one on the second row, which follows the columns.
    expect_tile(sheet, mode_index, 0, 0);
    expect_tile(sheet, mode_index, 17, 17);
  }
}

TEST(ZanviewSheet, UndefinedSlotsStandOutAndCaptionsAreDrawn) {
  // Both records get the same pixels, so a difference between the two tiles comes from their
  // marks.
  const auto rule = [](int x, int y) { return test_pixel(x, y, 0, 256); };
  TempDir dir;
  dir.write("XXOBJECT.VLO", GraphicsFileBuilder(VLO)
                                .header(2, 1)
                                .record(0, "lamp", rule)
                                .record(MARK_UNDEFINED, "undefined", rule)
                                .bytes());
  const RunResult run = run_zanview(dir.path(), {"-o", "sheet.png", "XXOBJECT.VLO"});
  ASSERT_EQ(run.status, 0) << run.err;
  const RgbImage sheet = read_sheet(dir, "sheet.png");
  expect_tile(sheet, VLO, 0, 0);

  // The frames differ, and so does the undefined slot's picture.
  EXPECT_NE(sheet.pixel(cell_left(0), cell_top(0)), sheet.pixel(cell_left(1), cell_top(1)));
  // The tiles are compared at the same offsets in their boxes. Fewer than 48 * 70 / 10 = 336 of
  // the 3360 pixels may agree, which leaves room for chance matches but not for the same picture
  // drawn twice.
  int same = 0;
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < 48; ++x) {
      same += sheet.pixel(cell_left(0) + 3 + x, cell_top(0) + 3 + y) == sheet.pixel(cell_left(1) + 3 + x, cell_top(1) + 3 + y);
    }
  }
  EXPECT_LT(same, 48 * 70 / 10);

  // Index and label below each tile, in the font.
  EXPECT_GT(caption_ink(sheet, 0), 20);
  EXPECT_GT(caption_ink(sheet, 1), 20);
}

// The ink of a part of the sheet: the smallest box round every pixel off
// the ground within [left, right] x [top, bottom], as "x0,y0-x1,y1".
std::string ink_box(const RgbImage& sheet, int left, int top, int right, int bottom) {
  const uint32_t ground = sheet.pixel(0, 0);
  // The box starts inside out, for columns 0 to 91 as 92 and -1, so the first pixel with ink sets
  // all four sides. With no ink x1 stays below x0, which gives "none". The area must lie within
  // the sheet.
  int x0 = right + 1, y0 = bottom + 1, x1 = left - 1, y1 = top - 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (sheet.pixel(x, y) == ground) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return "none";
  return std::to_string(x0) + "," + std::to_string(y0) + "-" + std::to_string(x1) + "," + std::to_string(y1);
}

// Every part of a sheet at its pixel, for a cell on the first row and one
// on the second: the frame line round the 48 x 70 tile, the index on the
// first caption line (its foot on the cell's row 84), the mark at the
// frame's right edge, the label on the second line (10 rows lower).
TEST(ZanviewSheet, EverythingSitsAtItsPixel) {
  GraphicsFileBuilder file(VLO);
  // Index 16 is the first column of the second row, straight under cell 0. Its mark "x" is drawn,
  // while mark 0 is not: the index line of cell 0 has ink for the index alone.
  for (int i = 0; i < 17; ++i) file.record(i == 16 ? 'x' : 0, "lamp", [](int, int) { return 1; });
  TempDir dir;
  dir.write("VQBLOCKS.VLO", file.bytes());
  const RunResult run = run_zanview(dir.path(), {"-o", "sheet.png", "VQBLOCKS.VLO"});
  ASSERT_EQ(run.status, 0) << run.err;
  const RgbImage sheet = read_sheet(dir, "sheet.png");
  ASSERT_EQ(sheet.width, 1192);
  ASSERT_EQ(sheet.height, 316);
  struct Box {
    const char* what;
    int left, top, right, bottom;
    const char* ink;
  };
  // Cell 0 starts at (20, 84). Its frame line at 22 and 86 is one pixel outside the tile, which
  // covers 23 to 70 and 87 to 156. Cell 16 repeats this 106 rows lower: 86 + 106 = 192, 157 + 106
  // = 263. The areas cover columns 0 to 91 from row 84 down to the last row, 315, so stray ink
  // there makes a box larger.
  const Box boxes[] = {
      {"cell 0: frame and tile", 0, 84, 91, 160, "22,86-71,157"},
      {"cell 0: index", 0, 161, 91, 169, "20,162-24,168"},
      {"cell 0: label", 0, 170, 91, 189, "20,172-36,180"},
      {"cell 16: frame and tile", 0, 190, 91, 266, "22,192-71,263"},
      {"cell 16: index", 0, 267, 45, 275, "20,268-28,274"},
      {"cell 16: mark", 46, 267, 91, 275, "60,268-72,274"},
      {"cell 16: label", 0, 276, 91, 315, "20,278-36,286"},
  };
  for (const Box& box : boxes) {
    EXPECT_EQ(ink_box(sheet, box.left, box.top, box.right, box.bottom), box.ink) << box.what;
  }
  // The tile itself, in the record's colour, inside its frame line.
  EXPECT_EQ(sheet.pixel(23, 87), sheet.pixel(70, 156));
  EXPECT_NE(sheet.pixel(23, 87), sheet.pixel(22, 86));
}

TEST(ZanviewSheet, SeveralFilesGetASheetEachNamedAfterTheFile) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(3, 0).bytes());
  dir.write("XXBLOCKS.VLO", GraphicsFileBuilder(VLO).header(40, 40).records(40, 0).bytes());
  const RunResult run = run_zanview(dir.path(), {"-o", "sheet.png", "VQBLOCKS.VLO", "XXBLOCKS.VLO"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_sheet(dir, "sheet-VQBLOCKS.VLO.png").height, sheet_height(3));
  EXPECT_EQ(read_sheet(dir, "sheet-XXBLOCKS.VLO.png").height, sheet_height(40));
  EXPECT_FALSE(dir.exists("sheet.png"));
}

// Files named in a folder whose name is not ASCII: read, summarised under
// the name given, and the sheet written there.
TEST(ZanviewSheet, FilesInAFolderOfAnyName) {
  TempDir dir;
  // The literal is split before "code" because a hex escape takes in the hex digits that follow
  // it: \xaf and the c would run together.
  const std::string folder = "\xc3\x84ventyr \xc3\xbcn\xc3\xaf" "code";  // "Äventyr ünïcode" in UTF-8
  // Where a u8 literal is char8_t text, as in C++20, the path is made from UTF-8; a plain string
  // would be read in the system's narrow encoding, which on Windows need not be UTF-8.
  std::filesystem::create_directory(std::filesystem::path(dir.path()) /
                                    std::filesystem::path(u8"\u00c4ventyr \u00fcn\u00efcode"));
  dir.write(folder + "/VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(2, 0).bytes());
  const RunResult run = run_zanview(dir.path(), {"-o", folder + "/sheet.png", folder + "/VQBLOCKS.VLO"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind(folder + "/VQBLOCKS.VLO\n", 0), 0u) << run.out;
  EXPECT_EQ(read_sheet(dir, folder + "/sheet.png").height, sheet_height(2));
}

// A sheet in a deep directory, and a second sheet of the same name: each
// gets its whole name, however long the path.
TEST(ZanviewSheet, LongSheetPathsAreNeverCutShort) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(2, 0).bytes());
  // Each folder name is 120 letters, short enough for common file systems, but the second sheet's
  // path, counted from the current directory, reaches 241 + 25 = 266 characters.
  const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
  std::filesystem::create_directories(dir.file(deep));
  // The same file given twice would lead to one sheet name twice; the second sheet gets -2 behind
  // the file's name, so the first is kept.
  const RunResult run = run_zanview(dir.path(), {"-o", deep + "/sheet.png", "VQBLOCKS.VLO", "VQBLOCKS.VLO"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_sheet(dir, deep + "/sheet-VQBLOCKS.VLO.png").height, sheet_height(2));
  EXPECT_EQ(read_sheet(dir, deep + "/sheet-VQBLOCKS.VLO-2.png").height, sheet_height(2));
  EXPECT_NE(run.out.find("  sheet:       " + deep + "/sheet-VQBLOCKS.VLO-2.png (1192 x "), std::string::npos)
      << run.out;
}

// The font in the current directory comes first, as for the kit; with none
// anywhere the sheet is still drawn, without captions.
TEST(ZanviewSheet, FontFromTheCurrentDirectoryFirstAndNoneMeansNoCaptions) {
  const Bytes file = GraphicsFileBuilder(VLO).record(0, "lamp").bytes();
  // Found in any case, as DOS found it.
  for (const char* font : {"VQFONTS.7x5", "vqfonts.7X5"}) {
    SCOPED_TRACE(font);
    TempDir dir;
    dir.write("VQBLOCKS.VLO", file);
    // No ink and no message together show that this font was used: the built font would leave ink,
    // and a missing font the message checked below.
    dir.write(font, Bytes(128 * 9, 0));  // every glyph empty
    const RunResult run = run_zanview(dir.path(), {"-o", "sheet.png", "VQBLOCKS.VLO"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(caption_ink(read_sheet(dir, "sheet.png")), 0);
  }
  {
    // A lone copy of the program, far from the built font.
    TempDir dir;
    dir.write("VQBLOCKS.VLO", file);
    std::filesystem::create_directory(dir.file("bin"));
    // The copy has no font beside it, in share/zanthar or in the current directory. The suffix
    // belongs to the file on disk; run() gets the path without it, as in run_zanview.
    std::filesystem::copy_file(ZAN_BUILD_DIR "/zanview" + e2e::PROGRAM_SUFFIX, dir.file("bin/zanview" + e2e::PROGRAM_SUFFIX));
    e2e::RunOptions options;
    options.capture_stderr = true;
    const RunResult run = e2e::run(dir.file("bin/zanview"), dir.path(), {"-o", "sheet.png", "VQBLOCKS.VLO"}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zanview: font VQFONTS.7x5 not found; the sheets have no captions\n");
    const RgbImage sheet = read_sheet(dir, "sheet.png");
    EXPECT_EQ(caption_ink(sheet), 0);
    EXPECT_EQ(sheet.width, SHEET_WIDTH);
  }
}

// Away from the font, a copy of the program finds it beside itself (as the
// Windows zip has it), else in ../share/zanthar/ (an installed or unpacked
// tree), in that order.
TEST(ZanviewSheet, FontBesideTheProgramElseInShareZanthar) {
  const Bytes file = GraphicsFileBuilder(VLO).record(0, "lamp").bytes();
  const Bytes real = e2e::read_file(ZAN_BUILD_DIR "/VQFONTS.7x5");
  ASSERT_EQ(real.size(), 128u * 9);
  const Bytes empty(128 * 9, 0);  // every glyph empty
  // A null pointer means that no font is put in that place.
  struct Case {
    const char* what;
    const Bytes* beside;
    const Bytes* shared;
    bool inked;
  };
  // The first two cases have the real font in one place alone, so ink shows that it was found
  // there. In the third both places have one, and ink would show that the shared font was taken
  // before the empty one beside the program.
  const Case cases[] = {
      {"beside", &real, nullptr, true},
      {"in share/zanthar", nullptr, &real, true},
      {"beside first", &empty, &real, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The program runs in work, not in bin, so a font beside it is not also in the current
    // directory, which is searched first.
    for (const char* folder : {"work", "bin", "share/zanthar"}) std::filesystem::create_directories(dir.file(folder));
    dir.write("work/VQBLOCKS.VLO", file);
    std::filesystem::copy_file(ZAN_BUILD_DIR "/zanview" + e2e::PROGRAM_SUFFIX,
                               dir.file("bin/zanview" + e2e::PROGRAM_SUFFIX));
    if (c.beside != nullptr) dir.write("bin/VQFONTS.7x5", *c.beside);
    if (c.shared != nullptr) dir.write("share/zanthar/VQFONTS.7x5", *c.shared);
    e2e::RunOptions options;
    options.capture_stderr = true;
    const RunResult run =
        e2e::run(dir.file("bin/zanview"), dir.file("work"), {"-o", "sheet.png", "VQBLOCKS.VLO"}, options);
    EXPECT_EQ(run.status, 0);
    // No message means that a font was found, which sets the case without ink apart from a sheet
    // drawn with no font.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(caption_ink(read_sheet(dir, "work/sheet.png")) > 0, c.inked);
  }
}

}  // namespace
}  // namespace zanview_test

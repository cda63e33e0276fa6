// zanview end to end: summaries of sound and damaged files of both forms,
// argument and file errors, and contact sheets read back as pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixer/graphics_format.h"
#include "platform/picture/png_image.h"
#include "platform/machine/software_adapter.h"
#include "tools/zanview/sheet_layout.h"
#include "zanview_support.h"

namespace zanview_test {
namespace {

constexpr int VHI = 0, VLO = 1, ELO = 2, MGA = 3, CLO = 4, CHI = 5;

std::string lines(std::initializer_list<const char*> text) {
  std::string all;
  for (const char* line : text) all += std::string(line) + "\n";
  return all;
}

struct SummaryCase {
  const char* what;
  const char* name;
  Bytes file;
  std::string out;
  int status;
  std::string err;
};

std::vector<SummaryCase> summary_cases() {
  std::vector<SummaryCase> cases;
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
  cases.push_back({"headerless, lower-case name, trailing partial record", "vqblocks.vhi",
                   GraphicsFileBuilder(VHI).records(2, 0).raw(Bytes(100, 7)).bytes(),
                   lines({"vqblocks.vhi", "  form:        headerless", "  kind:        block file",
                          "  mode:        VHI (mode 18, 640 x 480, 16 colours)",
                          "  geometry:    24 x 35 pixels, library image 424 bytes, record 1281 bytes",
                          "  records:     2", "  defined:     2 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 2 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     trailing partial record of 100 bytes at offset 2562"}),
                   1, "zanview: vqblocks.vhi: trailing partial record of 100 bytes at offset 2562\n"});
  cases.push_back({"headerless object file beyond its last slot", "VQOBJECT.CHI",
                   GraphicsFileBuilder(CHI).records(210, 0).bytes(),
                   lines({"VQOBJECT.CHI", "  form:        headerless", "  kind:        object file",
                          "  mode:        CHI (mode 6, 640 x 200, 2 colours)",
                          "  geometry:    24 x 14 pixels, library image 46 bytes, record 399 bytes",
                          "  records:     210", "  defined:     210 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 210 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     210 records, more than an object file holds (209)"}),
                   1, "zanview: VQOBJECT.CHI: 210 records, more than an object file holds (209)\n"});
  cases.push_back({"header cut short", "XXBLOCKS.ELO", Bytes{'.', 1},
                   lines({"XXBLOCKS.ELO", "  form:        headered (header cut short)", "  kind:        block file",
                          "  mode:        ELO (mode 14, 640 x 200, 16 colours)",
                          "  geometry:    24 x 14 pixels, library image 172 bytes, record 525 bytes",
                          "  records:     0", "  defined:     0 (mark below \"b\")", "  end record:  none",
                          "  marks:       below \"b\" 0 (1: 0, 80h-FFh: 0), \"b\" 0, \"c\" 0, above \"c\" 0",
                          "  problem:     header cut short: 2 of 5 bytes"}),
                   1, "zanview: XXBLOCKS.ELO: header cut short: 2 of 5 bytes\n"});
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
  file.insert(file.end(), end.begin(), end.begin() + 20);
  TempDir dir;
  dir.write("VQOBJECT.VLO", file);
  const RunResult run = run_zanview(dir.path(), {"VQOBJECT.VLO"});
  EXPECT_NE(run.out.find("  records:     2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  end record:  index 2, 0 bytes behind it\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  problems:    none\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0);
}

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
       "zanview: no/such/dir/sheet.png: the sheet could not be written\n"},
      {{"-o", "./VQBLOCKS.VLO", "VQBLOCKS.VLO"}, 1,
       "zanview: ./VQBLOCKS.VLO: is one of the graphics files, no sheet written over it\n"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.err);
    TempDir dir;
    dir.write("NOTES.TXT", {1, 2, 3});
    dir.write("VQBLOCKS", {1, 2, 3});
    dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(1, 0).bytes());
    std::filesystem::create_directory(dir.file("FOLDER.VLO"));
    const RunResult run = run_zanview(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(std::filesystem::file_size(dir.file("VQBLOCKS.VLO")), 357u);
  }
}

TEST(ZanviewErrors, HelpGoesToStandardOutput) {
  TempDir dir;
  const RunResult run = run_zanview(dir.path(), {"--help"});
  EXPECT_EQ(run.out.rfind("Usage: zanview [-o SHEET.png] FILE...\n", 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// ---- Sheets -------------------------------------------------------------------

uint8_t test_pixel(int x, int y, int seed, int colours) {
  return static_cast<uint8_t>((x * 3 + y * 5 + seed * 11 + x * y) % colours);
}

RgbImage read_sheet(const TempDir& dir, const std::string& name) {
  RgbImage image;
  EXPECT_TRUE(read_png(dir.file(name).c_str(), image)) << name;
  return image;
}

// Every scaled pixel of a record's tile at its place on the sheet: pixel
// bytes beyond the mode's colours keep their low bits, as on the screen.
void expect_tile(const RgbImage& sheet, int mode_index, long index, int seed) {
  const GraphicsMode& mode = graphics_modes[mode_index];
  const TileGeometry& g = mode.geometry;
  const auto& palette = *adapter_mode(mode.mode_number)->palette;
  const int sx = sheet_layout::scale_x(g), sy = sheet_layout::scale_y(g);
  const int left = sheet_layout::tile_left(index), top = sheet_layout::tile_top(index, 0);
  int wrong = 0;
  for (int x = 0; x < g.width; ++x) {
    for (int y = 0; y < g.height; ++y) {
      const uint32_t want = palette[test_pixel(x, y, seed, 256) & (mode.colours - 1)];
      for (int dy = 0; dy < sy; ++dy) {
        for (int dx = 0; dx < sx; ++dx) {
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
  using namespace sheet_layout;
  const uint32_t ground = sheet.pixel(0, 0);
  int inked = 0;
  const int below = cell_top(index, 0) + 2 * FRAME + TILE_BOX_HEIGHT + 1;
  for (int y = below; y < below + 2 * CAPTION_LINE; ++y) {
    for (int x = cell_left(index); x < cell_left(index) + CELL_WIDTH - 8; ++x) inked += sheet.pixel(x, y) != ground;
  }
  return inked;
}

TEST(ZanviewSheet, TilesAreTheRecordsPixelsInTheModesPalette) {
  for (int mode_index = 0; mode_index < GRAPHICS_MODE_COUNT; ++mode_index) {
    const GraphicsMode& mode = graphics_modes[mode_index];
    SCOPED_TRACE(mode.name);
    constexpr int RECORDS = 20;
    GraphicsFileBuilder file(mode_index);
    for (int i = 0; i < RECORDS; ++i) {
      file.record(0, nullptr, [&](int x, int y) { return test_pixel(x, y, i, 256); });
    }
    TempDir dir;
    const std::string name = std::string("VQBLOCKS.") + mode.name;
    dir.write(name, file.bytes());
    const RunResult run = run_zanview(dir.path(), {"-o", "sheet.png", name});
    ASSERT_EQ(run.status, 0) << run.err;
    const RgbImage sheet = read_sheet(dir, "sheet.png");
    ASSERT_EQ(sheet.width, sheet_layout::sheet_width());
    ASSERT_EQ(sheet.height, sheet_layout::sheet_height(RECORDS, 0));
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

  using namespace sheet_layout;
  // The frames differ, and so does the undefined slot's picture.
  EXPECT_NE(sheet.pixel(cell_left(0), cell_top(0, 0)), sheet.pixel(cell_left(1), cell_top(1, 0)));
  int same = 0;
  for (int y = 0; y < TILE_BOX_HEIGHT; ++y) {
    for (int x = 0; x < TILE_BOX_WIDTH; ++x) {
      same += sheet.pixel(tile_left(0) + x, tile_top(0, 0) + y) == sheet.pixel(tile_left(1) + x, tile_top(1, 0) + y);
    }
  }
  EXPECT_LT(same, TILE_BOX_WIDTH * TILE_BOX_HEIGHT / 10);

  // Index and label below each tile, in the font.
  EXPECT_GT(caption_ink(sheet, 0), 20);
  EXPECT_GT(caption_ink(sheet, 1), 20);
}

TEST(ZanviewSheet, SeveralFilesGetASheetEachNamedAfterTheFile) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(3, 0).bytes());
  dir.write("XXBLOCKS.VLO", GraphicsFileBuilder(VLO).header(40, 40).records(40, 0).bytes());
  const RunResult run = run_zanview(dir.path(), {"-o", "sheet.png", "VQBLOCKS.VLO", "XXBLOCKS.VLO"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_sheet(dir, "sheet-VQBLOCKS.VLO.png").height, sheet_layout::sheet_height(3, 0));
  EXPECT_EQ(read_sheet(dir, "sheet-XXBLOCKS.VLO.png").height, sheet_layout::sheet_height(40, 0));
  EXPECT_FALSE(dir.exists("sheet.png"));
}

// A sheet in a deep directory, and a second sheet of the same name: each
// gets its whole name, however long the path.
TEST(ZanviewSheet, LongSheetPathsAreNeverCutShort) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(2, 0).bytes());
  const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
  std::filesystem::create_directories(dir.file(deep));
  const RunResult run = run_zanview(dir.path(), {"-o", deep + "/sheet.png", "VQBLOCKS.VLO", "VQBLOCKS.VLO"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_sheet(dir, deep + "/sheet-VQBLOCKS.VLO.png").height, sheet_layout::sheet_height(2, 0));
  EXPECT_EQ(read_sheet(dir, deep + "/sheet-VQBLOCKS.VLO-2.png").height, sheet_layout::sheet_height(2, 0));
  EXPECT_NE(run.out.find("  sheet:       " + deep + "/sheet-VQBLOCKS.VLO-2.png (1192 x "), std::string::npos)
      << run.out;
}

// The font in the current directory comes first, as for the kit; with none
// anywhere the sheet is still drawn, without captions.
TEST(ZanviewSheet, FontFromTheCurrentDirectoryFirstAndNoneMeansNoCaptions) {
  const Bytes file = GraphicsFileBuilder(VLO).record(0, "lamp").bytes();
  {
    TempDir dir;
    dir.write("VQBLOCKS.VLO", file);
    dir.write("VQFONTS.7x5", Bytes(128 * 9, 0));  // every glyph empty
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
    std::filesystem::copy_file(ZAN_BUILD_DIR "/zanview", dir.file("bin/zanview"));
    e2e::RunOptions options;
    options.capture_stderr = true;
    const RunResult run = e2e::run(dir.file("bin/zanview"), dir.path(), {"-o", "sheet.png", "VQBLOCKS.VLO"}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zanview: font VQFONTS.7x5 not found; the sheets have no captions\n");
    const RgbImage sheet = read_sheet(dir, "sheet.png");
    EXPECT_EQ(caption_ink(sheet), 0);
    EXPECT_EQ(sheet.width, sheet_layout::sheet_width());
  }
}

}  // namespace
}  // namespace zanview_test

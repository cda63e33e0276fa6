// zanhdr as a user runs it: in a directory of graphics files, checked by its
// standard output, its exit status and the bytes of the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixer_support.h"

namespace {

// One row drives a whole run: option is the argument, name the extension of all four files, and
// size_line the complete standard output of a run that has nothing to report. The third number of
// the geometry is the SIZE printed, the fourth the length of a record.
struct ModeCase {
  const char* option;
  const char* name;
  TileGeometry geometry;
  const char* size_line;
};

const ModeCase mode_cases[] = {
    {"-VHI", "VHI", {24, 35, 424, 1281}, "\n\n\n\n\n\n\n X =  24, Y =  35, SIZE =    424\n"},
    {"-VLO", "VLO", {12, 14, 172, 357}, "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\n"},
    {"-ELO", "ELO", {24, 14, 172, 525}, "\n\n\n\n\n\n\n X =  24, Y =  14, SIZE =    172\n"},
    {"-MGA", "MGA", {12, 14, 116, 301}, "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    116\n"},
    {"-CLO", "CLO", {12, 14, 46, 231}, "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =     46\n"},
    {"-CHI", "CHI", {24, 14, 46, 399}, "\n\n\n\n\n\n\n X =  24, Y =  14, SIZE =     46\n"},
};

// Bound by position: a row put in before VLO would turn every test that uses vlo to another mode,
// while the file names they write still end in .VLO.
const ModeCase& vlo = mode_cases[1];
const std::string vlo_size_line = vlo.size_line;

// n records of VLO with the given marks, seeds counted from first_seed.
std::vector<Bytes> vlo_records(const std::vector<int8_t>& marks, uint8_t first_seed = 0) {
  // The seed is one byte and wraps, so with more than 256 records the patterns repeat: record 256
  // has the pattern of record 0. Up to 256 records differ from each other, since 31 is odd and
  // seed * 31 then takes each byte value once; a swapped or doubled record shows.
  std::vector<Bytes> records;
  for (size_t i = 0; i < marks.size(); ++i) {
    records.push_back(image_record(vlo.geometry, marks[i], nullptr, static_cast<uint8_t>(first_seed + i)));
  }
  return records;
}

std::vector<Bytes> vlo_records(size_t count, int8_t mark) {
  // The round brackets matter: in braces, count and mark would be taken as a list of two marks.
  return vlo_records(std::vector<int8_t>(count, mark));
}

TEST(ZanhdrUsage, WrongArgumentsPrintTheUsageTextAndTouchNothing) {
  // In order: no argument, two options, two modes that aren't converted, "-V", which fits VHI as
  // well as VLO, a lone dash, a slash instead of the dash, and an empty argument. Each gives
  // status 0 with the usage text, so the text and not the status tells a wrong call from a
  // conversion.
  const std::vector<std::vector<std::string>> calls = {
      {}, {"-VHI", "-VLO"}, {"-EHI"}, {"-TDY"}, {"-V"}, {"-"}, {"/VHI"}, {""}};
  for (const auto& args : calls) {
    TempDir dir;
    const Bytes blocks = join(vlo_records(2, 'A'));
    dir.write("VQBLOCKS.VLO", blocks);
    const RunResult run = run_zanhdr(dir.path(), args);
    const std::string shown = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(run.out, usage_text()) << shown;
    EXPECT_EQ(run.status, 0) << shown;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"VQBLOCKS.VLO"}) << shown;
  }
}

// The marks are picked so that each way of treating a block occurs once: 'A' and 80h (-128 as a
// signed byte) are defined, 'b' is copied but not counted as defined, and 'c' ends the file. That
// gives a count of 3 with 2 defined, and neither the end record nor the one behind it is written.
TEST(ZanhdrModes, EachModeConvertsBlocksAndObjects) {
  for (const ModeCase& mode : mode_cases) {
    TempDir dir;
    const TileGeometry& g = mode.geometry;
    const Bytes b0 = image_record(g, 'A', "wall", 1);
    const Bytes b1 = image_record(g, static_cast<int8_t>(0x80), "floor", 2);
    const Bytes b2 = image_record(g, 'b', nullptr, 3);
    const Bytes end = image_record(g, 'c', nullptr, 4);
    const Bytes after_end = image_record(g, 'A', "never", 5);
    const Bytes o0 = image_record(g, 0, "sword", 6);
    // 'd' lies above the end mark but doesn't end the file: the record is kept and only left out
    // of the defined count, giving 2 and 1.
    const Bytes o1 = image_record(g, 'd', nullptr, 7);
    const Bytes blocks = join({b0, b1, b2, end, after_end});
    const Bytes objects = join({o0, o1});
    const std::string ext = mode.name;
    dir.write("VQBLOCKS." + ext, blocks);
    dir.write("VQOBJECT." + ext, objects);

    const RunResult run = run_zanhdr(dir.path(), {mode.option});
    EXPECT_EQ(run.out, mode.size_line) << ext;
    EXPECT_EQ(run.status, 0) << ext;
    EXPECT_EQ(dir.read("XXBLOCKS." + ext), headered(3, 2, join({b0, b1, b2}))) << ext;
    EXPECT_EQ(dir.read("XXOBJECT." + ext), headered(2, 1, join({o0, o1}))) << ext;
    // The inputs must come through unchanged, including the records behind the end record that the
    // output leaves out.
    EXPECT_EQ(dir.read("VQBLOCKS." + ext), blocks) << ext;
    EXPECT_EQ(dir.read("VQOBJECT." + ext), objects) << ext;
    EXPECT_EQ(dir.entries().size(), 4u) << ext;  // no temporary file left
  }
}

TEST(ZanhdrModes, OptionCaseAndTrailingCharactersDoNotMatter) {
  // Two letters after the dash are enough to tell the mode, in either case, and what follows a
  // known name is ignored.
  for (const char* option : {"-vlo", "-vL", "-VLOW"}) {
    TempDir dir;
    dir.write("VQBLOCKS.VLO", {});
    dir.write("VQOBJECT.VLO", {});
    const RunResult run = run_zanhdr(dir.path(), {option});
    EXPECT_EQ(run.out, vlo_size_line) << option;
    EXPECT_TRUE(dir.exists("XXOBJECT.VLO")) << option;
  }
}

TEST(ZanhdrConversion, ObjectFileOf300RecordsKeeps209AndLabelsTheSlots) {
  TempDir dir;
  // Every record goes in with mark 'A', so a 'b' or a 1 in the output can only have been put there
  // by zanhdr.
  std::vector<Bytes> input = vlo_records(300, 'A');
  dir.write("VQBLOCKS.VLO", {});
  dir.write("VQOBJECT.VLO", join(input));
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  ASSERT_EQ(run.out, vlo_size_line);

  const Bytes out = dir.read("XXOBJECT.VLO");
  const size_t size = static_cast<size_t>(vlo.geometry.record_size);
  // 5 + 209 * 357 = 74618 bytes; records 209 to 299 are dropped without a message, as the output
  // text checked above shows.
  ASSERT_EQ(out.size(), 5 + 209 * size);
  // 0-22, 124-162, 176-200 as they were, 201-208 with mark 1: 95 defined.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{'.', 0xD1, 95, 0, 0}));

  struct Slot {
    int index;
    const char* label;  // nullptr: the label field as it was
    int8_t mark;
  };
  // Both ends of each slot range are probed, so a limit that is off by one fails: 0-22 kept,
  // 23-111 undefined, 112-123 reserved, 124-162 kept, 163-175 undef.char., 176-200 kept, and
  // 201-208 with only the mark changed.
  const Slot slots[] = {
      {0, nullptr, 'A'},         {22, nullptr, 'A'},          {23, "undefined", 'b'},
      {111, "undefined", 'b'},   {112, "reserved", 'b'},      {123, "reserved", 'b'},
      {124, nullptr, 'A'},       {162, nullptr, 'A'},         {163, "undef.char.", 'b'},
      {175, "undef.char.", 'b'}, {176, nullptr, 'A'},         {200, nullptr, 'A'},
      {201, nullptr, 1},         {208, nullptr, 1},
  };
  for (const Slot& slot : slots) {
    // The expected record starts as a copy of the input, so that pixels and stored image are
    // compared too and a relabelled slot is shown to keep its picture.
    Bytes expected = input[static_cast<size_t>(slot.index)];
    if (slot.label != nullptr) {
      // Only the label and its zero change; the label field's tail stays.
      std::copy(slot.label, slot.label + std::strlen(slot.label) + 1, expected.begin());
    }
    expected[MARK_AT] = static_cast<uint8_t>(slot.mark);
    // Slot 23, for example, starts at 5 + 23 * 357 = 8216.
    const auto at = out.begin() + static_cast<long>(5 + static_cast<size_t>(slot.index) * size);
    EXPECT_EQ(Bytes(at, at + static_cast<long>(size)), expected) << "slot " << slot.index;
  }
}

TEST(ZanhdrConversion, DefinedCountTakesMarksAsSignedBytes) {
  TempDir dir;
  // Defined: 80h, FFh, 61h, 00h, 01h.  Not: 62h ("b"), 64h, 7Fh.
  const std::vector<Bytes> blocks = vlo_records(
      {static_cast<int8_t>(0x80), static_cast<int8_t>(0xFF), 0x61, 0x62, 0x64, 0x7F, 0, 1});
  // Object slot 30 becomes "b" whatever it held; slot 205 becomes 1.
  std::vector<int8_t> object_marks(206, 'd');
  // 90h is -112 and would count as defined if slot 30 kept it; the expected count of 5 therefore
  // also shows that marks are replaced before they are counted.
  object_marks[30] = static_cast<int8_t>(0x90);
  std::vector<Bytes> objects = vlo_records(object_marks);
  dir.write("VQBLOCKS.VLO", join(blocks));
  dir.write("VQOBJECT.VLO", join(objects));
  run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(Bytes(dir.read("XXBLOCKS.VLO")).at(2), 5);
  const Bytes out = dir.read("XXOBJECT.VLO");
  // 206 records reach slot 205, so the range 201-208 is only partly there: the slots present are
  // marked and none is added to fill it up.
  EXPECT_EQ(out.at(1), 206);
  EXPECT_EQ(out.at(2), 5);  // slots 201 to 205
}

TEST(ZanhdrConversion, BlockFileOf250RecordsIsCopiedWhole) {
  TempDir dir;
  // The limit of 209 and the relabelling hold for object files only. With mark 'b' throughout,
  // every block is still copied, the count is 250 (FAh) and the defined count 0.
  const Bytes blocks = join(vlo_records(250, 'b'));
  dir.write("VQBLOCKS.VLO", blocks);
  dir.write("VQOBJECT.VLO", {});
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line);
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), headered(0xFA, 0, blocks));
}

TEST(ZanhdrEnds, MissingBlockFile) {
  TempDir dir;
  dir.write("VQOBJECT.VLO", join(vlo_records(1, 'A')));
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line + "File VQBLOCKS.VLO not found!\n");
  // A missing input gives a message but status 0, unlike an output that can't be written or a
  // block file with too many images, which give 1.
  EXPECT_EQ(run.status, 0);
  // No XXOBJECT.VLO appears although its input is there: the run ends at the block file, which
  // comes first.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"VQOBJECT.VLO"});
}

TEST(ZanhdrEnds, MissingObjectFileAfterConvertedBlockFile) {
  TempDir dir;
  const std::vector<Bytes> blocks = vlo_records(2, 'A');
  dir.write("VQBLOCKS.VLO", join(blocks));
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line + "File VQOBJECT.VLO not found!\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), headered(2, 2, join(blocks)));
  // The block file is finished before the object file is looked for, so its output stays when the
  // run ends early.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"VQBLOCKS.VLO", "XXBLOCKS.VLO"}));
}

// A headered file starts with '.', while the plain records built here start with 'A' from the
// patterned label.
TEST(ZanhdrEnds, InputAlreadyHeadered) {
  const Bytes converted = headered(1, 1, join(vlo_records(1, 'A')));
  {
    TempDir dir;
    dir.write("VQBLOCKS.VLO", converted);
    dir.write("VQOBJECT.VLO", join(vlo_records(1, 'A')));
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
    EXPECT_EQ(run.out, vlo_size_line + "File VQBLOCKS.VLO already has a header!\n");
    EXPECT_EQ(run.status, 0);
    // Neither output exists: a headered block file ends the run before the objects are converted.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"VQBLOCKS.VLO", "VQOBJECT.VLO"}));
    EXPECT_EQ(dir.read("VQBLOCKS.VLO"), converted);
  }
  {
    TempDir dir;
    dir.write("VQBLOCKS.VLO", join(vlo_records(1, 'A')));
    dir.write("VQOBJECT.VLO", converted);
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
    EXPECT_EQ(run.out, vlo_size_line + "File VQOBJECT.VLO already has a header!\n");
    EXPECT_EQ(run.status, 0);
    // Here the blocks were already converted when the object file was turned down, and that output
    // is kept.
    EXPECT_TRUE(dir.exists("XXBLOCKS.VLO"));
    EXPECT_FALSE(dir.exists("XXOBJECT.VLO"));
  }
}

TEST(ZanhdrEnds, AnExistingOutputIsReplaced) {
  TempDir dir;
  const std::vector<Bytes> blocks = vlo_records(1, 'A');
  dir.write("VQBLOCKS.VLO", join(blocks));
  dir.write("VQOBJECT.VLO", {});
  // The old output is longer than the new one of 5 + 357 = 362 bytes, so an old tail left behind
  // would show in the comparison.
  dir.write("XXBLOCKS.VLO", Bytes(2000, 0x55));
  run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), headered(1, 1, join(blocks)));
}

// ---- The faults mended ------------------------------------------------------

TEST(ZanhdrMends, EmptyInputsBecomeHeaderOnlyFiles) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", {});
  dir.write("VQOBJECT.VLO", {});
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line);
  EXPECT_EQ(run.status, 0);
  // An empty input isn't taken as missing or headered: it gives the bare header, '.' with both
  // counts zero.
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), (Bytes{0x2E, 0, 0, 0, 0}));
  EXPECT_EQ(dir.read("XXOBJECT.VLO"), (Bytes{0x2E, 0, 0, 0, 0}));
}

TEST(ZanhdrMends, EmptyObjectFileAfterConvertedBlockFile) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", join(vlo_records(3, 'A')));
  dir.write("VQOBJECT.VLO", {});
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line);
  EXPECT_EQ(dir.read("XXOBJECT.VLO"), (Bytes{0x2E, 0, 0, 0, 0}));
}

TEST(ZanhdrMends, TrailingPartialRecordIsLeftOutWithAMessage) {
  TempDir dir;
  const std::vector<Bytes> blocks = vlo_records(2, 'A');
  Bytes input = join(blocks);
  const Bytes partial = image_record(vlo.geometry, 'A', nullptr, 9);
  // The first 100 bytes reach past the mark at 16, and that mark is 'A', so this is the start of
  // an ordinary image and not an end record. The input is 2 * 357 + 100 = 814 bytes long.
  input.insert(input.end(), partial.begin(), partial.begin() + 100);
  dir.write("VQBLOCKS.VLO", input);
  dir.write("VQOBJECT.VLO", {});
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line + "File VQBLOCKS.VLO ends in a partial image of 100 bytes, left out!\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), headered(2, 2, join(blocks)));
  EXPECT_TRUE(dir.exists("XXOBJECT.VLO"));
}

TEST(ZanhdrMends, PartialRecordsThatWouldNotBeWrittenPassQuietly) {
  TempDir dir;
  // A short end record, and a short record behind the object file's last slot.
  const std::vector<Bytes> blocks = vlo_records(1, 'A');
  Bytes block_input = join(blocks);
  const Bytes end = image_record(vlo.geometry, 'c', nullptr, 0);
  // 17 bytes are just enough to include the mark at 16; since it is 'c', the cut record still ends
  // the file and there is no image to report as lost.
  block_input.insert(block_input.end(), end.begin(), end.begin() + 17);
  const std::vector<Bytes> objects = vlo_records(209, 'A');
  Bytes object_input = join(objects);
  // These 10 bytes are too short to hold a mark. They pass quietly because 209 whole records
  // already fill the slots, so nothing behind them would be written anyway.
  object_input.insert(object_input.end(), 10, 0x41);
  dir.write("VQBLOCKS.VLO", block_input);
  dir.write("VQOBJECT.VLO", object_input);
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line);
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), headered(1, 1, join(blocks)));
  EXPECT_EQ(dir.read("XXOBJECT.VLO").at(1), 209);
}

TEST(ZanhdrMends, BlockFileOfMoreThan255RecordsIsRefused) {
  TempDir dir;
  // The count in the header is a single byte, so 256 would wrap to 0; 255 is the most it can hold.
  const Bytes blocks = join(vlo_records(256, 'A'));
  dir.write("VQBLOCKS.VLO", blocks);
  dir.write("VQOBJECT.VLO", {});
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line +
                         "File VQBLOCKS.VLO holds 256 images, more than a graphics file can count (255)!\n");
  EXPECT_EQ(run.status, 1);
  // The file is refused as a whole, not cut to 255 images: no output and no temporary file is
  // left, and the object file isn't converted either.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"VQBLOCKS.VLO", "VQOBJECT.VLO"}));
  EXPECT_EQ(dir.read("VQBLOCKS.VLO"), blocks);
}

TEST(ZanhdrMends, LongBlockFileWithAnEarlyEndRecordIsConverted) {
  TempDir dir;
  std::vector<Bytes> blocks = vlo_records(255, 'A');
  std::vector<Bytes> input = blocks;
  // The end record comes right after 255 images, the highest count allowed. The file holds 296
  // records in all, so this shows that the limit applies to the images before the end record and
  // not to the length of the file.
  input.push_back(image_record(vlo.geometry, 'c', nullptr, 0));
  for (const Bytes& more : vlo_records(40, 'A')) input.push_back(more);
  dir.write("VQBLOCKS.VLO", join(input));
  dir.write("VQOBJECT.VLO", {});
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, vlo_size_line);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), headered(255, 255, join(blocks)));
}

TEST(ZanhdrMends, OutputThatCannotBeWrittenIsReportedAndLeavesNothing) {
  // A disk that fills up: writes fail beyond 2000 bytes.
  {
    TempDir dir;
    // The output would need 5 + 10 * 357 = 3575 bytes, so the limit of 2000 is met partway through
    // the records.
    const Bytes blocks = join(vlo_records(10, 'A'));
    dir.write("VQBLOCKS.VLO", blocks);
    dir.write("XXBLOCKS.VLO", {'o', 'l', 'd'});
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"}, {.env = {}, .file_size_limit = 2000});
    EXPECT_EQ(run.out, vlo_size_line + "File XXBLOCKS.VLO could not be written: File too large!\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"VQBLOCKS.VLO", "XXBLOCKS.VLO"}));
    // The older output survives because the new bytes go to the temporary file, which takes the
    // name only when it is complete.
    EXPECT_EQ(dir.read("XXBLOCKS.VLO"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(dir.read("VQBLOCKS.VLO"), blocks);
  }
  // The temporary name taken by a directory: the output cannot be created.
  {
    TempDir dir;
    dir.write("VQBLOCKS.VLO", join(vlo_records(1, 'A')));
    std::filesystem::create_directory(dir.file("$$BLOCKS.VLO"));
    // The inner directory keeps $$BLOCKS.VLO from being empty, so a plain remove can't clear it
    // out of the way as it would a leftover file.
    std::filesystem::create_directory(dir.file("$$BLOCKS.VLO/x"));
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
    // Only the start of the output is compared, as the reason at the end is left open here; the
    // next check makes sure the line is still finished.
    EXPECT_EQ(run.out.rfind(vlo_size_line + "File XXBLOCKS.VLO could not be written: ", 0), 0u) << run.out;
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(dir.exists("XXBLOCKS.VLO"));
  }
  // The output's own name taken by a directory: the finished file cannot
  // take its name, and its temporary file goes.
  {
    TempDir dir;
    dir.write("VQBLOCKS.VLO", join(vlo_records(1, 'A')));
    std::filesystem::create_directory(dir.file("XXBLOCKS.VLO"));
    std::filesystem::create_directory(dir.file("XXBLOCKS.VLO/x"));
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
    EXPECT_EQ(run.out.rfind(vlo_size_line + "File XXBLOCKS.VLO could not be written: ", 0), 0u) << run.out;
    EXPECT_EQ(run.status, 1);
    // The exact list shows that $$BLOCKS.VLO is gone even though it was written in full before the
    // rename failed.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"VQBLOCKS.VLO", "XXBLOCKS.VLO"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("XXBLOCKS.VLO")));
  }
}

TEST(ZanhdrMends, KilledBeforeTheRenameLeavesNoOutput) {
  const Bytes blocks = join(vlo_records(3, 'A'));
  // The file changes of the block conversion: the temporary file created,
  // the records written, the header rewritten, the rename.
  for (const char* point : {"1", "2", "3", "4"}) {
    TempDir dir;
    dir.write("VQBLOCKS.VLO", blocks);
    dir.write("VQOBJECT.VLO", {});
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"}, {.env = {std::string("ZAN_TEST_KILL_AT=") + point}});
    // The run must really have died at the point; one that ended normally would make the checks
    // below say nothing about being killed.
    EXPECT_EQ(run.signal, SIGKILL) << point;
    EXPECT_FALSE(dir.exists("XXBLOCKS.VLO")) << point;
    EXPECT_EQ(dir.read("VQBLOCKS.VLO"), blocks) << point;
  }
  // Killed just before the rename, the file was complete under its
  // temporary name.
  TempDir dir;
  dir.write("VQBLOCKS.VLO", blocks);
  // No object file is needed here, because the run is killed while it is still at the block file.
  run_zanhdr(dir.path(), {"-VLO"}, {.env = {"ZAN_TEST_KILL_AT=4"}});
  // Both counts are already in the header, so the rename only ever puts a finished file under the
  // output's name.
  EXPECT_EQ(dir.read("$$BLOCKS.VLO"), headered(3, 3, blocks));
  // The next run clears what the killed one left.
  dir.write("$$BLOCKS.VLO", Bytes(5000, 0x77));
  dir.write("VQOBJECT.VLO", {});
  const RunResult again = run_zanhdr(dir.path(), {"-VLO"});
  EXPECT_EQ(again.out, vlo_size_line);
  // The leftover of 5000 bytes is longer than the 5 + 3 * 357 = 1076 expected, so writing over it
  // without cutting it off would show here.
  EXPECT_EQ(dir.read("XXBLOCKS.VLO"), headered(3, 3, blocks));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"VQBLOCKS.VLO", "VQOBJECT.VLO", "XXBLOCKS.VLO", "XXOBJECT.VLO"}));
}

}  // namespace

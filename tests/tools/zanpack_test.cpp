// zanview --export and zanpack: a graphics file's images out as PNGs and
// back, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/directory_lock.h"
#include "platform/machine/video_modes.h"
#include "platform/picture/png_image.h"
#include "zanview_support.h"

namespace {

using namespace zanview_test;

// Standard error is captured here for every caller, since many tests compare the messages or print
// them when a check fails. The program is named without its path and runs on names relative to
// `dir`.
RunResult run_program(const char* program, const std::string& dir, const std::vector<std::string>& args) {
  e2e::RunOptions options;
  options.capture_stderr = true;
  return e2e::run(std::string(ZAN_BUILD_DIR) + "/" + program, dir, args, options);
}
RunResult run_zanpack(const std::string& dir, const std::vector<std::string>& args) {
  return run_program("zanpack", dir, args);
}

// The mode's colours, as the sheets show them.
std::vector<uint32_t> colours_of(int mode_index) {
  // The palette is chosen by the number of colours and cut to that number. The order has to stay
  // as it is: a colour's place in the vector is the pixel value it stands for, both when a picture
  // is encoded and when it is decoded.
  const Mode& m = modes[mode_index];
  const Palette& p = m.colours == 2 ? TWO_COLOURS : m.colours == 4 ? FOUR_COLOURS : m.colours == 16 ? SIXTEEN_COLOURS
                                                                                                      : TWO_FIFTY_SIX_COLOURS;
  return std::vector<uint32_t>(p.begin(), p.begin() + m.colours);
}

// A picture as exported, read back in the mode's colours.
IndexedImage exported_picture(const TempDir& dir, const std::string& path, int mode_index) {
  IndexedImage picture;
  std::string reason;
  // EXPECT_TRUE, because an ASSERT returns without a value and can't stand in a function that
  // returns one. When decoding fails the test is marked failed but goes on with whatever `picture`
  // holds.
  EXPECT_TRUE(decode_png_in_colours(dir.read(path), colours_of(mode_index), picture, reason)) << reason;
  return picture;
}

void write_picture(const TempDir& dir, const std::string& path, const IndexedImage& picture, int mode_index) {
  std::vector<uint8_t> bytes;
  // A failed ASSERT leaves this helper and not the test that called it: the picture is then not
  // written, and the caller carries on with the one already in the folder, if there is one.
  ASSERT_TRUE(encode_indexed_png(picture, colours_of(mode_index), bytes));
  dir.write(path, bytes);
}

// Record i of a file, record_size bytes from `first`.
Bytes record_of(const Bytes& file, int mode_index, size_t first, long i) {
  // The records lie one after another behind `first`, which is 0 for a headerless file and 5 for a
  // headered one. Record 22 of a headered VLO file, 357 bytes a record, begins at 5 + 22 * 357 =
  // 7859. Nothing checks the range, so callers must know that the record exists in full.
  const size_t size = modes[mode_index].record_size;
  const auto at = static_cast<ptrdiff_t>(first + static_cast<size_t>(i) * size);
  return Bytes(file.begin() + at, file.begin() + at + static_cast<ptrdiff_t>(size));
}

// ---- The round trip ------------------------------------------------------------

// zansample's headerless files of every mode, and zanhdr's headered copies of
// them: an unedited export packs back to the very bytes, and the file is
// not rewritten.  Then every record's bytes are spoilt, and packing the
// export stores every image anew as the kit did: the same bytes again.
TEST(ZanpackRoundTrip, EveryModeAndBothFormsComeBackByteForByte) {
  for (int m = 0; m < 6; ++m) {
    SCOPED_TRACE(modes[m].name);
    TempDir dir;
    const std::string mode = modes[m].name;
    // zanhdr must come second, as it makes its XX files from the VQ files that zansample leaves in
    // the folder. The loop below then takes all four names of the mode.
    ASSERT_EQ(e2e::run_zansample({"graphics", dir.path(), "--mode", mode, "--blocks", "12", "--objects", "30"}).status, 0);
    ASSERT_EQ(run_program("zanhdr", dir.path(), {"-" + mode}).status, 0);
    for (const std::string& name : {"VQBLOCKS." + mode, "VQOBJECT." + mode, "XXBLOCKS." + mode, "XXOBJECT." + mode}) {
      SCOPED_TRACE(name);
      const Bytes original = dir.read(name);
      ASSERT_EQ(run_program("zanview", dir.path(), {"--export", "out", name}).status, 0);
      RunResult run = run_zanpack(dir.path(), {name, "out/" + name});
      EXPECT_EQ(run.status, 0) << run.err;
      // Equal bytes alone would not tell a file left alone from one rewritten with the same
      // contents; the message shows that zanpack found no image to change.
      EXPECT_EQ(run.out, name + ": every image is as it was; the file is left as it is\n");
      EXPECT_EQ(dir.read(name), original);

      const bool headered = name[0] == 'X';
      // A headered file has 5 bytes before its first record: the '.', two counts and two more
      // bytes. Every offset below is counted from here.
      const size_t first = headered ? 5 : 0;
      const size_t size = modes[m].record_size;
      const size_t pixels = static_cast<size_t>(modes[m].width * modes[m].height);
      // zansample ends an object file of fewer than 209 images with an end
      // record, which stays as it was.
      const long records = static_cast<long>((original.size() - first) / size) - (!headered && name[2] == 'O' ? 1 : 0);
      Bytes spoilt = original;
      for (long r = 0; r < records; ++r) {
        // Every pixel's lowest bit flipped and the stored image changed; the
        // label and mark left.
        const size_t at = first + static_cast<size_t>(r) * size;
        // A record is 16 bytes of label, 1 of mark, the pixels, then the stored image, so k = 17
        // skips the label and mark, which pictures don't carry. Flipping the lowest bit changes
        // each pixel yet keeps it below 2, 4, 16 or 256 colours. In a 12 x 14 mode, bytes 17 to
        // 184 get 0x01 and those from 185 on get 0x5A.
        for (size_t k = 17; k < size; ++k) spoilt[at + k] ^= k < 17 + pixels ? 0x01 : 0x5A;
      }
      dir.write(name, spoilt);
      run = run_zanpack(dir.path(), {name, "out/" + name});
      EXPECT_EQ(run.status, 0) << run.err;
      // Each spoilt record must be counted as changed; a smaller number would mean that some image
      // was compared wrongly and passed over.
      EXPECT_EQ(run.out, name + ": " + std::to_string(records) + " images changed, 0 added\n");
      EXPECT_EQ(dir.read(name), original);
    }
  }
}

// Odd marks, labels without their zero, pixel bytes past the mode's
// colours, stored images that are not the pixels', an end record with bytes
// behind it, a partial last record, a header whose counts disagree: an
// unedited export packs back to the same bytes; an edited image changes its
// record's pixels and stored image alone.
TEST(ZanpackRoundTrip, OddFilesKeepEveryByte) {
  // Outside column 2 the values run from 0 to 6, already too high for a mode of two or four
  // colours. In column 2 they are 250 to 255, as at (2, 1) with 7 % 7 + 250 = 250, except where
  // the remainder is 6: at (2, 0) the sum is 256, which the cast wraps to 0.
  const auto stripes = [](int x, int y) { return static_cast<uint8_t>((x * 3 + y) % 7 + (x == 2 ? 250 : 0)); };
  struct Case {
    const char* name;
    int mode;
    Bytes bytes;
    // Bytes before record 0, which the offsets of the edited pixel and of the compared range start
    // from: 5 where the case has a header, otherwise 0.
    size_t first;
  };
  const Case cases[] = {
      {"VQBLOCKS.VLO", VLO,
       GraphicsFileBuilder(VLO).record(0, "wall").record(static_cast<int8_t>(0x80), nullptr, stripes)
           .record('z').record(MARK_END).raw({1, 2, 3, 4, 5}).bytes(), 0},
      {"VQOBJECT.MGA", MGA,
       GraphicsFileBuilder(MGA).record(1, nullptr, stripes).record(MARK_UNDEFINED).raw(Bytes(40, 9)).bytes(), 0},
      {"XXBLOCKS.CHI", CHI,
       GraphicsFileBuilder(CHI).header(7, 0).record(-1, "x", stripes).record(MARK_END).bytes(), 5},
      {"vqblocks.elo", ELO, GraphicsFileBuilder(ELO).record(0).record(MARK_END, nullptr, stripes).raw({7}).bytes(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.name, c.bytes);
    RunResult run = run_program("zanview", dir.path(), {"--export", "out", c.name});
    // The export is judged by this line of its report, which names the folder the next step reads,
    // and not by its exit status.
    ASSERT_NE(run.out.find("  images:      out/" + std::string(c.name) + "/ ("), std::string::npos) << run.out;
    run = run_zanpack(dir.path(), {c.name, std::string("out/") + c.name});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read(c.name), c.bytes);

    // Record 0 edited: its pixel (1, 2) made colour 1.
    const std::string png = std::string("out/") + c.name + "/000.png";
    IndexedImage picture = exported_picture(dir, png, c.mode);
    // Colour 0 is used when the pixel is already 1, so that the edit is a real change in each
    // case; otherwise zanpack would rightly report no changed image. Both colours exist even in a
    // two-colour mode.
    picture.set_pixel(1, 2, picture.pixel(1, 2) == 1 ? 0 : 1);
    write_picture(dir, png, picture, c.mode);
    run = run_zanpack(dir.path(), {c.name, std::string("out/") + c.name});
    EXPECT_EQ(run.out, std::string(c.name) + ": 1 image changed, 0 added\n") << run.err;
    const Bytes after = dir.read(c.name);
    ASSERT_EQ(after.size(), c.bytes.size());
    // Pixels lie column by column, so (x, y) is at 17 + x * height + y within the record. For (1,
    // 2) with a height of 14 that is 17 + 14 + 2 = 33, or 38 in a file with the 5-byte header.
    const size_t pixel = c.first + 17 + 1 * static_cast<size_t>(modes[c.mode].height) + 2;
    EXPECT_EQ(after[pixel], picture.pixel(1, 2));
    // Nothing outside record 0's pixels and stored image changed.
    for (size_t i = 0; i < after.size(); ++i) {
      // The range left out runs from record 0's first pixel to its end, because the stored image
      // there is made anew from the picture. Its label and mark, the header, the later records and
      // any bytes behind them must match exactly.
      if (i < c.first + 17 || i >= c.first + modes[c.mode].record_size) {
        ASSERT_EQ(after[i], c.bytes[i]) << "byte " << i;
      }
    }
  }
}

// The stored image as the graphics library keeps it, written out by hand:
// the width and height words, then each row's planes, the pixels from the
// most significant bit down.
TEST(ZanpackStore, AnEditedImageIsStoredAsTheGraphicsLibraryStoresIt) {
  struct Case {
    int mode;
    std::vector<std::pair<std::pair<int, int>, uint8_t>> pixels;  // (x, y) and colour
    Bytes stored;
  };
  // CLO packs four pixels of two bits into a byte, so 12 pixels take 3 bytes. Colour 3 at x = 0
  // gives 0xC0 in the first byte; colour 2 at x = 5, the second pixel of the next byte, gives
  // 0x20. Rows 0 to 12 fill 4 + 13 * 3 = 43 bytes, and row 13 ends in 0x01 for colour 1 at x = 11.
  Bytes clo = {0x0C, 0x00, 0x0E, 0x00, 0xC0, 0x20, 0x00};
  clo.resize(4 + 13 * 3, 0);
  clo.insert(clo.end(), {0x00, 0x00, 0x01});
  // MGA keeps four planes of 2 bytes for each row, so the whole is 4 + 14 * 8 = 116 bytes. Colour
  // 9 (binary 1001) at x = 0 sets 0x80 in the two outer planes; colour 6 (0110) at x = 11 sets bit
  // 0x10 of the second byte in the two inner ones.
  Bytes mga = {0x0C, 0x00, 0x0E, 0x00, 0x80, 0x00, 0x00, 0x10, 0x00, 0x10, 0x80, 0x00};
  mga.resize(116, 0);
  const Case cases[] = {
      {CLO, {{{0, 0}, 3}, {{5, 0}, 2}, {{11, 13}, 1}}, clo},
      {MGA, {{{0, 0}, 9}, {{11, 0}, 6}}, mga},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(modes[c.mode].name);
    TempDir dir;
    const std::string name = std::string("VQBLOCKS.") + modes[c.mode].name;
    const Bytes original = GraphicsFileBuilder(c.mode).record(0, "first").record(5, "second").bytes();
    dir.write(name, original);
    ASSERT_EQ(run_program("zanview", dir.path(), {"--export", "out", name}).status, 0);
    // A picture drawn from nothing instead of the exported one: apart from the listed pixels it
    // must be colour 0, since the expected stored images are filled up with zeros.
    IndexedImage picture(modes[c.mode].width, modes[c.mode].height);
    for (const auto& [at, colour] : c.pixels) picture.set_pixel(at.first, at.second, colour);
    write_picture(dir, "out/" + name + "/001.png", picture, c.mode);
    const RunResult run = run_zanpack(dir.path(), {name, "out/" + name});
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes record = record_of(dir.read(name), c.mode, 0, 1);
    const Bytes before = record_of(original, c.mode, 0, 1);
    // The picture carries neither label nor mark, so zanpack has to keep the record's own:
    // "second" and mark 5.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 17), Bytes(before.begin(), before.begin() + 17));
    for (int x = 0; x < picture.width; ++x) {
      for (int y = 0; y < picture.height; ++y) {
        // The record's pixels go down the columns while the stored image goes along the rows. With
        // a height of 14, pixel (0, 1) is at byte 18 and pixel (1, 0) at byte 31.
        EXPECT_EQ(record[static_cast<size_t>(17 + x * picture.height + y)], picture.pixel(x, y)) << x << "," << y;
      }
    }
    // The stored image begins at 17 + 12 * 14 = 185. Comparing from there to the record's end
    // checks its length too: 46 bytes for CLO and 116 for MGA.
    const size_t library = 17 + static_cast<size_t>(picture.width * picture.height);
    EXPECT_EQ(Bytes(record.begin() + static_cast<ptrdiff_t>(library), record.end()), c.stored);
    EXPECT_EQ(record_of(dir.read(name), c.mode, 0, 0), record_of(original, c.mode, 0, 0));
  }
}

// ---- The export -----------------------------------------------------------------

TEST(ZanviewExport, OnePictureARecordAndTheList) {
  TempDir dir;
  const auto corner = [](int x, int y) { return static_cast<uint8_t>(x == 0 && y == 0 ? 3 : x == 11 ? 2 : 0); };
  dir.write("VQBLOCKS.CLO", GraphicsFileBuilder(CLO)
                                .record(0, "wall 1", corner)
                                .record(MARK_UNDEFINED, "undefined")
                                .record(static_cast<int8_t>(0x80))
                                .record(MARK_END)
                                .raw({1, 2, 3, 4, 5})
                                .bytes());
  const RunResult run = run_program("zanview", dir.path(), {"--export=pictures", "VQBLOCKS.CLO"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n  images:      pictures/VQBLOCKS.CLO/ (3 pictures)\n"), std::string::npos) << run.out;
  const TempDir& d = dir;
  // Three pictures and images.txt. The undefined record gets a picture like the others, while the
  // end record gets none.
  EXPECT_EQ(e2e::snapshot(d.file("pictures/VQBLOCKS.CLO")).size(), 4u);
  const Bytes list = dir.read("pictures/VQBLOCKS.CLO/images.txt");
  // The heading counts 3 images although four records are listed, since the end record is no
  // image. The label of record 002 fills all 16 bytes with no zero behind it, and is still shown
  // in full without running into the mark.
  EXPECT_EQ(std::string(list.begin(), list.end()),
            "VQBLOCKS.CLO: headerless block file, mode CLO, 3 images of 12 x 14 pixels\n"
            "000  mark 00h       12 x 14  000.png  label \"wall 1\"\n"
            "001  mark 62h (b)   12 x 14  001.png  label \"undefined\"\n"
            "002  mark 80h       12 x 14  002.png  label \"ABCDEFGHIJKLMNOP\"\n"
            "003  mark 63h (c)   end record, no image (5 bytes behind it)\n");
  // An indexed PNG: IHDR 12 x 14 at 2 bits, colour type 3; PLTE the four
  // colours of mode 4 in its order.
  const Bytes png = dir.read("pictures/VQBLOCKS.CLO/000.png");
  // The slices below reach byte 57: 8 of signature, 25 of IHDR (length, type, 13 bytes of data,
  // checksum) and 24 of PLTE (12 bytes of data for four colours). A shorter file would put their
  // iterators past its end, so the test stops here.
  ASSERT_GT(png.size(), 57u);
  EXPECT_EQ(Bytes(png.begin() + 8, png.begin() + 33),
            (Bytes{0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00,
                   0x0e, 0x02, 0x03, 0x00, 0x00, 0x00, 0x66, 0xd3, 0x15, 0x7f}));
  EXPECT_EQ(Bytes(png.begin() + 33, png.begin() + 57),
            (Bytes{0x00, 0x00, 0x00, 0x0c, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x00, 0x00, 0x55, 0xff, 0xff, 0xff, 0x55,
                   0xff, 0xff, 0xff, 0xff, 0x73, 0xdd, 0xb4, 0xed}));

  // A partial last record gets no picture, and says so.
  TempDir other;
  other.write("XXOBJECT.CHI", GraphicsFileBuilder(CHI).header(1, 1).record(0).raw(Bytes(100, 0)).bytes());
  run_program("zanview", other.path(), {"--export", "out", "XXOBJECT.CHI"});
  const Bytes partial = other.read("out/XXOBJECT.CHI/images.txt");
  EXPECT_EQ(std::string(partial.begin(), partial.end()),
            "XXOBJECT.CHI: headered object file, mode CHI, 1 image of 24 x 14 pixels\n"
            "000  mark 00h       24 x 14  000.png  label \"ABCDEFGHIJKLMNOP\"\n"
            "001  partial record of 100 bytes, no image\n");
  EXPECT_FALSE(other.exists("out/XXOBJECT.CHI/001.png"));
}

TEST(ZanviewExport, AFolderWithAPictureThatIsNoImageOfTheFileIsLeftAlone) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(2, 0).bytes());
  std::filesystem::create_directories(dir.file("out/VQBLOCKS.VLO"));
  // The file's two images are 000 and 001, so 002.png is one too many. Its three bytes are no PNG,
  // yet the refusal speaks of its name and not of its contents.
  dir.write("out/VQBLOCKS.VLO/002.png", {1, 2, 3});
  const RunResult run = run_program("zanview", dir.path(), {"--export", "out", "VQBLOCKS.VLO"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zanview: VQBLOCKS.VLO: the images could not be exported: out/VQBLOCKS.VLO/002.png is no image of this "
            "file (it has 2); remove it, or export elsewhere\n");
  // The stray picture is still alone in the folder, so the refusal came before any picture or list
  // was written.
  EXPECT_EQ(e2e::snapshot(dir.file("out/VQBLOCKS.VLO")).size(), 1u);
}

// Killed at any of its file changes, zanpack leaves the old file or the new
// one, whole; run again, it finishes the job and leaves nothing behind.
TEST(ZanpackKill, AKillAtAnyFileChangeLeavesTheFileWhole) {
  TempDir dir;
  const Bytes original = GraphicsFileBuilder(CLO).records(3, 0).bytes();
  dir.write("VQBLOCKS.CLO", original);
  ASSERT_EQ(run_program("zanview", dir.path(), {"--export", "out", "VQBLOCKS.CLO"}).status, 0);
  IndexedImage picture = exported_picture(dir, "out/VQBLOCKS.CLO/002.png", CLO);
  picture.set_pixel(0, 0, 3);
  write_picture(dir, "out/VQBLOCKS.CLO/002.png", picture, CLO);
  ASSERT_EQ(run_zanpack(dir.path(), {"VQBLOCKS.CLO", "out/VQBLOCKS.CLO"}).status, 0);
  const Bytes packed = dir.read("VQBLOCKS.CLO");
  // Without a difference between the old file and the new one, the check after each kill could not
  // fail and would prove nothing. The run just done without a kill supplies the new file.
  ASSERT_NE(packed, original);
  // Each of the three points must be reached, as the run is expected to die of SIGKILL. If zanpack
  // came to make fewer changes to files, the last points would let it end normally and fail here;
  // with more changes the range has to grow.
  for (int point = 1; point <= 3; ++point) {
    SCOPED_TRACE(point);
    // Start each point from the old file again, because the run that follows the previous kill
    // left the packed one.
    dir.write("VQBLOCKS.CLO", original);
    e2e::RunOptions options;
    options.capture_stderr = true;
    options.env = {"ZAN_TEST_KILL_AT=" + std::to_string(point)};
    const RunResult killed =
        e2e::run(std::string(ZAN_BUILD_DIR) + "/zanpack", dir.path(), {"VQBLOCKS.CLO", "out/VQBLOCKS.CLO"}, options);
    EXPECT_EQ(killed.signal, SIGKILL);
    const Bytes after = dir.read("VQBLOCKS.CLO");
    EXPECT_TRUE(after == original || after == packed);
    // The same command must succeed from either state: it packs the picture if the old file
    // survived, or finds nothing to change if the new one was already in place.
    EXPECT_EQ(run_zanpack(dir.path(), {"VQBLOCKS.CLO", "out/VQBLOCKS.CLO"}).status, 0);
    EXPECT_EQ(dir.read("VQBLOCKS.CLO"), packed);
    EXPECT_FALSE(dir.exists("ZANPACK.$$$"));
  }
}

// ---- Adding images -----------------------------------------------------------

TEST(ZanpackAdd, NewImagesFollowTheLastRecord) {
  const auto dots = [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 == 0 ? 5 : 0); };
  IndexedImage picture(12, 14);
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 14; ++y) picture.set_pixel(x, y, dots(x, y));
  }
  // A headered object file of 22 slots: slot 22 keeps a plain record, slot
  // 23 is labelled as zanhdr labels it; the header counts both.
  {
    TempDir dir;
    const Bytes original = GraphicsFileBuilder(VLO).header(22, 22).records(22, 0).bytes();
    dir.write("XXOBJECT.VLO", original);
    std::filesystem::create_directories(dir.file("new"));
    // The 22 existing images have no pictures in this folder, which is no error: they count as
    // unchanged. New pictures have to carry on from 021, the last existing number, and may end in
    // .png or .PNG.
    write_picture(dir, "new/022.png", picture, VLO);
    write_picture(dir, "new/023.PNG", picture, VLO);
    const RunResult run = run_zanpack(dir.path(), {"XXOBJECT.VLO", "new"});
    EXPECT_EQ(run.out, "XXOBJECT.VLO: 0 images changed, 2 added\n") << run.err;
    const Bytes after = dir.read("XXOBJECT.VLO");
    ASSERT_EQ(after.size(), original.size() + 2 * 357);
    // The first count goes from 22 to 24 but the second only to 23, so the two new slots are not
    // counted alike in both.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 5), (Bytes{'.', 24, 23, 0, 0}));
    EXPECT_EQ(Bytes(after.begin() + 5, after.begin() + static_cast<ptrdiff_t>(original.size())),
              Bytes(original.begin() + 5, original.end()));
    const Bytes slot22 = record_of(after, VLO, 5, 22);
    const Bytes slot23 = record_of(after, VLO, 5, 23);
    EXPECT_EQ(Bytes(slot22.begin(), slot22.begin() + 17), Bytes(17, 0));
    Bytes undefined(17, 0);
    // Ten characters are the nine letters and their closing zero. The rest of the 16-byte label
    // stays zero, and the mark behind it, at byte 16, is 'b' (62h).
    std::copy_n("undefined", 10, undefined.begin());
    undefined[16] = 'b';
    EXPECT_EQ(Bytes(slot23.begin(), slot23.begin() + 17), undefined);
    EXPECT_EQ(slot23[17 + 0], 5);
    EXPECT_EQ(slot23[17 + 1], 0);
    // The stored image: 12 x 14, one byte a pixel, row by row.
    EXPECT_EQ(Bytes(slot22.begin() + 185, slot22.begin() + 189), (Bytes{0x0C, 0x00, 0x0E, 0x00}));
    EXPECT_EQ(Bytes(slot22.begin() + 189, slot22.begin() + 193), (Bytes{5, 0, 5, 0}));
  }
  // A headerless block file: the new record goes before the end record,
  // which keeps the bytes behind it.
  {
    TempDir dir;
    const Bytes end = GraphicsFileBuilder(VLO).record(MARK_END).raw({9, 9}).bytes();
    const Bytes first = GraphicsFileBuilder(VLO).record(0).bytes();
    Bytes original = first;
    original.insert(original.end(), end.begin(), end.end());
    dir.write("VQBLOCKS.VLO", original);
    std::filesystem::create_directories(dir.file("new"));
    // The end record stands second in the file but is not an image, so the first free number is 1
    // and not 2.
    write_picture(dir, "new/001.png", picture, VLO);
    const RunResult run = run_zanpack(dir.path(), {"VQBLOCKS.VLO", "new"});
    EXPECT_EQ(run.out, "VQBLOCKS.VLO: 0 images changed, 1 added\n") << run.err;
    const Bytes after = dir.read("VQBLOCKS.VLO");
    ASSERT_EQ(after.size(), original.size() + 357);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 357), first);
    // The end record and its two bytes must arrive unchanged, 357 bytes further on. The size check
    // above makes sure that these last bytes are not merely the old ones at their old place.
    EXPECT_EQ(Bytes(after.end() - static_cast<ptrdiff_t>(end.size()), after.end()), end);
    // Byte 16 of the new record is its mark. It must be 0: if it took over the end record's mark,
    // the file would end before the new image.
    EXPECT_EQ(after[357 + 16], 0);
  }
}

// ---- Refusals -------------------------------------------------------------------

Bytes rgb_png(int width, int height, const std::vector<std::pair<std::pair<int, int>, uint32_t>>& pixels) {
  // Makes a picture in plain RGB, so zanpack has to find each colour by its value and not by an
  // index. Pixels not listed keep the colour RgbImage starts with, which the cases below rely on
  // being one the mode has.
  RgbImage image(width, height);
  for (const auto& [at, colour] : pixels) image.set_pixel(at.first, at.second, colour);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(encode_png(image, bytes));
  return bytes;
}

// Whatever is wrong, with any picture, is told for every picture, and the
// file is left as it was.
TEST(ZanpackRefusals, APictureThatDoesNotFitLeavesTheFileAsItWas) {
  // 12 x 14 indexed, its entry 1 transparent by tRNS, pixel (5, 3) of it.
  const Bytes transparent = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x0e, 0x01, 0x03, 0x00, 0x00, 0x00, 0x21, 0x73, 0x6f,
      0xaf, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xa5,
      0xd9, 0x9f, 0xdd, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x00, 0xe5, 0xb7, 0x30,
      0x4a, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x80, 0x01, 0x16,
      0x06, 0xfc, 0x00, 0x00, 0x00, 0xaa, 0x00, 0x05, 0x25, 0xa9, 0xab, 0xf1, 0x00, 0x00, 0x00, 0x00,
      0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  struct Case {
    const char* picture;
    Bytes bytes;
    std::string err;
  };
  const std::string left = "zanpack: VQBLOCKS.CLO is left as it was\n";
  // In the first case the pixel named is the first going row by row: (3, 2) comes before (4, 2)
  // and (0, 13), which make up the "2 more". 0x010101 is counted although it is almost black, so
  // colours must match exactly and are not rounded to the nearest.
  const Case cases[] = {
      {"001.png", rgb_png(12, 14, {{{3, 2}, 0x123456}, {{4, 2}, 0xAAAAAA}, {{0, 13}, 0x010101}}),
       "zanpack: pics/001.png: pixel (3, 2) is #123456, a colour the mode lacks (and 2 more such pixels)\n"},
      {"000.png", transparent, "zanpack: pics/000.png: pixel (5, 3) is not fully opaque\n"},
      {"000.png", rgb_png(13, 14, {}), "zanpack: pics/000.png: is 13 x 14 pixels; the images are 12 x 14\n"},
      {"000.png", e2e::bytes_of("not a picture"),
       "zanpack: pics/000.png: not a PNG picture (no PNG signature)\n"},
      {"003.png", rgb_png(12, 14, {}),
       "zanpack: pics/003.png: is no image of VQBLOCKS.CLO: it has 2 images, and a new one must follow the last "
       "(002.png)\n"},
      {"1.png", rgb_png(12, 14, {}),
       "zanpack: pics/1.png: is no image of VQBLOCKS.CLO (the images are named 000.png, 001.png, ...)\n"},
      {"0001.png", rgb_png(12, 14, {}),
       "zanpack: pics/0001.png: is no image of VQBLOCKS.CLO (the images are named 000.png, 001.png, ...)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    TempDir dir;
    dir.write("VQBLOCKS.CLO", GraphicsFileBuilder(CLO).records(2, 0).bytes());
    ASSERT_EQ(run_program("zanview", dir.path(), {"--export", "out", "VQBLOCKS.CLO"}).status, 0);
    // The folder starts as a complete, correct export, so the one picture written into it next is
    // the only thing zanpack can object to.
    std::filesystem::rename(dir.file("out/VQBLOCKS.CLO"), dir.file("pics"));
    dir.write(std::string("pics/") + c.picture, c.bytes);
    // Taken after the bad picture is in place and before zanpack runs. Comparing the whole folder,
    // and not the graphics file alone, also catches a working file left behind.
    const e2e::Snapshot before = e2e::snapshot(dir.path());
    const RunResult run = run_zanpack(dir.path(), {"VQBLOCKS.CLO", "pics"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err + left);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  }
  // Every picture's fault at once.
  TempDir dir;
  dir.write("VQBLOCKS.CLO", GraphicsFileBuilder(CLO).records(2, 0).bytes());
  std::filesystem::create_directories(dir.file("pics"));
  // One picture has a wrong colour and the other a wrong size, so zanpack must go on after the
  // first fault. The line about the file being left comes once, at the end.
  dir.write("pics/000.png", rgb_png(12, 14, {{{0, 0}, 0xFE0000}}));
  dir.write("pics/001.png", rgb_png(12, 1, {}));
  const RunResult run = run_zanpack(dir.path(), {"VQBLOCKS.CLO", "pics"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zanpack: pics/000.png: pixel (0, 0) is #FE0000, a colour the mode lacks\n"
            "zanpack: pics/001.png: is 12 x 1 pixels; the images are 12 x 14\n" + left);
}

// What the format allows added, and no more.
TEST(ZanpackRefusals, ImagesBeyondWhatTheFileMayHold) {
  struct Case {
    const char* name;
    Bytes file;
    const char* picture;
    std::string err;
  };
  // The numbers start at 0, so 209.png would be image 210 and 255.png image 256, each one past its
  // limit. In the third case a record added behind the 3 stray bytes would not begin at a whole
  // number of records; in the fourth the header has 2 of its 5 bytes.
  const Case cases[] = {
      {"VQOBJECT.CLO", GraphicsFileBuilder(CLO).records(209, 0).bytes(), "209.png",
       "zanpack: pics/209.png: is past the last image VQOBJECT.CLO may hold (an object file can hold 209)\n"},
      {"XXBLOCKS.CLO", GraphicsFileBuilder(CLO).header(255, 255).records(255, 0).bytes(), "255.png",
       "zanpack: pics/255.png: is past the last image XXBLOCKS.CLO may hold (a graphics file can hold 255)\n"},
      {"VQBLOCKS.CLO", GraphicsFileBuilder(CLO).records(1, 0).raw({1, 2, 3}).bytes(), "001.png",
       "zanpack: pics/001.png: no image can be added: VQBLOCKS.CLO ends in a partial record of 3 bytes\n"},
      {"XXBLOCKS.CLO", Bytes{'.', 0}, "000.png",
       "zanpack: pics/000.png: no image can be added: the header of XXBLOCKS.CLO is cut short\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    TempDir dir;
    dir.write(c.name, c.file);
    std::filesystem::create_directories(dir.file("pics"));
    // The picture itself has the right size and no foreign colour, so the refusal can only come
    // from its number or from the state of the file.
    dir.write(std::string("pics/") + c.picture, rgb_png(12, 14, {}));
    const RunResult run = run_zanpack(dir.path(), {c.name, "pics"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err + "zanpack: " + c.name + " is left as it was\n");
    EXPECT_EQ(dir.read(c.name), c.file);
  }
}

TEST(ZanpackRefusals, ArgumentsFilesAndTheLock) {
  TempDir dir;
  dir.write("VQBLOCKS.CLO", GraphicsFileBuilder(CLO).records(1, 0).bytes());
  dir.write("NOTES.TXT", {1});
  std::filesystem::create_directories(dir.file("pics"));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // This hint follows the errors in the command line, which end with status 2. Errors about files
  // and folders end with status 1 and come without it.
  const std::string try_help = "Try 'zanpack --help'.\n";
  const Case cases[] = {
      {{}, 2, "zanpack: needs a graphics file and a folder of images\n" + try_help},
      {{"VQBLOCKS.CLO"}, 2, "zanpack: needs a graphics file and a folder of images\n" + try_help},
      {{"VQBLOCKS.CLO", "pics", "more"}, 2, "zanpack: takes one graphics file and one folder\n" + try_help},
      {{"-x", "VQBLOCKS.CLO", "pics"}, 2, "zanpack: unknown option '-x'\n" + try_help},
      {{"NOTES.TXT", "pics"}, 1,
       "zanpack: NOTES.TXT: no graphics mode in the name (extension VHI, VLO, ELO, MGA, CLO or CHI)\n"},
      {{"VQOBJECT.CLO", "pics"}, 1, "zanpack: VQOBJECT.CLO: can't be read: No such file or directory\n"},
      {{"VQBLOCKS.CLO", "nowhere"}, 1, "zanpack: nowhere: can't be listed: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const RunResult run = run_zanpack(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  // The names in any case: the file's and the pictures'.
  IndexedImage picture(12, 14);
  picture.set_pixel(0, 0, 1);
  write_picture(dir, "pics/000.PNG", picture, CLO);
  // The name is typed in small letters but the report uses the name the file has on disk, and the
  // change is read back under that name.
  RunResult run = run_zanpack(dir.path(), {"vqblocks.clo", "pics"});
  EXPECT_EQ(run.out, "VQBLOCKS.CLO: 1 image changed, 0 added\n") << run.err;
  // In a headerless file, byte 17 is pixel (0, 0) of record 0. It is now 1, which the check at the
  // end of the test builds on.
  EXPECT_EQ(dir.read("VQBLOCKS.CLO")[17], 1);
  // Another program at work in the folder.
  DirectoryLock lock;
  // The test process takes the lock itself and keeps it while `lock` is in scope, to the end of
  // the test, so the zanpack started below finds the folder in use.
  ASSERT_EQ(lock.take(dir.path()), DirectoryLock::Result::held);
  // A fresh change, so that zanpack has something to write: were the lock ignored, byte 17 would
  // become 2. The last check expects the 1 of the earlier run.
  picture.set_pixel(0, 0, 2);
  write_picture(dir, "pics/000.PNG", picture, CLO);
  run = run_zanpack(dir.path(), {"VQBLOCKS.CLO", "pics"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(": in use by another ZANUPD, ZANHDR or ZANPACK; try again when it has finished\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(dir.read("VQBLOCKS.CLO")[17], 1);
}

}  // namespace

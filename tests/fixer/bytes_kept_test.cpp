// What becomes of every byte of the files zanhdr writes, whatever the length
// of its inputs: just their images, bytes after them, or an image cut short.
// An XX file is a new file made from the images of its VQ file, as the kit
// made it: whatever an XX file held before is gone, the 5-byte header
// counts the images copied, and the VQ file is never changed.
#include <gtest/gtest.h>

#include "fixer_support.h"

namespace {

// VLO: 12 x 14 pixels, a 172-byte stored image, 17 + 168 + 172 = 357 bytes.
const TileGeometry VLO = {12, 14, 172, 357};
const std::string SIZE_LINE = "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\n";

Bytes cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct Shape {
  const char* name;
  Bytes input;      // both VQ files
  Bytes expected;   // both XX files
  const char* partial;  // the bytes of a last image left out, or nullptr
};

TEST(ZanhdrBytesKept, EveryByteOfBothOutputsWhateverTheInputsHold) {
  // Marks 'A' and 80h count as defined (below 'b'), 'b' does not.
  const Bytes images = join({image_record(VLO, 'A', "wall", 1), image_record(VLO, static_cast<int8_t>(0x80), nullptr, 2),
                             image_record(VLO, 'b', nullptr, 3)});
  const Bytes after_end = join({image_record(VLO, 'c', nullptr, 4), image_record(VLO, 'A', "never", 5),
                                cut(image_record(VLO, 'A', nullptr, 6), 100)});
  const Bytes expected = headered(3, 2, images);
  const std::vector<Shape> shapes = {
      {"exact", images, expected, nullptr},
      // A headerless file ends at its end record: it and what follows it
      // are not copied.
      {"after_an_end_record", join({images, after_end}), expected, nullptr},
      {"partial", join({images, cut(image_record(VLO, 'A', nullptr, 7), 356)}), expected, "356"},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    TempDir dir;
    dir.write("VQBLOCKS.VLO", shape.input);
    dir.write("VQOBJECT.VLO", shape.input);
    // Older outputs, longer than the new ones: nothing of them stays.
    dir.write("XXBLOCKS.VLO", Bytes(3 * 357 + 900, 0x55));
    dir.write("XXOBJECT.VLO", Bytes(4000, 0xAA));
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
    std::string out = SIZE_LINE;
    if (shape.partial != nullptr) {
      for (const char* name : {"VQBLOCKS.VLO", "VQOBJECT.VLO"}) {
        out += std::string("File ") + name + " ends in a partial image of " + shape.partial + " bytes, left out!\n";
      }
    }
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.status, 0);
    const e2e::Snapshot after = {{"VQBLOCKS.VLO", shape.input},
                                 {"VQOBJECT.VLO", shape.input},
                                 {"XXBLOCKS.VLO", shape.expected},
                                 {"XXOBJECT.VLO", shape.expected}};
    EXPECT_EQ(e2e::describe_difference(after, e2e::snapshot(dir.path())), "");
  }
}

}  // namespace

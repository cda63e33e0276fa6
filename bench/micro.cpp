// Microbenchmarks of the inner loops of the two programs: the per-record
// conversions of zanupd and the byte runs of the Tandy driver.  Each works
// on memory only, so a slowdown here is the code's own and not the disk's.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/display.h"
#include "fixer/graphics_format.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "platform/machine/video_memory.h"
#include "upgrader/records.h"
#include "upgrader/upgrader.h"

// The words a host of the display layer defines: the Tandy back end.
int16_t tandy_backend = 1;
int16_t text_scale_x = 1;
int16_t text_scale_y = 1;

namespace {

using namespace adventure;

// Deterministic filler bytes, so that every run times the same data.
uint8_t filler(size_t i) { return static_cast<uint8_t>((i * 2654435761u) >> 13); }

// fold_object_kind over every type code a byte can hold.
void BM_FoldObjectKind(benchmark::State& state) {
  for (auto _ : state) {
    int sum = 0;
    for (int16_t code = 0; code < 256; ++code) {
      int16_t c = code;
      benchmark::DoNotOptimize(c);
      sum += fold_object_kind(c);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FoldObjectKind);

// One statistics record: the sixteen inventory entries folded and the six
// equipment slots given their kinds.
void BM_ConvertPlayerRecord(benchmark::State& state) {
  PlayerRecord::Bytes player;
  for (size_t i = 0; i < player.size(); ++i) player[i] = filler(i);
  for (size_t e = 0; e < PlayerRecord::inventory_entries; e += 3) {
    player[PlayerRecord::entry(e) + ObjectRecord::type_code] = OLD_INVENTORY_TYPE;
  }
  for (auto _ : state) {
    convert_player_record(player);
    benchmark::DoNotOptimize(player.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(PlayerRecord::size));
}
BENCHMARK(BM_ConvertPlayerRecord);

// A whole world object file of state.range(0) objects, record by record.
void BM_WorldObjectFilePass(benchmark::State& state) {
  const auto objects = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> file(objects * ObjectRecord::size);
  for (size_t i = 0; i < file.size(); ++i) file[i] = filler(i);
  for (auto _ : state) {
    for (size_t n = 0; n < objects; ++n) {
      convert_world_object(
          std::span<uint8_t, ObjectRecord::size>(file.data() + n * ObjectRecord::size, ObjectRecord::size));
    }
    benchmark::DoNotOptimize(file.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_WorldObjectFilePass)->Arg(8000)->Arg(32767);

// The template of every widened text record, built once per TEXT.DTA.
void BM_BuildTextTemplate(benchmark::State& state) {
  TextRecord::Bytes record;
  for (auto _ : state) {
    build_text_template(record);
    benchmark::DoNotOptimize(record.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildTextTemplate);

// One text record widened from 4 to 16 lines over the template.
void BM_WidenTextRecord(benchmark::State& state) {
  OldTextRecord::Bytes old_record;
  for (size_t i = 0; i < old_record.size(); ++i) old_record[i] = filler(i);
  TextRecord::Bytes record;
  build_text_template(record);
  for (auto _ : state) {
    widen_text_record(old_record, record);
    benchmark::DoNotOptimize(record.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(OldTextRecord::size));
}
BENCHMARK(BM_WidenTextRecord);

// ---- The Tandy driver ----------------------------------------------------------

void tandy_screen() {
  std::fill(video_memory().begin(), video_memory().end(), uint8_t{0});
  tandy_colours = 16;
  tandy_colour = 7;
}

// Filled rectangles of state.range(0) x state.range(1) pixels, at an even
// and at an odd left column (the odd one has single nibbles at its ends).
void BM_TandyFilledRectangle(benchmark::State& state) {
  tandy_screen();
  const auto width = static_cast<int16_t>(state.range(0));
  const auto height = static_cast<int16_t>(state.range(1));
  const auto left = static_cast<int16_t>(state.range(2));
  int16_t colour = 0;
  for (auto _ : state) {
    tandy_set_colour(colour);
    colour = static_cast<int16_t>((colour + 1) & 15);
    // The filled rectangle covers the inside of its corners.
    tandy_rectangle(RECT_FILL, static_cast<int16_t>(left - 1), 0, static_cast<int16_t>(left + width),
                    static_cast<int16_t>(height - 1));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_TandyFilledRectangle)
    ->Args({318, 200, 1})
    ->Args({317, 200, 2})
    ->Args({24, 14, 10})
    ->Args({23, 14, 11});

// A copied image of state.range(0) x state.range(1) pixels at left column
// state.range(2).
void BM_TandyPutImageCopy(benchmark::State& state) {
  tandy_screen();
  const auto columns = static_cast<int>(state.range(0));
  const auto rows = static_cast<int>(state.range(1));
  const auto left = static_cast<int16_t>(state.range(2));
  std::vector<uint8_t> image(2 + static_cast<size_t>(rows * columns));
  image[0] = static_cast<uint8_t>(rows);
  image[1] = static_cast<uint8_t>(columns);
  for (size_t i = 2; i < image.size(); ++i) image[i] = static_cast<uint8_t>(filler(i) & 15);
  for (auto _ : state) {
    tandy_put_image_copy(left, 10, image);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * rows * columns);
}
BENCHMARK(BM_TandyPutImageCopy)
    ->Args({126, 126, 0})
    ->Args({125, 126, 1})
    ->Args({24, 14, 10})
    ->Args({24, 14, 11});

// Single pixels, the way a one-pixel-at-a-time caller draws an image.
void BM_TandySetPixel(benchmark::State& state) {
  tandy_screen();
  for (auto _ : state) {
    for (int16_t y = 0; y < 14; ++y) {
      for (int16_t x = 10; x < 34; ++x) {
        tandy_set_colour(static_cast<int16_t>((x + y) & 15));
        tandy_set_pixel(x, y);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 24 * 14);
}
BENCHMARK(BM_TandySetPixel);

// ---- The graphics library back end ----------------------------------------------

// One image drawn the way zanhdr draws it, through the back-end switch into
// the software adapter: a colour and a pixel call per pixel, column by
// column, at (10, 10), in the mode of index state.range(0) at that mode's
// image size.
void BM_LibraryImageByPixels(benchmark::State& state) {
  const GraphicsMode& mode = graphics_modes[state.range(0)];
  const int16_t backend = tandy_backend;
  tandy_backend = 0;
  display_set_mode(mode.mode_number);
  const int16_t width = mode.geometry.width;
  const int16_t height = mode.geometry.height;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(filler(i) % mode.screen().colours);
  for (auto _ : state) {
    const uint8_t* pixel = pixels.data();
    for (int16_t x = 0; x < width; ++x) {
      for (int16_t y = 0; y < height; ++y) {
        display_set_colour(*pixel++);
        display_set_pixel(static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 10));
      }
    }
    benchmark::ClobberMemory();
  }
  display_set_mode(-1);
  tandy_backend = backend;
  state.SetLabel(mode.name);
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_LibraryImageByPixels)->DenseRange(0, GRAPHICS_MODE_COUNT - 1);

}  // namespace

int main(int argc, char** argv) {
  // The machine the drawing runs on, as zanhdr's main() installs it.
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

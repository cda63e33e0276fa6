// Sample graphics: headerless block and object files ("VQBLOCKS.VLO",
// "VQOBJECT.VLO", ...) of any of the six modes, deterministic for a seed.
//
// Blocks are walls, floors, water, grass and doors; objects are weapons,
// armour, potions, signs and food.  Each image is painted in RGB and then
// given the nearest colours of the mode's palette (dithered where the mode
// has only two or four), so it looks right in every mode.  The stored-image
// part of each record is what the display's get-image gives for the image
// drawn on the screen of that mode.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "fixer/graphics_format.h"
#include "platform/bytes/ascii.h"
#include "platform/bytes/bytes.h"
#include "platform/host/command_line.h"
#include "platform/host/files.h"
#include "platform/host/visible_text.h"
#include "platform/machine/software_adapter.h"
#include "random.h"
#include "sample.h"

// The display layer's words: the samples are drawn through the graphics
// library.
int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;

namespace {

// The mark of a drawn image in a headerless file; blank slots carry
// MARK_UNDEFINED, and a file that ends early ends in a MARK_END record.
constexpr int8_t MARK_IMAGE = 'a';

struct Options {
  std::string dir;
  int mode = -1;
  long blocks = 40;
  long objects = OBJECT_FILE_MAX_RECORDS;
  long seed = 1;
  bool end_record = false;
  bool quiet = false;
};

void print_help() {
  std::printf("Usage: zansample graphics DIR --mode MODE [options]\n"
               "Writes the headerless graphics files VQBLOCKS.MODE and VQOBJECT.MODE of a\n"
               "graphics mode into DIR (created if needed), as zanhdr converts them.\n"
               "\n"
               "  --mode MODE   VHI, VLO, ELO, MGA, CLO or CHI\n"
               "  --blocks N    block images: walls, floors, water, grass, doors (default 40)\n"
               "  --objects N   object slots: weapons, armour, potions, signs, food; the\n"
               "                undefined and reserved slots blank (default %d, up to 1000)\n"
               "  --seed N      seed of the pictures (default 1)\n"
               "  --end-record  end both files with an end record (an object file of fewer\n"
               "                than %d slots always has one)\n"
               "  --quiet       print nothing when done\n",
               OBJECT_FILE_MAX_RECORDS, OBJECT_FILE_MAX_RECORDS);
}

// The pictures' streams of random numbers, one for each file.
enum Stream : unsigned long long { STREAM_BLOCKS = 1, STREAM_OBJECTS };

// ---- Pictures -------------------------------------------------------------

// One image in 0xRRGGBB, row by row; u and v are a pixel's centre scaled to
// 0..1 across and down.
struct Picture {
  int width;
  int height;
  std::vector<uint32_t> rgb;

  // A black picture.
  Picture(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w * h), 0) {}
  uint32_t& at(int x, int y) { return rgb[static_cast<size_t>(y * width + x)]; }
  double u(int x) const { return (x + 0.5) / width; }
  double v(int y) const { return (y + 0.5) / height; }
};

uint32_t shade(uint32_t colour, int delta) {
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int channel = std::clamp(static_cast<int>((colour >> shift) & 0xFF) + delta, 0, 255);
    out |= static_cast<uint32_t>(channel) << shift;
  }
  return out;
}

// Stone bricks in courses, every other course shifted by half a brick.
void paint_wall(Picture& p, Random& dice) {
  const uint32_t bricks[] = {0xA0482C, 0x8C3C24, 0xB05A34, 0x5C5C68};
  const uint32_t brick = bricks[dice.below(4)];
  const int course = p.height >= 30 ? 5 : 3;
  const int length = p.width / 2;
  std::vector<int> tint(64);
  for (int& t : tint) t = static_cast<int>(dice.below(5)) * 8 - 16;
  for (int y = 0; y < p.height; ++y) {
    const int row = y / (course + 1);
    const int offset = row % 2 == 1 ? length / 2 : 0;
    for (int x = 0; x < p.width; ++x) {
      const bool mortar = y % (course + 1) == course || (x + offset) % length == length - 1;
      const int which = (row * 3 + (x + offset) / length) % 64;
      p.at(x, y) = mortar ? 0x8C8C84 : shade(brick, tint[static_cast<size_t>(which)]);
    }
  }
}

// Flagstones with dark joints and a few specks.
void paint_floor(Picture& p, Random& dice) {
  const uint32_t stones[] = {0xA89C84, 0x948C7C, 0xB4A070};
  const uint32_t stone = stones[dice.below(3)];
  const int across = p.width / 2;
  const int down = p.height / 2;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool joint = x % across == 0 || y % down == 0;
      p.at(x, y) = joint ? 0x5C5448 : dice.below(7) == 0 ? shade(stone, -28) : stone;
    }
  }
}

// Deep water with rolling light crests.
void paint_water(Picture& p, Random& dice) {
  const double phase = dice.below(100) / 100.0 * 6.283;
  const int spacing = p.height >= 30 ? 6 : 4;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double wave = std::sin(p.u(x) * 12.566 + phase) * 1.2;
      const int band = static_cast<int>(std::floor(y + wave + spacing)) % spacing;
      p.at(x, y) = band == 0 ? 0x90D0FF : band == 1 ? 0x3068D0 : 0x1838A0;
    }
  }
}

// Grass with dark and light blades, now and then a flower.
void paint_grass(Picture& p, Random& dice) {
  for (uint32_t& pixel : p.rgb) {
    const uint32_t roll = dice.below(12);
    pixel = roll < 3 ? 0x1C6418 : roll < 5 ? 0x74CC5C : 0x3C9C34;
  }
  if (dice.below(2) == 0) {
    const int x = 1 + static_cast<int>(dice.below(static_cast<uint32_t>(p.width - 2)));
    const int y = 1 + static_cast<int>(dice.below(static_cast<uint32_t>(p.height - 2)));
    p.at(x, y) = 0xF0E040;
  }
}

// A plank door in a dark frame, with iron bands and a brass knob.
void paint_door(Picture& p, Random& dice) {
  const uint32_t wood = dice.below(2) == 0 ? 0xA86C30 : 0x8C5424;
  const int plank = std::max(2, p.width / 4);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      uint32_t c = (x / plank) % 2 == 0 ? wood : shade(wood, -20);
      if (y == p.height / 4 || y == p.height * 3 / 4) c = 0x505058;
      if (x == 0 || x == p.width - 1 || y == 0) c = 0x4C2C10;
      p.at(x, y) = c;
    }
  }
  p.at(p.width * 3 / 4, p.height / 2) = 0xF0C040;
}

// A sword standing point up.
void paint_weapon(Picture& p, Random& dice) {
  const uint32_t guard = dice.below(2) == 0 ? 0xE8B830 : 0xB0B0B8;
  const int mid = p.width / 2;
  const int blade = std::max(1, p.width / 12);
  const int guard_row = p.height * 6 / 10;
  for (int y = 1; y < p.height - 1; ++y) {
    for (int x = mid - blade; x < mid + blade; ++x) {
      if (y < guard_row) p.at(x, y) = x == mid - blade ? 0xF0F4FC : 0xA8B0C0;
      else if (y > guard_row) p.at(x, y) = y == p.height - 2 ? guard : 0x704020;
    }
  }
  for (int x = p.width / 4; x < p.width - p.width / 4; ++x) p.at(x, guard_row) = guard;
}

// A shield with a border and a cross.
void paint_armour(Picture& p, Random& dice) {
  const uint32_t fields[] = {0xC02020, 0x2040C0, 0x208030};
  const uint32_t field = fields[dice.below(3)];
  for (int y = 0; y < p.height; ++y) {
    const double v = p.v(y);
    const double half = v < 0.55 ? 0.42 : 0.42 * (1.0 - (v - 0.55) / 0.45);
    for (int x = 0; x < p.width; ++x) {
      const double off = std::fabs(p.u(x) - 0.5);
      if (v < 0.06 || off >= half) continue;
      const bool border = off >= half - 1.2 / p.width || v < 0.06 + 1.2 / p.height;
      const bool cross = x == p.width / 2 || y == p.height * 4 / 10;
      p.at(x, y) = border ? 0xB8B8C0 : cross ? 0xE8C040 : field;
    }
  }
}

// A round flask with a cork, half full.
void paint_potion(Picture& p, Random& dice) {
  const uint32_t liquids[] = {0xE02040, 0x30D040, 0x4060F0, 0xB040E0};
  const uint32_t liquid = liquids[dice.below(4)];
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double u = p.u(x);
      const double v = p.v(y);
      const double du = u - 0.5;
      const double dv = v - 0.66;
      const bool body = du * du + dv * dv < 0.09;
      const bool neck = std::fabs(du) < 0.12 && v > 0.14 && v < 0.42;
      const bool cork = std::fabs(du) < 0.12 && v > 0.04 && v <= 0.14;
      if (cork) p.at(x, y) = 0x9C6C3C;
      else if (body && v > 0.6) p.at(x, y) = liquid;
      else if (body || neck) p.at(x, y) = 0x8CC8D8;
    }
  }
  p.at(p.width * 4 / 10, p.height * 6 / 10) = 0xFFFFFF;
}

// A wooden sign on a post, with two lines of writing.
void paint_sign(Picture& p, Random& dice) {
  const int top = p.height / 10;
  const int bottom = p.height * 55 / 100;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool board = x >= 1 && x <= p.width - 2 && y >= top && y <= bottom;
      const bool post = y > bottom && std::abs(2 * x + 1 - p.width) <= std::max(2, p.width / 6);
      if (board) {
        const bool edge = x == 1 || x == p.width - 2 || y == top || y == bottom;
        const bool writing = (y == top + 2 || y == bottom - 2) && x > 2 && x < p.width - 3 &&
                             dice.below(4) != 0;
        p.at(x, y) = edge ? 0x5C3818 : writing ? 0x302010 : 0xB06C30;
      } else if (post) {
        p.at(x, y) = 0x6C4420;
      }
    }
  }
}

// An apple or a loaf of bread.
void paint_food(Picture& p, Random& dice) {
  const bool apple = dice.below(2) == 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double du = p.u(x) - 0.5;
      const double dv = p.v(y) - 0.6;
      if (apple) {
        if (du * du + dv * dv < 0.12) p.at(x, y) = du < -0.1 && dv < -0.1 ? 0xFF8070 : 0xD02818;
      } else if (du * du / 0.18 + dv * dv / 0.06 < 1.0) {
        const bool crust = dv < 0 && (x * 3 / p.width) != ((x + 1) * 3 / p.width);
        p.at(x, y) = crust ? 0x8C5820 : 0xD09040;
      }
    }
  }
  if (apple) {
    p.at(p.width / 2, p.height / 6) = 0x6C4420;
    p.at(p.width / 2 + 1, p.height / 6) = 0x40B030;
  }
}

struct Kind {
  const char* name;
  void (*paint)(Picture&, Random&);
};

constexpr Kind block_kinds[] = {
    {"wall", paint_wall}, {"floor", paint_floor}, {"water", paint_water},
    {"grass", paint_grass}, {"door", paint_door},
};
constexpr Kind object_kinds[] = {
    {"sword", paint_weapon}, {"shield", paint_armour}, {"potion", paint_potion},
    {"sign", paint_sign}, {"food", paint_food},
};

// ---- Pictures into records --------------------------------------------------

// The index of the mode's palette colour nearest to rgb.
uint8_t nearest_colour(const VideoMode& mode, uint32_t rgb) {
  long best = -1;
  uint8_t index = 0;
  // The 256-colour palette ends in eight blacks; colour 0 stands for them.
  const int usable = mode.colours == 256 ? 248 : mode.colours;
  for (int i = 0; i < usable; ++i) {
    const uint32_t c = (*mode.palette)[static_cast<size_t>(i)];
    const long dr = static_cast<long>((rgb >> 16) & 0xFF) - static_cast<long>((c >> 16) & 0xFF);
    const long dg = static_cast<long>((rgb >> 8) & 0xFF) - static_cast<long>((c >> 8) & 0xFF);
    const long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(c & 0xFF);
    const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (best < 0 || distance < best) {
      best = distance;
      index = static_cast<uint8_t>(i);
    }
  }
  return index;
}

// Fills the pixels of a record (column by column) from a picture, draws it
// at the top left of the screen and stores the display's own copy of it.
void store_picture(const Picture& p, const VideoMode& mode, std::span<uint8_t> record) {
  // Ordered dither for the modes of few colours; two colours go by
  // brightness alone.
  constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const auto height = static_cast<int16_t>(p.height);
  for (int x = 0; x < p.width; ++x) {
    for (int y = 0; y < p.height; ++y) {
      uint32_t rgb = p.rgb[static_cast<size_t>(y * p.width + x)];
      const int threshold = bayer[y % 4][x % 4] * 16 + 8;
      uint8_t colour = 0;
      if (mode.colours == 2) {
        const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        colour = (r * 30 + g * 59 + b * 11) / 100 > static_cast<uint32_t>(threshold) ? 1 : 0;
      } else {
        if (mode.colours == 4) rgb = shade(rgb, (threshold - 128) / 2);
        colour = nearest_colour(mode, rgb);
      }
      record[ImageRecord::pixel(x, y, height)] = colour;
      display_set_colour(colour);
      display_set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
  }
  display_get_image(0, 0, static_cast<int16_t>(p.width - 1), static_cast<int16_t>(p.height - 1),
                    record.subspan(ImageRecord::library_image(p.width, p.height)));
}

void put_label(std::span<uint8_t> record, const char* kind, long number) {
  char text[40] = {};
  std::snprintf(text, sizeof text, "%s %ld", kind, number);
  text[ImageRecord::label_size - 1] = 0;
  std::memcpy(record.data() + ImageRecord::label, text, ImageRecord::label_size);
}

// False once a write has failed (and said so).
bool write_file(const Options& o, const char* name, long count, bool objects) {
  const GraphicsMode& mode = graphics_modes[o.mode];
  const VideoMode& screen = *adapter_mode(mode.mode_number);
  const TileGeometry& g = mode.geometry;
  std::vector<uint8_t> record(static_cast<size_t>(g.record_size));
  SampleFile out(o.dir, name);
  Random dice(static_cast<unsigned long long>(o.seed), objects ? STREAM_OBJECTS : STREAM_BLOCKS);
  long drawn = 0;
  for (long index = 0; index < count; ++index) {
    std::fill(record.begin(), record.end(), 0);
    const SlotLabel* slot = objects ? slot_label(static_cast<int>(index)) : nullptr;
    if (slot != nullptr && slot->mark == MARK_UNDEFINED) {
      // An undefined or reserved slot: a blank image.
      bytes::put_u8(record, ImageRecord::mark, static_cast<uint8_t>(MARK_UNDEFINED));
      display_set_colour(0);
      display_rectangle(RECT_FILL, 0, 0, static_cast<int16_t>(g.width - 1), static_cast<int16_t>(g.height - 1));
      display_get_image(0, 0, static_cast<int16_t>(g.width - 1), static_cast<int16_t>(g.height - 1),
                        std::span<uint8_t>(record).subspan(ImageRecord::library_image(g.width, g.height)));
    } else {
      const Kind& kind = objects ? object_kinds[drawn % 5] : block_kinds[drawn % 5];
      Picture picture(g.width, g.height);
      kind.paint(picture, dice);
      store_picture(picture, screen, record);
      put_label(record, kind.name, drawn / 5 + 1);
      bytes::put_u8(record, ImageRecord::mark, static_cast<uint8_t>(MARK_IMAGE));
      ++drawn;
    }
    if (!out.write(record)) return false;
  }
  if (o.end_record || (objects && count < OBJECT_FILE_MAX_RECORDS)) {
    std::fill(record.begin(), record.end(), 0);
    bytes::put_u8(record, ImageRecord::mark, static_cast<uint8_t>(MARK_END));
    if (!out.write(record)) return false;
  }
  return out.commit();
}

// 0 to go on, -1 when --help was answered, else the exit status.
int parse(int argc, char** argv, Options& o) {
  constexpr const char* command = "zansample graphics";
  std::string mode;
  const NumberOption numbers[] = {
      {"blocks", &o.blocks, 0, 1000},
      {"objects", &o.objects, 0, 1000},
      {"seed", &o.seed, 0, 2147483647L},
  };
  const TextOption texts[] = {{"mode", &mode}};
  const FlagOption flags[] = {{"end-record", &o.end_record}, {"quiet", &o.quiet}};
  const int parsed = parse_sample_options(argc, argv, {command, print_help, numbers, texts, flags}, o.dir);
  if (parsed != 0) return parsed;
  if (mode.empty()) return usage_error(command, "no mode given (--mode VHI, VLO, ELO, MGA, CLO or CHI)");
  o.mode = graphics_mode_index(ascii::upper(mode).c_str());
  if (o.mode < 0) return usage_error(command, "unknown mode '%s' (VHI, VLO, ELO, MGA, CLO, CHI)", mode.c_str());
  return 0;
}

}  // namespace

int sample_graphics_main(int argc, char** argv) {
  Options o;
  const int parsed = parse(argc, argv, o);
  if (parsed != 0) return parsed < 0 ? 0 : parsed;
  if (!make_sample_directory(o.dir)) return 1;
  const GraphicsMode& mode = graphics_modes[o.mode];
  if (display_set_mode(mode.mode_number) == 0) {
    std::fprintf(stderr, "zansample: the display has no mode %s\n", mode.name);
    return 1;
  }
  const bool written = write_file(o, block_input_names[o.mode], o.blocks, false) &&
                       write_file(o, object_input_names[o.mode], o.objects, true);
  display_set_mode(-1);
  if (!written) return 1;
  if (!o.quiet) {
    std::printf("Sample graphics of mode %s in %s: %s with %ld block images, %s with %ld object slots\n",
                mode.name, visible(o.dir).c_str(), block_input_names[o.mode], o.blocks, object_input_names[o.mode],
                o.objects);
  }
  return 0;
}

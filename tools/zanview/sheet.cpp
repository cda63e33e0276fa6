// The contact sheet: every image of a file in a grid, drawn through the
// display layer onto a canvas of the sheet's size.
#include <array>

#include "display/display.h"
#include "platform/bytes/bytes.h"
#include "platform/machine/graphics_library.h"
#include "platform/machine/software_adapter.h"
#include "sheet_layout.h"
#include "view.h"

namespace {

using Palette = std::array<uint32_t, 256>;
using namespace sheet_layout;

// Colours of everything on the sheet but the images.  Labels are drawn by
// the display layer in colour 7 on a box of colour 0.
constexpr int16_t UI_BACKGROUND = 0;
// These are indexes into the palette below, not colours, and mean what they say only while the
// canvas uses UI_PALETTE.
constexpr int16_t UI_FRAME = 1;
constexpr int16_t UI_UNDEFINED = 2;
constexpr int16_t UI_UNDEFINED_DARK = 3;
constexpr int16_t UI_HIGH_SLOT = 4;
constexpr int16_t UI_DIM = 5;
constexpr int16_t UI_TITLE = 6;
// Must stay 7, the index in which the display layer draws labels, or labels and other text would
// differ in colour.
constexpr int16_t UI_TEXT = 7;
constexpr int16_t UI_ALERT = 8;
constexpr int16_t UI_EMPTY_TILE = 9;

constexpr uint32_t BACKGROUND_RGB = 0x1C1D22;

// Entries not set here stay 0, which is black.
constexpr Palette ui_palette() {
  Palette p{};
  p[UI_BACKGROUND] = BACKGROUND_RGB;
  p[UI_FRAME] = 0x4A4C56;
  p[UI_UNDEFINED] = 0xE0504A;
  p[UI_UNDEFINED_DARK] = 0x5A2422;
  p[UI_HIGH_SLOT] = 0x4C8CF0;
  p[UI_DIM] = 0x8C8E9A;
  p[UI_TITLE] = 0xFFFFFF;
  p[UI_TEXT] = 0xDCDCE2;
  p[UI_ALERT] = 0xFF8A5C;
  p[UI_EMPTY_TILE] = 0x2A2B32;
  return p;
}
constexpr Palette UI_PALETTE = ui_palette();
// Gives a mask of 255, so no index of the sheet's own palette is cut down.
constexpr int UI_COLOURS = 256;

// The mode's colours halfway to the background: undefined slots at a glance.
Palette dimmed(const Palette& palette) {
  Palette out{};
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t mixed = 0;
    for (int shift : {16, 8, 0}) {
      const uint32_t a = (palette[i] >> shift) & 0xFF;
      const uint32_t b = (BACKGROUND_RGB >> shift) & 0xFF;
      // Each channel is averaged on its own and rounded down, so no carry runs into the next.
      // White, FFFFFFh, becomes 8D8E90h: (255 + 28) / 2 = 141 = 8Dh for red, and so on.
      mixed |= ((a + b) / 2) << shift;
    }
    out[i] = mixed;
  }
  return out;
}

// Nothing checks the range, so sheet coordinates must stay within 32767. The limit on kept records
// sees to that: 2048 records make 128 rows of 106 pixels, and the sheet stays below 14000 pixels
// high.
int16_t s16(int v) { return static_cast<int16_t>(v); }

// A graphics library whose screen is the sheet: each colour index is looked
// up in the palette in use and stored as RGB.
class SheetCanvas final : public GraphicsLibrary {
 public:
  // Only a reference is kept, so the image must outlive the canvas.
  explicit SheetCanvas(RgbImage& image) : image_(image) {}

  // The palette is kept by address and must live as long as it is in use. colours must be a power
  // of two, since colours - 1 serves as a bit mask. The current colour index stays as it was and
  // is neither masked again nor reset, so set a colour after each switch.
  void use_palette(const Palette& palette, int colours) {
    palette_ = &palette;
    mask_ = colours - 1;
  }

  int16_t set_video_mode(int16_t) override { return 1; }
  void get_video_config(VideoInfo& info) override {
    info = VideoInfo{};
    info.pixels_across = s16(image_.width);
    info.pixels_down = s16(image_.height);
    info.colours = s16(mask_ + 1);
  }
  // An index too large for the mode wraps round: with 4 colours the mask is 3, and colour 6
  // becomes 2.
  void set_colour(int16_t colour) override { colour_ = s16(colour & mask_); }
  void set_pixel(int16_t x, int16_t y) override {
    // Drawing beyond the sheet is dropped pixel by pixel, so a long title or note is merely cut
    // off at the edge.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    image_.set_pixel(x, y, (*palette_)[static_cast<size_t>(colour_)]);
  }
  int16_t get_pixel(int16_t, int16_t) override { return 0; }
  void rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    // The corners may come in either order, and both belong to the rectangle.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const bool edge = x == left || x == right || y == top || y == bottom;
        // Every control value but RECT_BORDER fills.
        if (control != RECT_BORDER || edge) set_pixel(s16(x), s16(y));
      }
    }
  }
  void clear_screen(int16_t) override {
    // Clearing paints with index 0 of the palette in use; the caller's colour is put back
    // afterwards.
    const int16_t keep = colour_;
    colour_ = 0;
    rectangle(RECT_FILL, 0, 0, s16(image_.width - 1), s16(image_.height - 1));
    colour_ = keep;
  }
  // The sheet never stores images.
  int32_t image_size(int16_t, int16_t, int16_t, int16_t) override { return 0; }
  void get_image(int16_t, int16_t, int16_t, int16_t, std::span<uint8_t>) override {}
  void put_image(int16_t, int16_t, std::span<const uint8_t>, int16_t) override {}

 private:
  RgbImage& image_;
  // The canvas starts on the sheet's own palette, so clearing it before the first use_palette()
  // gives the sheet's background.
  const Palette* palette_ = &UI_PALETTE;
  int mask_ = UI_COLOURS - 1;
  int16_t colour_ = 0;
};

// How a slot's frame looks.
enum class SlotLook { image, undefined, high_slot, will_be_undefined, will_be_high_slot, beyond_last_slot };

// The order of the tests matters: a mark of undefined wins in files of every kind, the slot rules
// apply to object files only, and an index past the last slot wins over the high-slot mark.
SlotLook slot_look(const GraphicsFileView& view, long index, int8_t mark) {
  if (mark == MARK_UNDEFINED) return SlotLook::undefined;
  if (!view.is_object_file()) return SlotLook::image;
  if (index >= OBJECT_FILE_MAX_RECORDS) return SlotLook::beyond_last_slot;
  if (mark == MARK_HIGH_SLOT) return SlotLook::high_slot;
  if (view.form == FileForm::headerless) {
    // What the conversion will make of the slot.
    if (const SlotLabel* slot = slot_label(static_cast<int>(index))) {
      return slot->mark == MARK_UNDEFINED ? SlotLook::will_be_undefined : SlotLook::will_be_high_slot;
    }
  }
  return SlotLook::image;
}

// Right and bottom are the last pixels painted, not one past them, so callers pass left + width -
// 1.
void fill(int16_t colour, int left, int top, int right, int bottom) {
  display_set_colour(colour);
  display_rectangle(RECT_FILL, s16(left), s16(top), s16(right), s16(bottom));
}

// The frame of a slot: a box of width x height with its top-left corner at
// (left, top), FRAME pixels wide.
void draw_frame(SlotLook look, int left, int top, int width = 2 * FRAME + TILE_BOX_WIDTH,
                int height = 2 * FRAME + TILE_BOX_HEIGHT) {
  const int right = left + width - 1;
  const int bottom = top + height - 1;
  auto on_frame = [&](int x, int y) {
    // With FRAME 3, left 20 and a width of 54, right is 73 and the frame covers columns 20 to 22
    // and 71 to 73.
    return x < left + FRAME || x > right - FRAME || y < top + FRAME || y > bottom - FRAME;
  };
  // Touches pixels of the frame only, so whatever lies inside it stays. The solid looks below fill
  // the whole box instead, which is why a tile has to be drawn after its frame.
  auto pattern = [&](int16_t colour, auto&& wanted) {
    display_set_colour(colour);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (on_frame(x, y) && wanted(x, y)) display_set_pixel(s16(x), s16(y));
      }
    }
  };
  auto outer_dashes = [&](int x, int y) {
    const bool outer = x == left || x == right || y == top || y == bottom;
    // Dashes of 4 pixels with gaps of 4, one pixel wide along the outermost edge: a sum x + y of
    // 40 to 43 is painted, 44 to 47 is not.
    return outer && ((x + y) / 4) % 2 == 0;
  };
  switch (look) {
    case SlotLook::image:
      // Starts one pixel outside the tile, so a thin line is left round it once the tile is drawn
      // on top. With left at 20 the fill starts at column 22 and the tile at 23.
      fill(UI_FRAME, left + FRAME - 1, top + FRAME - 1, right - FRAME + 1, bottom - FRAME + 1);
      break;
    case SlotLook::undefined:
      fill(UI_UNDEFINED_DARK, left, top, right, bottom);
      // Diagonal stripes 3 pixels wide, alternating with the dark ground just filled.
      pattern(UI_UNDEFINED, [](int x, int y) { return ((x + y) / 3) % 2 == 0; });
      break;
    case SlotLook::high_slot:
      fill(UI_HIGH_SLOT, left, top, right, bottom);
      break;
    case SlotLook::will_be_undefined:
      pattern(UI_UNDEFINED, outer_dashes);
      break;
    case SlotLook::will_be_high_slot:
      pattern(UI_HIGH_SLOT, outer_dashes);
      break;
    case SlotLook::beyond_last_slot:
      pattern(UI_ALERT, outer_dashes);
      break;
  }
}

void draw_tile(SheetCanvas& canvas, const GraphicsFileView& view, std::span<const uint8_t> record, int left,
               int top, const Palette& palette) {
  const TileGeometry& g = view.geometry();
  const int sx = scale_x(g), sy = scale_y(g);
  // A tile narrower than the box (scaled down to whole pixels) sits on a
  // plain ground.
  canvas.use_palette(UI_PALETTE, UI_COLOURS);
  // A tile 20 pixels wide would be scaled by 2 to 40 and leave 8 columns of the 48 uncovered.
  if (g.width * sx < TILE_BOX_WIDTH || g.height * sy < TILE_BOX_HEIGHT) {
    fill(UI_EMPTY_TILE, left, top, left + TILE_BOX_WIDTH - 1, top + TILE_BOX_HEIGHT - 1);
  }
  // From here on a colour is an index of the mode, so the record's bytes can be passed to fill()
  // as they are.
  canvas.use_palette(palette, view.mode().screen().colours);
  for (int x = 0; x < g.width; ++x) {
    for (int y = 0; y < g.height; ++y) {
      const int px = left + x * sx, py = top + y * sy;
      // Each pixel becomes a block of sx by sy. In a tile of 24 x 14, scaled 2 x 5, pixel (3, 2)
      // covers columns 6 to 7 and rows 10 to 14 of the box.
      fill(bytes::get_u8(record, ImageRecord::pixel(x, y, g.height)), px, py, px + sx - 1, py + sy - 1);
    }
  }
  // The frames and captions that follow count on the sheet's own palette.
  canvas.use_palette(UI_PALETTE, UI_COLOURS);
}

// The dashed looks share the colour of the solid look they announce, so a caption's colour does
// not tell the two apart.
int16_t look_colour(SlotLook look) {
  switch (look) {
    case SlotLook::undefined:
    case SlotLook::will_be_undefined: return UI_UNDEFINED;
    case SlotLook::high_slot:
    case SlotLook::will_be_high_slot: return UI_HIGH_SLOT;
    case SlotLook::beyond_last_slot: return UI_ALERT;
    case SlotLook::image: break;
  }
  return UI_DIM;
}

void text(int16_t colour, int x, int y, const std::string& line) {
  display_set_colour(colour);
  draw_text(s16(x), s16(y), line);
}

void draw_caption(SlotLook look, long index, std::span<const uint8_t> record, int left, int top) {
  // Leaves 6 free pixels before the next cell, so labels of neighbours do not touch.
  const int box_right = left + CELL_WIDTH - 7;
  const int first = top + 2 * FRAME + TILE_BOX_HEIGHT + 8;
  text(look == SlotLook::image ? UI_DIM : look_colour(look), left, first, formatted("%ld", index));
  const std::string mark = mark_text(bytes::get_s8(record, ImageRecord::mark));
  const int frame_right = left + 2 * FRAME + TILE_BOX_WIDTH - 1;
  // Set flush right: with left at 20 the frame ends at column 73, so a mark 24 pixels wide starts
  // at 50 and its last column is 73.
  if (!mark.empty()) text(look_colour(look), frame_right + 1 - text_width(mark), first, mark);
  std::string label = label_text(record);
  if (!label.empty()) draw_label(s16(left), s16(first + CAPTION_LINE), label, s16(left), s16(box_right));
}

const char* form_text(FileForm form) { return form == FileForm::headered ? "headered" : "headerless"; }

// The heading's lines below the title and the legend: problems, notes.
std::vector<std::string> heading_notes(const GraphicsFileView& view) {
  // The number of lines also sets the height of the heading, so render_sheet() makes the list once
  // and uses it for both. It has at most 6 lines: four problems, the count of further ones and the
  // note on records left out.
  std::vector<std::string> notes;
  const size_t shown = std::min(view.problems.size(), static_cast<size_t>(HEADING_MAX_PROBLEMS));
  for (size_t i = 0; i < shown; ++i) notes.push_back("problem: " + view.problems[i]);
  if (view.problems.size() > shown) {
    notes.push_back(formatted("and %zu more problems (see the summary)", view.problems.size() - shown));
  }
  if (view.kept_records < view.records) {
    notes.push_back(formatted("showing the first %ld of %ld records", view.kept_records, view.records));
  }
  return notes;
}

// A legend entry: a small frame of the look, then its meaning; returns
// where the next entry starts.
int legend_entry(SlotLook look, int x, int y, const char* meaning) {
  constexpr int SIDE = 12;
  const int top = y - 8;
  // Gives the dashed looks an inside, since they paint nothing but their outer edge.
  fill(UI_EMPTY_TILE, x + FRAME, top + FRAME, x + SIDE - FRAME - 1, top + SIDE - FRAME - 1);
  draw_frame(look, x, top, SIDE, SIDE);
  text(UI_DIM, x + SIDE + 5, y, meaning);
  // Box, gap, text and a wider gap: an entry at 20 whose text is 40 wide puts the next at 20 + 12
  // + 5 + 40 + 18 = 95.
  return x + SIDE + 5 + text_width(meaning) + 18;
}

void draw_heading(const GraphicsFileView& view, const std::vector<std::string>& notes) {
  const TileGeometry& g = view.geometry();
  int y = MARGIN + 13;
  // The scale is shared by the whole program, so it must return to 1 right after the title or all
  // later text would come out double.
  text_scale_x = 2;
  text_scale_y = 2;
  text(UI_TITLE, MARGIN, y, view.name);
  text_scale_x = 1;
  text_scale_y = 1;
  // Brings y to MARGIN + TITLE_HEIGHT + 6. Each line below moves it by LINE_HEIGHT, the step
  // heading_height() reckons with; a line added here needs one added there, or it runs into the
  // first row of cells.
  y += TITLE_HEIGHT - 13 + 6;
  std::string about = formatted("%s %s, %s %d x %d, %ld records, %ld defined", form_text(view.form),
                                kind_text(view.kind), view.mode().name, g.width, g.height, view.records,
                                view.marks.below_undefined);
  if (view.end_index >= 0) about += formatted(", end record at %ld", view.end_index);
  text(UI_TEXT, MARGIN, y, about);
  y += LINE_HEIGHT;
  for (const std::string& note : notes) {
    text(UI_ALERT, MARGIN, y, note);
    y += LINE_HEIGHT;
  }
  int x = MARGIN;
  x = legend_entry(SlotLook::image, x, y, "image");
  x = legend_entry(SlotLook::undefined, x, y, "mark \"b\": undefined or reserved");
  // An entry is shown only for looks that slot_look() can give for this kind and form of file.
  if (view.is_object_file()) {
    x = legend_entry(SlotLook::high_slot, x, y, "mark 1: slots 201 and above");
    if (view.form == FileForm::headerless) {
      x = legend_entry(SlotLook::will_be_undefined, x, y, "dashed: slots zanhdr will mark");
    }
    if (view.records > OBJECT_FILE_MAX_RECORDS) {
      legend_entry(SlotLook::beyond_last_slot, x, y, "beyond the last slot (208)");
    }
  }
}

}  // namespace

std::string mark_text(int8_t mark) {
  if (mark == 0) return {};
  // Compared as a signed value, so marks from 80h up are negative, fail the first test and are
  // shown in hex.
  if (mark > ' ' && mark < 0x7F) return formatted("\"%c\"", mark);
  // Going through the unsigned byte keeps -128 at 80h; widened directly it would print as
  // FFFFFF80h.
  return formatted("%02Xh", static_cast<unsigned>(static_cast<uint8_t>(mark)));
}

std::string label_text(std::span<const uint8_t> record) {
  std::string label;
  // Bounded by the field's size, so a label that fills it without a zero is read to its end and no
  // further. Unprintable bytes are left out without a substitute: 41h 07h 42h gives "AB".
  for (size_t i = 0; i < ImageRecord::label_size; ++i) {
    const uint8_t c = record[ImageRecord::label + i];
    if (c == 0) break;
    if (c >= ' ' && c < 0x7F) label += static_cast<char>(c);
  }
  return label;
}

// Needs a view scanned with keep_records, as only kept records are drawn.
RgbImage render_sheet(const GraphicsFileView& view, bool with_captions) {
  const std::vector<std::string> notes = heading_notes(view);
  // The notes take up room even without captions, so cells lie at the same place either way.
  const int extra = static_cast<int>(notes.size());
  RgbImage image(sheet_width(), sheet_height(view.kept_records, extra));
  SheetCanvas canvas(image);
  // The display layer draws through this pointer from now on. It leads to a local object, so it
  // must be taken back before the function returns.
  install_graphics_library(&canvas);
  display_clear(0);

  const VideoMode* adapter = adapter_mode(view.mode().mode_number);
  const Palette& palette = *adapter->palette;
  const Palette faded = dimmed(palette);
  if (with_captions) draw_heading(view, notes);
  for (long i = 0; i < view.kept_records; ++i) {
    const std::span<const uint8_t> record = view.record(i);
    const SlotLook look = slot_look(view, i, bytes::get_s8(record, ImageRecord::mark));
    const int left = cell_left(i), top = cell_top(i, extra);
    draw_frame(look, left, top);
    draw_tile(canvas, view, record, tile_left(i), tile_top(i, extra),
              look == SlotLook::undefined ? faded : palette);
    if (with_captions) draw_caption(look, i, record, left, top);
  }
  if (view.kept_records == 0 && with_captions) {
    text(UI_DIM, MARGIN, heading_height(extra) + 20, "no records");
  }
  install_graphics_library(nullptr);
  return image;
}

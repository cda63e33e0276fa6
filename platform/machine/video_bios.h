// The PC video BIOS service, interrupt 10h, as the kit's programs call it.
//
// Only the display layer, the console library and the software adapter call
// it.  The machine's own BIOS is not on these machines: a program's main()
// installs the stand-in (standin_bios.h), which keeps the active video mode
// and an 80 x 25 text screen of characters and attributes in memory.  Tests
// install a recording double.
#pragma once

#include <cstdint>

// The text screen of mode 3.
constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;

// Function numbers (AH) of the calls the kit makes.
constexpr uint8_t VIDEO_SET_MODE = 0x00;
constexpr uint8_t VIDEO_SET_CURSOR = 0x02;
constexpr uint8_t VIDEO_SCROLL_UP = 0x06;
constexpr uint8_t VIDEO_GET_MODE = 0x0F;

struct BiosRegs {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
};

class VideoBios {
 public:
  virtual ~VideoBios() = default;
  // One call of interrupt 10h; the function number is in AH.
  virtual void int10h(BiosRegs& regs) = 0;
};

// The BIOS installed; none installed is a mistake of the program.
VideoBios& video_bios();
// Installs a BIOS; nullptr leaves none.
void install_video_bios(VideoBios* bios);

inline void bios_int10h(BiosRegs& regs) { video_bios().int10h(regs); }

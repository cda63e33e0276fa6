// Pictures of the screen the user would see.
//
// The visible screen follows the BIOS stand-in's mode: the software
// adapter's framebuffer when the adapter is in that graphics mode, BIOS
// mode 9 drawn from video memory, or the 80 x 25 text screen drawn in 8 x 8
// cells.  Any other mode shows a black 320 x 200 screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_memory.h"
#include "platform/picture/png_image.h"

// The machine's screens, as the program that takes the picture has them.
struct MachineScreens {
  const StandInBios& bios;
  const SoftwareAdapter& adapter;
  std::span<const uint8_t, VIDEO_MEMORY_SIZE> video_memory;
};

// A copy of the visible screen's own bytes, taken in one go (cheaply: no
// picture is drawn), to be drawn as a picture later, on any thread.
struct ScreenFrame {
  enum class Kind { ADAPTER, TANDY, TEXT, BLANK };
  Kind kind = Kind::BLANK;
  int width = 0;  // ADAPTER: its mode's size
  int height = 0;
  const Palette* palette = nullptr;  // ADAPTER: its mode's colours
  // ADAPTER: one byte per pixel, row by row; TANDY: the 32 KiB of video
  // memory; TEXT: character and attribute of each cell, row by row.
  std::vector<uint8_t> bytes;
};

// Copies the visible screen into frame (its buffer reused).
void capture_screen(const MachineScreens& screens, ScreenFrame& frame);
// The picture of a frame.
RgbImage render_screen(const ScreenFrame& frame);

RgbImage screenshot(const MachineScreens& screens);

// The three screens on their own.
RgbImage render_adapter_screen(const SoftwareAdapter& adapter);  // the adapter's mode with its palette
RgbImage render_tandy_screen(std::span<const uint8_t, VIDEO_MEMORY_SIZE> video_memory);  // mode 9: 320 x 200, 16 colours
RgbImage render_text_screen(const StandInBios& bios);  // 640 x 200

// Writes screenshot() as a PNG file; false on any failure (see write_png
// for the reason).
bool write_screenshot(const char* path, const MachineScreens& screens, std::string* reason = nullptr);

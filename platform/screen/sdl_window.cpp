// The monitor window on SDL2: a streaming texture of the 640 x 480 picture,
// copied into the window at the place picture_rect() gives, without
// smoothing, by SDL's software renderer (the same pixels on every machine).
#include <SDL.h>

#include "platform/screen/screen.h"
#include "platform/screen/window.h"

namespace {

// The window's first size: the largest whole multiple of 640 x 480 that
// takes at most this share of the desktop.
constexpr double DESKTOP_SHARE = 0.85;

class SdlWindow : public MonitorWindow {
 public:
  ~SdlWindow() override { close(); }

  bool open(const char* title, std::string& error) override {
    // The display the session names; without one no window is tried (SDL
    // would go for the console's own graphics).  SDL_VIDEODRIVER, where
    // set, has the last word.
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* x11 = SDL_getenv("DISPLAY");
    const bool has_wayland = wayland != nullptr && wayland[0] != 0;
    const bool has_x11 = x11 != nullptr && x11[0] != 0;
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || driver[0] == 0) {
      if (!has_wayland && !has_x11) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
      }
      SDL_SetHint(SDL_HINT_VIDEODRIVER, has_wayland ? "wayland,x11" : "x11");
    }
    // Ctrl+C stays the program's own; no SDL handler turns it into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A plain framebuffer, drawn by the CPU: no graphics driver is loaded
    // for a picture of 640 x 480, and the screen saver is left alone.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      SDL_Quit();
      return false;
    }
    initialised_ = true;
    SDL_StopTextInput();
    int scale = 1;
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) == 0) {
      while ((scale + 1) * MONITOR_WIDTH <= desktop.w * DESKTOP_SHARE &&
             (scale + 1) * MONITOR_HEIGHT <= desktop.h * DESKTOP_SHARE) {
        ++scale;
      }
    }
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, scale * MONITOR_WIDTH,
                               scale * MONITOR_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, MONITOR_WIDTH,
                                   MONITOR_HEIGHT);
    }
    if (texture_ == nullptr) {
      error = SDL_GetError();
      close();
      return false;
    }
    return true;
  }

  Events poll() override {
    Events events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          events.quit = true;
          break;
        case SDL_KEYDOWN:
          if (event.key.keysym.sym == SDLK_ESCAPE) events.quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.quit = true;
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            events.redraw = true;
          }
          break;
        default:
          break;
      }
    }
    return events;
  }

  void show(const RgbImage& picture) override {
    if (texture_ == nullptr || picture.width != MONITOR_WIDTH || picture.height != MONITOR_HEIGHT) return;
    SDL_UpdateTexture(texture_, nullptr, picture.rgb.data(), MONITOR_WIDTH * 3);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PictureRect place = picture_rect(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  void close() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (initialised_) SDL_Quit();
    initialised_ = false;
  }

 private:
  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace

std::unique_ptr<MonitorWindow> make_monitor_window() { return std::make_unique<SdlWindow>(); }

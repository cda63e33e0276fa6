// The monitor window on SDL2: a streaming texture of the 640 x 480 picture,
// copied into the window at the place picture_rect() gives, without
// smoothing, by SDL's software renderer (the same pixels on every machine).
// SDL is loaded when the window opens (platform/screen/sdl_library.h).
#include <cstdlib>
#include <string>

#include "platform/screen/screen.h"
#include "platform/screen/sdl_library.h"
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
    // would go for the console's own graphics), and SDL is not loaded.
    // SDL_VIDEODRIVER, where set, has the last word.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    const bool has_wayland = wayland != nullptr && wayland[0] != 0;
    const bool has_x11 = x11 != nullptr && x11[0] != 0;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool driver_named = driver != nullptr && driver[0] != 0;
    if (!driver_named && !has_wayland && !has_x11) {
      error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
      return false;
    }
    std::string why;
    sdl_ = load_sdl_library(why);
    if (sdl_ == nullptr) {
      error = "no SDL2: " + why;
      return false;
    }
    if (!driver_named) sdl_->SetHint(SDL_HINT_VIDEODRIVER, has_wayland ? "wayland,x11" : "x11");
    // Ctrl+C stays the program's own; no SDL handler turns it into a quit.
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A plain framebuffer, drawn by the CPU: no graphics driver is loaded
    // for a picture of 640 x 480, and the screen saver is left alone.
    sdl_->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl_->SetHint(SDL_HINT_RENDER_DRIVER, "software");
    sdl_->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = sdl_->GetError();
      sdl_->Quit();
      return false;
    }
    initialised_ = true;
    sdl_->StopTextInput();
    int scale = 1;
    SDL_Rect desktop;
    if (sdl_->GetDisplayUsableBounds(0, &desktop) == 0) {
      while ((scale + 1) * MONITOR_WIDTH <= desktop.w * DESKTOP_SHARE &&
             (scale + 1) * MONITOR_HEIGHT <= desktop.h * DESKTOP_SHARE) {
        ++scale;
      }
    }
    window_ = sdl_->CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, scale * MONITOR_WIDTH,
                               scale * MONITOR_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (window_ != nullptr) renderer_ = sdl_->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr) {
      texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, MONITOR_WIDTH,
                                   MONITOR_HEIGHT);
    }
    if (texture_ == nullptr) {
      error = sdl_->GetError();
      close();
      return false;
    }
    return true;
  }

  Events poll() override {
    Events events;
    SDL_Event event;
    while (sdl_->PollEvent(&event) != 0) {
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
    sdl_->UpdateTexture(texture_, nullptr, picture.rgb.data(), MONITOR_WIDTH * 3);
    int width = 0;
    int height = 0;
    sdl_->GetRendererOutputSize(renderer_, &width, &height);
    const PictureRect place = picture_rect(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_->RenderClear(renderer_);
    sdl_->RenderCopy(renderer_, texture_, nullptr, &target);
    sdl_->RenderPresent(renderer_);
  }

  void close() override {
    if (texture_ != nullptr) sdl_->DestroyTexture(texture_);
    if (renderer_ != nullptr) sdl_->DestroyRenderer(renderer_);
    if (window_ != nullptr) sdl_->DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (initialised_) sdl_->Quit();
    initialised_ = false;
  }

 private:
  const SdlLibrary* sdl_ = nullptr;  // once open() found it
  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace

std::unique_ptr<MonitorWindow> make_monitor_window() { return std::make_unique<SdlWindow>(); }

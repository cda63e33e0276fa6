// SDL2, loaded when a window is asked for.  The programs are not linked
// with it: they start without loading it and the libraries it needs, and run
// on a machine that lacks it.  Its headers give the functions' types; the
// window calls them through this table.
#pragma once

#include <SDL.h>

#include <string>

// The functions the window calls, by their names without "SDL_".
#define ZAN_SDL_FUNCTIONS(F)                                                                                        \
  F(SetHint) F(InitSubSystem) F(Quit) F(GetError) F(StopTextInput) F(GetDisplayUsableBounds) F(CreateWindow)        \
  F(CreateRenderer) F(CreateTexture) F(PollEvent) F(UpdateTexture) F(GetRendererOutputSize) F(SetRenderDrawColor)   \
  F(RenderClear) F(RenderCopy) F(RenderPresent) F(DestroyTexture) F(DestroyRenderer) F(DestroyWindow)

struct SdlLibrary {
#define ZAN_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  ZAN_SDL_FUNCTIONS(ZAN_SDL_POINTER)
#undef ZAN_SDL_POINTER
};

// The system's SDL2 (libSDL2-2.0.so.0), loaded on the first call and kept to
// the end of the run; nullptr with the reason in error where the library,
// or one of its functions, is missing.
const SdlLibrary* load_sdl_library(std::string& error);

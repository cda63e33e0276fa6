// SDL2's functions, looked up in the library the dynamic loader finds under
// SDL2's runtime name.
#include "platform/screen/sdl_library.h"

#include <dlfcn.h>

namespace {

constexpr const char* LIBRARY_NAME = "libSDL2-2.0.so.0";

// False with the loader's reason when the library has no such function.
template <typename Function>
bool look_up(void* library, const char* name, Function& function, std::string& error) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string(name) + " is missing";
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

// The table, or the reason there is none.  The library is never unloaded:
// SDL and the window system's libraries it loads keep threads and handlers
// of their own.
bool load(SdlLibrary& table, std::string& error) {
  void* library = dlopen(LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string(LIBRARY_NAME) + " cannot be loaded";
    return false;
  }
#define ZAN_SDL_LOOK_UP(name) \
  if (!look_up(library, "SDL_" #name, table.name, error)) return false;
  ZAN_SDL_FUNCTIONS(ZAN_SDL_LOOK_UP)
#undef ZAN_SDL_LOOK_UP
  return true;
}

}  // namespace

const SdlLibrary* load_sdl_library(std::string& error) {
  struct Loaded {
    SdlLibrary table;
    std::string error;
    bool ok = false;
  };
  static const Loaded loaded = [] {
    Loaded result;
    result.ok = load(result.table, result.error);
    return result;
  }();
  error = loaded.error;
  return loaded.ok ? &loaded.table : nullptr;
}

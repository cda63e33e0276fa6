/*
 * Holds the pointer behind graphics_library(), without owning the library, and the abort taken
 * when it is null.
 */
#include "platform/machine/graphics_library.h"

#include "platform/machine/missing_service.h"

GraphicsLibrary* graphics_library_detail::installed = nullptr;

void graphics_library_detail::missing() { missing_service("graphics library"); }

void install_graphics_library(GraphicsLibrary* library) { graphics_library_detail::installed = library; }

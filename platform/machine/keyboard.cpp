/*
 * Holds the installed keyboard by pointer, without owning it; keyboard() aborts when there is
 * none.
 */
#include "platform/machine/keyboard.h"

#include "platform/machine/missing_service.h"

namespace {

Keyboard* installed = nullptr;

}  // namespace

Keyboard& keyboard() {
  if (installed == nullptr) missing_service("keyboard");
  return *installed;
}

void install_keyboard(Keyboard* keyboard) { installed = keyboard; }

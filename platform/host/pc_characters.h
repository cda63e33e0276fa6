// The PC's characters, code page 437, as the terminal shows them and as
// the adventure's texts are written out in UTF-8.
#pragma once

#include <array>
#include <string>

// The PC's characters 128 to 255 in UTF-8, "?" where there is no
// conversion.
const std::array<std::string, 128>& pc_characters_in_utf8();

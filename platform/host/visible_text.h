// Text that came from outside a program (a file name, a directory, an
// argument) made safe to show on a terminal.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

// `text` with every control byte written out as \xHH: the bytes 00h to 1Fh
// and 7Fh, a byte 80h to 9Fh that is not part of a UTF-8 character, and the
// UTF-8 characters U+0080 to U+009F.  Everything else (UTF-8 letters
// included) is kept as it is.
std::string visible(std::string_view text);

// printf into a std::string, sized to the text (a long path is never cut
// short).
std::string formatted(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
std::string vformatted(const char* format, va_list args);

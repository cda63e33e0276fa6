// The data files a program reads (the kit's font, ...): found where the kit
// looks for them, and where an unpacked or installed copy keeps them, so
// that a program works from wherever it was put.
#pragma once

#include <string>

// The path of the data file `name`: in the current directory in any case,
// as DOS found it (of two names there that differ only in case, `name`
// itself); else beside the running program; else in ../share/zanthar/ from
// the program's directory (bin/ and share/zanthar/ of one tree: /usr, an
// unpacked tarball, `cmake --install`'s prefix).  Empty when it is nowhere.
std::string find_data_file(const char* name);

// In the browser the program is the WebAssembly module, and the files that
// come with it (the font) are embedded in its file system under /zanthar.
#include "platform/host/program_path.h"

std::string program_directory() { return "/zanthar"; }

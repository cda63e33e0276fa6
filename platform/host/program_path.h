// Where the running program lives, for tools that keep data files beside
// their executable.
#pragma once

#include <string>

// The directory holding the running executable, without a trailing slash;
// empty when it cannot be found out.
std::string program_directory();

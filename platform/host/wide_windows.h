// What the Windows halves of the host and terminal share: the system's
// wide-character text, and its error codes as the error numbers (errno) the
// programs report.  Names are UTF-8 everywhere in the programs; they become
// wide only at the system's door.
#pragma once

#include <string>
#include <string_view>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

// The error number of a system error code (ENOSPC for a full disk, EACCES
// for a refused one and so on; EIO for the rest).
int errno_from_windows(DWORD error);
// Sets errno from GetLastError() and returns it.
int set_errno_from_last_error();

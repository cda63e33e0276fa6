# Cross-building the Windows programs with Debian's mingw-w64 compiler
# (g++-mingw-w64-x86-64, its POSIX-threads variant for std::thread and the
# test framework).  Everything is linked statically, so that each .exe runs
# by itself on a plain Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZAN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZAN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZAN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZAN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine on this machine (tests, generators).
find_program(ZAN_WINE wine)
if(ZAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZAN_WINE})
endif()

# Building the page's WebAssembly with Debian's emscripten (package
# emscripten), on whatever node the machine runs:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# Nothing is downloaded: the C and C++ libraries come prebuilt with the
# package, and no emscripten "port" is used.

# Where the package keeps emscripten.
find_program(ZAN_EMCC emcc REQUIRED)
execute_process(COMMAND ${ZAN_EMCC} --version OUTPUT_QUIET ERROR_VARIABLE emcc_error RESULT_VARIABLE emcc_status)
if(NOT emcc_status EQUAL 0)
  message(FATAL_ERROR "emcc does not run: ${emcc_error}")
endif()
get_filename_component(emcc_real ${ZAN_EMCC} REALPATH)
get_filename_component(ZAN_EMSCRIPTEN_ROOT ${emcc_real} DIRECTORY)
if(NOT EXISTS ${ZAN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  set(ZAN_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()

# The compiler's own JavaScript tools need acorn, which Debian keeps in
# /usr/share/nodejs: Debian's node looks there by itself, another node (from
# NodeSource, say) does not.  Every compile and link is told where it is.
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Programs built here (the test suites) run under node.  From node 18 on,
# node has a fetch() of its own, and this emscripten's loader then fetches
# the .wasm by a file name that fetch() cannot take: node runs without it.
find_program(ZAN_NODE NAMES node nodejs REQUIRED)
execute_process(COMMAND ${ZAN_NODE} --version OUTPUT_VARIABLE node_version OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE node_status)
if(NOT node_status EQUAL 0 OR NOT node_version MATCHES "^v([0-9]+)\\.")
  message(FATAL_ERROR "node (${ZAN_NODE}) does not run: the WebAssembly tests need it")
endif()
set(ZAN_NODE_MAJOR ${CMAKE_MATCH_1})
set(ZAN_NODE_COMMAND ${ZAN_NODE})
if(ZAN_NODE_MAJOR GREATER_EQUAL 18)
  list(APPEND ZAN_NODE_COMMAND --no-experimental-fetch)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZAN_NODE_COMMAND})

include(${ZAN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# The stb image headers (libstb-dev) are headers alone, the same for every
# system; this toolchain looks for headers in its own sysroot only, so their
# folder is named.
if(EXISTS /usr/include/stb/stb_image_write.h)
  set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "The stb image headers")
endif()

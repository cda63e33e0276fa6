# Small helpers shared by the folders' CMakeLists.

# The sources of the current folder that this system builds: every .cpp,
# except that a file ending in _windows.cpp (or _windows_test.cpp) is built
# on Windows alone and the files named in the list POSIX are built
# everywhere else alone.  Likewise a file ending in _browser.cpp is built for
# the browser (emscripten) alone, in place of the files named in NATIVE.
function(zan_system_sources out)
  cmake_parse_arguments(ARG "" "" "POSIX;NATIVE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zan_keep_system_half(sources "${WIN32}" _windows ${ARG_POSIX})
  zan_keep_system_half(sources "${EMSCRIPTEN}" _browser ${ARG_NATIVE})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# On the system (IS_SYSTEM true), the files named are dropped from the
# list; elsewhere the files ending in SUFFIX.cpp (or SUFFIX_test.cpp) are.
function(zan_keep_system_half var is_system suffix)
  set(sources ${${var}})
  if(is_system)
    foreach(file ${ARGN})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "${suffix}(_test)?\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# zan_library(NAME DIR [LIBS ...] [POSIX FILE...] [NATIVE FILE...]): a static library of
# every .cpp in DIR except main.cpp, as zan_system_sources chooses them;
# DIR's parent is on the include path, so sources include
# "platform/host/files.h", "display/display.h" and so on.
function(zan_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;POSIX;NATIVE" ${ARGN})
  zan_system_sources(sources POSIX ${ARG_POSIX} NATIVE ${ARG_NATIVE})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# zan_test(NAME DIR LIBS ... [POSIX FILE...] [WINDOWS_EXCLUDE PATTERN...]):
# one GoogleTest binary of every .cpp in DIR (as zan_system_sources chooses
# them), its tests discovered by ctest and labelled by kind: a test suite
# named after a program (Zanupd..., Zanhdr..., Zansample..., Zanview...,
# Zancon..., ZanCommandLine) runs the built programs and is `end-to-end`;
# every other test is a `unit` test.  `ctest -L unit` runs the one kind.  In
# the Windows build the binary runs whole under Wine as one test (one Wine
# start, not one a test case), less the test cases WINDOWS_EXCLUDE names
# (GoogleTest filter patterns).  PROPERTIES are set on every test of the
# POSIX builds (a fixture they need, a longer timeout).
#
# In the browser build (emscripten) the binary runs whole under node as one
# test, on the machine's own files (NODERAWFS), less its end-to-end tests
# (they start programs) and the test cases BROWSER_EXCLUDE names; the
# sources named NATIVE are not built for it, nor linked with the terminal,
# which the browser lacks.
function(zan_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;POSIX;NATIVE;WINDOWS_EXCLUDE;BROWSER_EXCLUDE;PROPERTIES" ${ARGN})
  zan_system_sources(sources POSIX ${ARG_POSIX} NATIVE ${ARG_NATIVE})
  if(NOT sources)
    return()
  endif()
  if(EMSCRIPTEN)
    list(REMOVE_ITEM ARG_LIBS zan_terminal)
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zan_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZAN_BUILD_DIR="${ZAN_TEST_PATH_PREFIX}${CMAKE_BINARY_DIR}"
    ZAN_SOURCE_DIR="${ZAN_TEST_PATH_PREFIX}${PROJECT_SOURCE_DIR}")
  if(WIN32)
    set(filter "*")
    if(ARG_WINDOWS_EXCLUDE)
      list(JOIN ARG_WINDOWS_EXCLUDE ":" excluded)
      set(filter "*-${excluded}")
    endif()
    # Every file the tests open is binary, as the programs' standard streams
    # are: "\n" stays one byte.
    target_link_libraries(${name} PRIVATE -l:binmode.o)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=${filter} --gtest_brief=1)
    # A whole suite is one test under Wine: a minute unloaded, and several
    # times that on a loaded machine of two cores.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${ZAN_WINE_ENVIRONMENT}"
      FIXTURES_REQUIRED wine
      TIMEOUT 900)
  elseif(EMSCRIPTEN)
    set(filter "*-Zan*:*/Zan*")
    if(ARG_BROWSER_EXCLUDE)
      list(JOIN ARG_BROWSER_EXCLUDE ":" excluded)
      set(filter "${filter}:${excluded}")
    endif()
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=${filter} --gtest_brief=1)
    # As under Wine, a whole suite is one test, and node on a loaded machine
    # of two cores takes several times its unloaded minute.
    set_tests_properties(${name} PROPERTIES LABELS unit FIXTURES_REQUIRED node TIMEOUT 900)
  else()
    set(end_to_end "Zan*:*/Zan*")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${end_to_end}"
                         PROPERTIES LABELS unit ${ARG_PROPERTIES})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${end_to_end}"
                         PROPERTIES LABELS end-to-end ${ARG_PROPERTIES})
  endif()
endfunction()

# zan_program(NAME SOURCES... LIBS ...): a program at the top of the build
# directory, installed into bin/.
# In the browser build the programs are the entry points of the module the
# page calls (web/module), not programs of their own: their names stand for
# nothing.
function(zan_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(EMSCRIPTEN)
    add_custom_target(${name})  # the name alone, for what depends on the program
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  install(TARGETS ${name} RUNTIME DESTINATION ${ZAN_INSTALL_BINDIR})
endfunction()

# zan_tool(NAME DIR LIBS ...): a program of every .cpp in DIR, if DIR has any.
function(zan_tool name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(sources)
    zan_program(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  endif()
endfunction()

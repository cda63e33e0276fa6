# Small helpers shared by the folders' CMakeLists.

# zan_library(NAME DIR [LIBS ...]): a static library of every .cpp in DIR
# except main.cpp; DIR's parent is on the include path, so sources include
# "platform/host/files.h", "display/display.h" and so on.
function(zan_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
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

# zan_test(NAME DIR LIBS ...): one GoogleTest binary of every .cpp in DIR,
# its tests discovered by ctest and labelled by kind: a test suite named
# after a program (Zanupd..., Zanhdr..., Zansample..., Zanview...,
# Zancon..., ZanCommandLine) runs the built programs and is `end-to-end`;
# every other test is a `unit` test.  `ctest -L unit` runs the one kind.
function(zan_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zan_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZAN_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ZAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(end_to_end "Zan*:*/Zan*")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${end_to_end}"
                       PROPERTIES LABELS unit)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${end_to_end}"
                       PROPERTIES LABELS end-to-end)
endfunction()

# zan_program(NAME SOURCES... LIBS ...): a program at the top of the build
# directory, installed into bin/.
function(zan_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# zan_tool(NAME DIR LIBS ...): a program of every .cpp in DIR, if DIR has any.
function(zan_tool name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(sources)
    zan_program(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  endif()
endfunction()

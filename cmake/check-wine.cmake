# The Windows half of the tests runs under Wine: this starts it once (a
# fresh prefix takes its seconds here) and fails loudly when it cannot, so
# that the Windows tests are never skipped without a word.
#   cmake -DWINE=... -DPROGRAM=zanupd.exe -DLOG=... -P check-wine.cmake
# Wine's server is started first, staying a while after its last program,
# detached from the test runner's output: the server and the prefix's own
# services live on after the program, and would otherwise hold the runner
# waiting for their end.
if(NOT WINE)
  message(FATAL_ERROR
    "\n*** WINE IS NOT INSTALLED: the Windows tests cannot run. ***\n"
    "Install it (scripts/install-deps.sh does) and configure the Windows build again.\n")
endif()
get_filename_component(wine_dir ${WINE} DIRECTORY)
find_program(WINESERVER NAMES wineserver wineserver-stable HINTS ${wine_dir} /usr/lib/wine)
if(WINESERVER)
  execute_process(COMMAND ${WINESERVER} -p30 INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
endif()
execute_process(
  COMMAND ${WINE} ${PROGRAM}
  RESULT_VARIABLE status
  INPUT_FILE /dev/null
  OUTPUT_FILE ${LOG}.out
  ERROR_FILE ${LOG}.err
  TIMEOUT 240)
file(READ ${LOG}.out out)
file(READ ${LOG}.err err)
if(NOT status EQUAL 0 OR NOT out MATCHES "ZANUPD")
  message(FATAL_ERROR
    "\n*** WINE CANNOT START A WINDOWS PROGRAM HERE: the Windows tests cannot run. ***\n"
    "${WINE} ${PROGRAM} gave status '${status}'\nstdout: ${out}\nstderr: ${err}\n")
endif()
message(STATUS "Wine starts: ${WINE}")

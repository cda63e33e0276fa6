# The browser half of the tests runs under node: this starts node on the
# page's module, which must say what zanupd says in an empty directory, and
# fails loudly when it cannot, so that those tests are never skipped without
# a word.
#   cmake "-DNODE=node;FLAGS" -DMODULE=.../zanthar.js -DLOG=... -P check-node.cmake
if(NOT NODE)
  message(FATAL_ERROR
    "\n*** NODE IS NOT INSTALLED: the WebAssembly tests cannot run. ***\n"
    "Install node (scripts/install-deps.sh does) and configure the browser build again.\n")
endif()
set(script "
const create = require(process.argv[1]);
create({}).then((zan) => {
  const status = zan.ccall('zan_web_zanupd', 'number', ['number'], [0]);
  process.exitCode = status;
}, (error) => { console.error('the module did not start: ' + error); process.exitCode = 3; });
")
execute_process(
  COMMAND ${NODE} -e "${script}" ${MODULE}
  RESULT_VARIABLE status
  INPUT_FILE /dev/null
  OUTPUT_FILE ${LOG}.out
  ERROR_FILE ${LOG}.err
  TIMEOUT 100)
file(READ ${LOG}.out out)
file(READ ${LOG}.err err)
if(NOT status EQUAL 0 OR NOT out MATCHES "There is no game to upgrade!")
  list(JOIN NODE " " node_line)
  message(FATAL_ERROR
    "\n*** NODE CANNOT START THE WEBASSEMBLY MODULE HERE: the WebAssembly tests cannot run. ***\n"
    "${node_line} on ${MODULE} gave status '${status}'\nstdout: ${out}\nstderr: ${err}\n")
endif()
message(STATUS "node starts the module: ${NODE}")

# Fails when the link line CMake wrote for a program names a library the
# program must not carry.  -DLINK_FILE=... -DPROGRAM=... -DFORBIDDEN=a;b;...
if(NOT EXISTS "${LINK_FILE}")
  message(FATAL_ERROR "${PROGRAM}: no link line at ${LINK_FILE}")
endif()
file(READ "${LINK_FILE}" line)
foreach(library IN LISTS FORBIDDEN)
  if(line MATCHES "${library}")
    message(FATAL_ERROR "${PROGRAM} is linked with ${library}:\n${line}")
  endif()
endforeach()
message(STATUS "${PROGRAM}: none of ${FORBIDDEN}")

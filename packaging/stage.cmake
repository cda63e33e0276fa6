# Run by CPack on its staging tree, once a package's files are installed
# there and before they are packed: the manual pages gzipped (as man reads
# them and Debian ships them), and in the Debian package its changelog.
set(prefix "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# gzip -9n: the smallest file, with no name or time stamp in it, so that the
# same page makes the same bytes.
function(zan_gzip file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file}: ${status} ${error}")
  endif()
endfunction()

file(GLOB pages "${prefix}/${CPACK_ZAN_MANDIR}/man1/*.1")
foreach(page IN LISTS pages)
  zan_gzip("${page}")
endforeach()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(changelog "${prefix}/${CPACK_ZAN_DOCDIR}/changelog.Debian")
  file(COPY_FILE "${CPACK_ZAN_CHANGELOG}" "${changelog}")
  file(CHMOD "${changelog}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  zan_gzip("${changelog}")
endif()

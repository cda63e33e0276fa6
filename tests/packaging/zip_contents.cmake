# The Windows zip, unpacked: under its one folder the programs, the font,
# README.md as it is, README.txt the same with Windows line ends (CR LF),
# and the LICENSE.  Run as cmake -DPACKAGES=DIR -DSOURCE=DIR -DTEMP=DIR -P.
set(zip ${PACKAGES}/zanthar-1.30-windows-x64.zip)
if(NOT EXISTS ${zip})
  message(FATAL_ERROR "no zip: ${zip}")
endif()
file(REMOVE_RECURSE ${TEMP})
file(MAKE_DIRECTORY ${TEMP})
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${TEMP})
set(folder ${TEMP}/zanthar-1.30-windows-x64)
file(GLOB top RELATIVE ${TEMP} ${TEMP}/*)
if(NOT top STREQUAL "zanthar-1.30-windows-x64")
  message(FATAL_ERROR "the zip holds ${top}, not one folder zanthar-1.30-windows-x64")
endif()

set(failures "")
foreach(name zanupd.exe zanhdr.exe zansample.exe zanview.exe zancon.exe VQFONTS.7x5 README.md README.txt LICENSE)
  if(NOT EXISTS ${folder}/${name})
    string(APPEND failures "${name} is missing\n")
  endif()
endforeach()

foreach(pair "README.md:README.md" "LICENSE:LICENSE")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 packed)
  file(SHA256 ${SOURCE}/${source} want)
  file(SHA256 ${folder}/${packed} got)
  if(NOT want STREQUAL got)
    string(APPEND failures "${packed} differs from the source's ${source}\n")
  endif()
endforeach()

# README.txt: every line of README.md ending in CR LF, no LF alone, nothing
# more or less.
file(READ ${SOURCE}/README.md readme HEX)
file(READ ${folder}/README.txt text HEX)
string(REGEX REPLACE "(..)" "\\1 " readme "${readme}")
string(REGEX REPLACE "(..)" "\\1 " text "${text}")
string(REPLACE "0a " "0d 0a " want "${readme}")
if(NOT text STREQUAL want)
  string(APPEND failures "README.txt is not README.md with CR LF line ends\n")
endif()
string(SUBSTRING "${text}" 0 96 start)
# "# ZANTHAR maintenance tools" CR LF CR LF
if(NOT start STREQUAL "23 20 5a 41 4e 54 48 41 52 20 6d 61 69 6e 74 65 6e 61 6e 63 65 20 74 6f 6f 6c 73 0d 0a 0d 0a 5a ")
  string(APPEND failures "README.txt starts with ${start}\n")
endif()

file(REMOVE_RECURSE ${TEMP})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()

# Fails unless the Windows zip's Morvane.dll and the program folder's copy are
# byte for byte the library file that the checks under Wine tested.
# cmake -DTESTED=<dll> -DZIP=<zip> -DFOLDER_COPY=<dll> -DWORK=<scratch folder> -P zip_ships_tested_library.cmake
foreach(file ${TESTED} ${ZIP} ${FOLDER_COPY})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} does not exist")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${WORK} PATTERNS */Morvane.dll)
file(GLOB_RECURSE shipped ${WORK}/*)
list(LENGTH shipped count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${ZIP} holds ${count} files named Morvane.dll, not one: ${shipped}")
endif()

file(SHA256 ${TESTED} tested_hash)
file(SIZE ${TESTED} tested_size)
foreach(copy ${shipped} ${FOLDER_COPY})
  file(SHA256 ${copy} hash)
  file(SIZE ${copy} size)
  if(NOT hash STREQUAL tested_hash)
    message(FATAL_ERROR "${copy} (${size} bytes, SHA-256 ${hash}) is not the tested ${TESTED} "
                        "(${tested_size} bytes, SHA-256 ${tested_hash})")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
message(STATUS "the zip and the program folder hold the tested Morvane.dll (${tested_size} bytes, SHA-256 ${tested_hash})")

# cmake -DSOURCE=<bin> -DDEST=<folder> -DPROGRAM=<file> -DLEAVE_OUT=<name> -P MirrorBinFolder.cmake
#
# Builds DEST as the bin folder without LEAVE_OUT: PROGRAM is copied (a
# program looks for its libraries beside its own real file, so a link would
# not do) and everything else is linked.
foreach(var SOURCE DEST PROGRAM LEAVE_OUT)
  if(NOT ${var})
    message(FATAL_ERROR "MirrorBinFolder: ${var} not given")
  endif()
endforeach()
file(REMOVE_RECURSE "${DEST}")
file(MAKE_DIRECTORY "${DEST}")
file(GLOB entries LIST_DIRECTORIES false "${SOURCE}/*")
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  if(name STREQUAL LEAVE_OUT)
    continue()
  endif()
  if(entry STREQUAL PROGRAM)
    file(COPY "${entry}" DESTINATION "${DEST}")
  else()
    file(CREATE_LINK "${entry}" "${DEST}/${name}" SYMBOLIC)
  endif()
endforeach()

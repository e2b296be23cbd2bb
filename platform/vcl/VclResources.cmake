# vm_definitions(<target> FILES <file.dfm> ...)
# Compiles stored definitions into <target> as Qt resources under
# ":/forms/<file name>", where LoadDefinitionText("<unit>") finds them.
function(vm_definitions target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  if(NOT ARG_FILES)
    message(FATAL_ERROR "vm_definitions(${target}): no FILES given")
  endif()
  set(aliases)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(absolute ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${absolute} PROPERTIES QT_RESOURCE_ALIAS ${name})
    list(APPEND aliases ${absolute})
  endforeach()
  qt_add_resources(${target} "${target}_definitions"
    PREFIX "/forms"
    FILES ${aliases}
  )
endfunction()

# vm_bitmaps(<target> FILES <name.png> ...)
# Named bitmaps for LoadBitmapResource("<name>"), under ":/bitmaps".
function(vm_bitmaps target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(files)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(absolute ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${absolute} PROPERTIES QT_RESOURCE_ALIAS ${name})
    list(APPEND files ${absolute})
  endforeach()
  qt_add_resources(${target} "${target}_bitmaps" PREFIX "/bitmaps" FILES ${files})
endfunction()

# The report's parameter form TFrmNmZelbo and its definition, over the base
# report form of shell/.
if(NOT TARGET vvcl OR NOT TARGET vremote OR NOT TARGET general_ugnlibre)
  return()
endif()

vm_library(report_unmzelbo STATIC
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UNmZelbo.cpp
  LIBS shell_uparared general_ugnlibre vrtl vvcl vdb vremote
  PUBLIC_INCLUDE ${CMAKE_CURRENT_LIST_DIR}
)
set_target_properties(report_unmzelbo PROPERTIES POSITION_INDEPENDENT_CODE ON)
vm_definitions(report_unmzelbo FILES ${CMAKE_CURRENT_LIST_DIR}/../forms/UNmZelbo.dfm)
if(TARGET report_dnmzelbo)
  target_link_libraries(report_unmzelbo PUBLIC report_dnmzelbo)
  target_compile_definitions(report_unmzelbo PRIVATE VM_HAVE_DNMZELBO)
endif()
if(TARGET report_banded)
  target_link_libraries(report_unmzelbo PUBLIC report_banded)
  target_compile_definitions(report_unmzelbo PRIVATE VM_HAVE_BANDED)
endif()

# The module's banded layouts: the master (shell/UREPORQ2) and the layouts per
# fund and per concept, with their stored definitions.
if(TARGET vrtl AND TARGET vvcl AND TARGET vdb AND TARGET vremote AND TARGET vreportengine
   AND TARGET general_ugnlibre)
  vm_library(report_banded STATIC
    SOURCES
      ${CMAKE_SOURCE_DIR}/shell/UREPORQ2.cpp
      ${CMAKE_CURRENT_LIST_DIR}/RNmZelbo.cpp
      ${CMAKE_CURRENT_LIST_DIR}/RNmDrusk1.cpp
    LIBS vrtl vvcl vdb vremote vreportengine general_ugnlibre
    PUBLIC_INCLUDE ${CMAKE_SOURCE_DIR}/shell ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}
  )
  set_target_properties(report_banded PROPERTIES POSITION_INDEPENDENT_CODE ON)
  vm_definitions(report_banded FILES
    ${CMAKE_SOURCE_DIR}/forms/UREPORQ2.dfm
    ${CMAKE_SOURCE_DIR}/forms/RNmZelbo.dfm
    ${CMAKE_SOURCE_DIR}/forms/RNmDrusk1.dfm
  )
  if(TARGET report_dnmzelbo)
    target_link_libraries(report_banded PUBLIC report_dnmzelbo)
  endif()
endif()

# The report's data module: remote datasets, the report-engine layouts and
# their stored definition.
if(TARGET vrtl AND TARGET vvcl AND TARGET vdb AND TARGET vremote AND TARGET vreportengine
   AND TARGET general_ugnlibre)
  vm_library(report_dnmzelbo STATIC
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DNmZelbo.cpp
    LIBS vrtl vvcl vdb vremote vreportengine general_ugnlibre
    PUBLIC_INCLUDE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
  set_target_properties(report_dnmzelbo PROPERTIES POSITION_INDEPENDENT_CODE ON)
  vm_definitions(report_dnmzelbo FILES ${CMAKE_SOURCE_DIR}/forms/DNmZelbo.dfm)
endif()

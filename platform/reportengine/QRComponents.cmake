# Banded-layout definition components (report, bands, controls, filters).
target_sources(vreportengine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QRComponents.cpp
)

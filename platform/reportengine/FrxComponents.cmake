# The report-engine components of stored definitions (layouts inside data
# modules, their dataset wrappers, the PDF export and the designer).
target_sources(vreportengine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FrxComponents.cpp)

# Data-side benchmarks: provider requests of a "CCF" report run over the bench data.
if(benchmark_FOUND AND TARGET vappdata)
  add_executable(bench_provider_ccf ${CMAKE_CURRENT_SOURCE_DIR}/bench_provider_ccf.cpp)
  target_compile_options(bench_provider_ccf PRIVATE ${VM_WARNINGS})
  target_link_libraries(bench_provider_ccf PRIVATE vappdata vsuitedb benchmark::benchmark)
  # The report's statements, shared with the data tests.
  target_include_directories(bench_provider_ccf PRIVATE
                             ${CMAKE_CURRENT_SOURCE_DIR}/../../tests/appserver/data)
endif()

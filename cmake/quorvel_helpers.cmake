# qv_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest executable; its cases are registered with CTest one by one.
# A parameterised case keeps the name its name generator gives it: without
# NO_PRETTY_VALUES, CMake would append the printed parameter (raw bytes and
# pointers for a struct) to every case whose name is not a bare index.
# In the fuzz build there are no tests.
function(qv_test name)
  if(QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QV_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

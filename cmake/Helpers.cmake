# ob_add_subdirectories(a b c): adds each listed subdirectory that exists, in order.
function(ob_add_subdirectories)
  foreach(dir ${ARGN})
    if(dir IN_LIST OB_SKIP)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# ob_add_library(name SOURCES ... DEPS ...): a static library of the project rooted at src/.
function(ob_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ob_options ${A_PUBLIC_DEPS} ${A_DEPS})
endfunction()

# ob_add_test(name SOURCES ... DEPS ...): a GoogleTest executable whose cases CTest runs one by one.
function(ob_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ob_options ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests find the source and build folders through compile definitions (gtest_discover_tests
  # cannot pass more than one environment variable).
  target_compile_definitions(${name} PRIVATE OB_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             OB_TEST_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${A_LABELS}")
endfunction()

# ob_add_test_folder(name DEPS ...): one test executable from every *.cpp of the current folder.
function(ob_add_test_folder name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    ob_add_test(${name} SOURCES ${sources} DEPS ${A_DEPS})
  endif()
endfunction()

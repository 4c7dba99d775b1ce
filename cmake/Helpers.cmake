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

# ob_layer_include_root(part out): the include root of one top folder of src/ (platform,
# protocol, data, frame, ...): a build folder holding only a link named after the part, so
# "data/X.h" resolves for a target only when it links the data layer. src/ itself is never an
# include folder of the game's libraries, so no folder reaches one it does not link.
function(ob_layer_include_root part out)
  set(root ${PROJECT_BINARY_DIR}/layers/${part})
  if(NOT EXISTS ${root}/${part})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${part} ${root}/${part} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# The include root for a library defined in the current folder: its part's root under src/,
# or src/ itself for libraries outside it (test support).
function(ob_current_include_root out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^\\.\\." OR rel STREQUAL "")
    set(${out} ${PROJECT_SOURCE_DIR}/src PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" part "${rel}")
  ob_layer_include_root(${part} root)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# ob_add_library(name SOURCES ... DEPS ...): a static library of the project; its headers are
# found as "<part>/X.h" (see ob_layer_include_root).
function(ob_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  ob_current_include_root(root)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ob_options ${A_PUBLIC_DEPS} ${A_DEPS})
endfunction()

# ob_add_game_layer(folder DEPS ...): the library `ob_<folder>` of every .cpp below src/<folder>
# (an interface library while the folder has none), linking only the layers given.
function(ob_add_game_layer folder)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  ob_layer_include_root(${folder} root)
  if(sources)
    add_library(ob_${folder} STATIC ${sources})
    target_include_directories(ob_${folder} PUBLIC ${root})
    target_link_libraries(ob_${folder} PUBLIC ob_options ${A_DEPS})
  else()
    add_library(ob_${folder} INTERFACE)
    target_include_directories(ob_${folder} INTERFACE ${root})
    target_link_libraries(ob_${folder} INTERFACE ob_options ${A_DEPS})
  endif()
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

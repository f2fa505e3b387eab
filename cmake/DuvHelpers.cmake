# One library target per folder; its sources are the folder's own .cpp/.h files.
function(duv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  if(_sources)
    file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${_sources} ${_headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder whose code has not landed yet still links.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder, registered test by test with CTest.
function(duv_test name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE duv_test_support ${ARG_DEPS})
  duv_discover_suites(${name} LABEL ${ARG_LABEL} TIMEOUT 300)
endfunction()

# Registers the test program's suites with CTest, one test each (cmake/DuvSuiteTests.cmake),
# listed again whenever the program is rebuilt; each runs offscreen with LABEL and its
# TIMEOUT in seconds.
function(duv_discover_suites name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "" ${ARGN})
  set(_prefix "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  file(GENERATE OUTPUT "${_prefix}_suites_include.cmake" CONTENT
"set(_exe [==[$<TARGET_FILE:${name}>]==])
set(_list [==[${_prefix}_suites.cmake]==])
if(EXISTS \"\${_exe}\")
  if(NOT EXISTS \"\${_list}\" OR NOT \"\${_list}\" IS_NEWER_THAN \"\${_exe}\"
     OR NOT \"\${_list}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
      -D \"TEST_EXECUTABLE=\${_exe}\"
      -D [==[WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}]==]
      -D \"CTEST_FILE=\${_list}\"
      -D [==[TEST_LABEL=${ARG_LABEL}]==]
      -D [==[TEST_TIMEOUT=${ARG_TIMEOUT}]==]
      -D [==[SOURCE_DIR=${CMAKE_SOURCE_DIR}]==]
      -P [==[${CMAKE_SOURCE_DIR}/cmake/DuvSuiteTests.cmake]==]
      RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      add_test([=[${name}_NOT_LISTED]=] [==[${name}_NOT_LISTED]==])
    endif()
  endif()
  include(\"\${_list}\" OPTIONAL)
else()
  add_test([=[${name}_NOT_BUILT]=] [==[${name}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_prefix}_suites_include.cmake")
endfunction()

# Every layer is a static library made of the sources of its folders; files are
# globbed so that adding a module never means editing a list elsewhere.

find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

# Designated initializers that leave optional fields out are the norm for our records.
set(PROJECT_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

# Sanitizers bring an allocator of their own; every other program runs on
# mimalloc, because glibc's malloc spends most of the time of a large subtree's
# removal coalescing the small blocks it frees.
set(PROJECT_USES_MIMALLOC OFF)
if(NOT WORKSPACE_SANITIZE AND NOT WORKSPACE_FUZZ)
  find_package(mimalloc REQUIRED)
  set(PROJECT_USES_MIMALLOC ON)
endif()

function(project_apply_options target)
  target_compile_options(${target} PRIVATE ${PROJECT_WARNINGS})
  if(WORKSPACE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  get_target_property(type ${target} TYPE)
  if(PROJECT_USES_MIMALLOC AND type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE mimalloc)
  endif()
endfunction()

# project_sources(OUT dir...): the .cpp files directly in each folder.
function(project_sources out)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# project_library(NAME DIRS dir... [DEPS target...])
function(project_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  project_sources(sources ${ARG_DIRS})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  project_apply_options(${name})
endfunction()

# project_tests(NAME DIRS dir... DEPS target... [RESOURCE_LOCK lock]): one
# GoogleTest binary per layer; tests that hold the same lock never run at once.
function(project_tests name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "DIRS;DEPS" ${ARGN})
  project_sources(sources ${ARG_DIRS})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  project_apply_options(${name})
  set(properties ENVIRONMENT "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fonts.conf")
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

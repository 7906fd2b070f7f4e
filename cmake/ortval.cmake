# Project helpers: one library per module (static as shipped, shared in the sanitizer build), one test
# executable per module group.

find_package(GTest REQUIRED)

# ortval_add_module(NAME <target> SOURCES <files...> [USES <targets...>] [LIBS <system libs...>])
function(ortval_add_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;USES;LIBS" ${ARGN})
  if(M_SOURCES)
    add_library(${M_NAME} ${ORTVAL_MODULE_KIND} ${M_SOURCES})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_USES} PRIVATE ${M_LIBS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_USES})
  endif()
endfunction()

# ortval_add_test(NAME <target> SOURCES <files...> USES <targets...> [COST <seconds>])
# Links the shared test main of Grundlage; tests are discovered when ctest runs. COST: about the seconds the
# program's longest test takes under the sanitizers. ctest starts the costliest tests first (a fresh build
# folder has no timings of its own), so that no long test starts last and holds the run open alone.
function(ortval_add_test)
  cmake_parse_arguments(T "" "NAME;COST" "SOURCES;USES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_USES} ${T_LIBS} grundlage_test_support)
  # The source folder's path only for the sources that use it (directly or through the oracle support): it
  # differs from clone to clone, and every object compiled with it misses the compiler cache in a new clone.
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(READ ${path} text)
    if(text MATCHES "ORTVAL_SOURCE_DIR|tests/support/oracle\\.hpp")
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS ORTVAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    endif()
  endforeach()
  set(cost)
  if(T_COST)
    set(cost PROPERTIES COST ${T_COST})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${cost})
endfunction()

# ortval_keep_gl_driver(<targets...>): programs that open GL windows keep Mesa's software driver loaded
# under the sanitizers (Plattform/fenster/resident_gl_driver.hpp), so that its own blocks are not
# reported as leaks once it is unloaded.
function(ortval_keep_gl_driver)
  if(ORTVAL_SANITIZE)
    find_file(ORTVAL_GL_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH REQUIRED)
    foreach(t IN LISTS ARGN)
      target_compile_definitions(${t} PRIVATE ORTVAL_GL_DRIVER="${ORTVAL_GL_DRIVER}")
    endforeach()
  endif()
endfunction()

# ortval_cgal_arrangement(<targets...>): CGAL's arrangement hands out its records through handles of a derived
# type it never constructs, so every member call through them, CGAL's own and its callers', is a vptr finding;
# the vptr check is off in the programs that use the arrangement as an oracle or a peer, and only there.
function(ortval_cgal_arrangement)
  if(ORTVAL_SANITIZE)
    foreach(t IN LISTS ARGN)
      target_compile_options(${t} PRIVATE -fno-sanitize=vptr)
    endforeach()
  endif()
endfunction()

# Precompiled headers: the standard library and the JSON core, which nearly every source includes, built once
# per build folder and reused by every target (test programs get a second one with GoogleTest). The GUI
# toolkit's header is left out: it parses in a few hundredths of a second. Off for the fuzz build, whose
# clang flags differ from target to target.
set(ORTVAL_PCH_HEADERS
    <algorithm> <array> <atomic> <bit> <bitset> <charconv> <cmath> <compare> <concepts> <cstddef> <cstdint>
    <cstring> <expected> <functional> <iomanip> <limits> <locale> <map> <memory> <mutex> <optional> <set>
    <span> <sstream> <stdexcept> <string> <string_view> <system_error> <tuple> <unordered_map> <utility>
    <variant> <vector>
    # Named as the sources name them, through the include path: an absolute path would differ from clone to
    # clone and miss the compiler cache for every source.
    <Grundlage/json/json.hpp> <Grundlage/messages/message.hpp>)

# ortval_precompile_headers(): gives every C++ target of the project, defined by now, one of the two shared
# precompiled headers. Called once at the end of the top-level list.
function(ortval_precompile_headers)
  if(ORTVAL_FUZZ)
    return()
  endif()
  set(stub ${PROJECT_BINARY_DIR}/ortval_pch.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// The precompiled headers' own translation unit.\n")
  add_library(ortval_pch OBJECT ${stub})
  target_include_directories(ortval_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(ortval_pch PRIVATE ${ORTVAL_PCH_HEADERS})
  add_library(ortval_test_pch OBJECT ${stub})
  target_link_libraries(ortval_test_pch PRIVATE GTest::gtest)
  target_include_directories(ortval_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(ortval_test_pch PRIVATE ${ORTVAL_PCH_HEADERS} <gtest/gtest.h>)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR t MATCHES "^ortval(_test)?_pch$")
        continue()
      endif()
      get_target_property(sources ${t} SOURCES)
      if(NOT sources MATCHES "\\.cpp(;|$)")
        continue()
      endif()
      # Targets with code generation flags of their own (third-party sources, CGAL's rounding mode) keep
      # plain includes: gcc 12 crashed compiling a CGAL source against the shared header.
      get_target_property(options ${t} COMPILE_OPTIONS)
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(options MATCHES "(^|;)-(w|O[0-3s]?)(;|$)" OR libs MATCHES "CGAL")
        continue()
      endif()
      if(libs MATCHES "grundlage_test_support|GTest::")
        target_precompile_headers(${t} REUSE_FROM ortval_test_pch)
      else()
        target_precompile_headers(${t} REUSE_FROM ortval_pch)
      endif()
    endforeach()
  endwhile()
endfunction()

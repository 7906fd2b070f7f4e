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

# ortval_add_test(NAME <target> SOURCES <files...> USES <targets...>)
# Links the shared test main of Grundlage; tests are discovered when ctest runs.
function(ortval_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;USES;LIBS" ${ARGN})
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
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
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

# ortval_project_targets(<out>): every target defined in the project's folders by now.
function(ortval_project_targets out)
  set(all)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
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
  ortval_project_targets(targets)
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
    # A library whose pkg-config flags bring -pthread (glib's) defines _REENTRANT, which the shared
    # header was not built with: gcc would only warn and parse every header again. Only targets visible
    # here are seen, so such packages are found GLOBAL.
    set(pthread_flags FALSE)
    foreach(lib IN LISTS libs)
      if(TARGET ${lib})
        get_target_property(lib_options ${lib} INTERFACE_COMPILE_OPTIONS)
        if(lib_options MATCHES "(^|;)-pthread(;|$)")
          set(pthread_flags TRUE)
        endif()
      endif()
    endforeach()
    if(pthread_flags)
      continue()
    endif()
    if(libs MATCHES "grundlage_test_support|GTest::")
      target_precompile_headers(${t} REUSE_FROM ortval_test_pch)
    else()
      target_precompile_headers(${t} REUSE_FROM ortval_pch)
    endif()
  endforeach()
endfunction()

# Unity builds: the sources of each library (static as shipped, shared under the sanitizers) and of each
# test, window-test and benchmark program are compiled together in unity sources of at most
# ORTVAL_UNITY_BATCH files, so that the headers their sources include (the editor state, the project
# document, GoogleTest) are parsed once per unity source instead of once per file. Files of one unity source
# see each other's namespace-scope names, and an overload from another file can change a call silently;
# scripts/unity-groups reads every source and lets no two files whose names would meet into one unity source
# (its comment says what counts). The grouping is made at configure time, and every grouped source is a
# dependency of the configure step, so that an edit that adds a name regroups before the next compile. The
# unity sources are the script's own rather than CMake's UNITY_BUILD, whose files include their sources by
# absolute path: those differ from clone to clone and would miss the compiler cache. Sources with compile
# options of their own stay on their own, as do generated ones, those two targets compile, and the programs
# that are neither tests nor benchmarks (the shipped ones are one source each). The files of one unity
# object are linked together wherever one of them is needed: no library source may rely on staying out of a
# program in an object of its own (none registers itself at static initialisation). Nor can a file's
# initialiser read a global of another file of its unity source before that is initialised: the script keeps
# apart files that name each other's names.
# The -O3 build (make test-release, CMAKE_BUILD_TYPE Release) compiles every source on its own, so that a
# source that only compiles through another file's includes still fails there.
if(CMAKE_BUILD_TYPE STREQUAL "Release" OR ORTVAL_FUZZ)
  set(ORTVAL_UNITY_DEFAULT OFF)
else()
  set(ORTVAL_UNITY_DEFAULT ON)
endif()
option(ORTVAL_UNITY "Compile the sources of each library, test and benchmark program together (unity build)" ${ORTVAL_UNITY_DEFAULT})
# Eight files a unity source: the sanitizer build's largest unity object peaks at about 2.2 GB, and the biggest
# programs still give several unity sources to build side by side.
set(ORTVAL_UNITY_BATCH 8 CACHE STRING "Most sources in one unity source of a library or test program")

# ortval_unity_builds(): groups the sources of every library, test and benchmark program defined by now.
# Called once at the end of the top-level list.
function(ortval_unity_builds)
  if(NOT ORTVAL_UNITY)
    return()
  endif()
  find_program(ORTVAL_PYTHON python3 REQUIRED)
  ortval_project_targets(targets)
  set(manifest)
  set(watched ${PROJECT_SOURCE_DIR}/scripts/unity-groups)
  # A source's unity grouping is a property of the source in its folder, which every target of the folder
  # that compiles it sees: one that two targets compile stays single, grouped or not.
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.cpp$" AND NOT source MATCHES "\\$<")
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        set_property(SOURCE ${path} TARGET_DIRECTORY ${t} APPEND PROPERTY ORTVAL_UNITY_USERS ${t})
      endif()
    endforeach()
  endforeach()
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      # The shipped programs are one source each; the other programs that are neither tests nor
      # benchmarks (probes, stand-ins, recorders) stay as they are.
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(NOT libs MATCHES "grundlage_test_support|GTest::|benchmark::")
        continue()
      endif()
    elseif(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" OR t MATCHES "^ortval(_test)?_pch$")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(files)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$" OR source MATCHES "\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      # Generated sources do not exist yet when the grouping reads them.
      get_property(generated SOURCE ${path} TARGET_DIRECTORY ${t} PROPERTY GENERATED)
      get_property(users SOURCE ${path} TARGET_DIRECTORY ${t} PROPERTY ORTVAL_UNITY_USERS)
      list(REMOVE_DUPLICATES users)
      list(LENGTH users users)
      if(generated OR users GREATER 1)
        continue()
      endif()
      set(own)
      foreach(p COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
        get_property(v SOURCE ${path} TARGET_DIRECTORY ${t} PROPERTY ${p})
        string(APPEND own "${v}")
      endforeach()
      if(own STREQUAL "")
        list(APPEND files ${path})
      endif()
    endforeach()
    list(LENGTH files count)
    if(count GREATER 1)
      list(JOIN files "|" joined)
      string(APPEND manifest "${t}\t${dir}\t${joined}\n")
      list(APPEND watched ${files})
    endif()
  endforeach()
  set(input ${PROJECT_BINARY_DIR}/unity-programs.txt)
  set(output ${PROJECT_BINARY_DIR}/unity-groups.cmake)
  file(WRITE ${input} "${manifest}")
  execute_process(COMMAND ${ORTVAL_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/unity-groups --batch ${ORTVAL_UNITY_BATCH}
                          --root ${PROJECT_SOURCE_DIR} --unity ${PROJECT_BINARY_DIR}/unity ${input} ${output}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "scripts/unity-groups konnte die Quellen der Bibliotheken und Testprogramme nicht gruppieren.")
  endif()
  include(${output})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched})
endfunction()

# ortval_inter_fonts(): the static Inter instances of weights 400 and 600 in the calling folder's build folder,
# made at build time from Debian's Inter variable font (Debian's static Inter files are CFF, and the PDF
# writers embed TrueType outlines). Sets REGULAR and SEMIBOLD to their paths in the caller's scope.
function(ortval_inter_fonts)
  find_program(ORTVAL_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  set(variable_font /usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf)
  foreach(font IN ITEMS "REGULAR;Inter-Regular;400" "SEMIBOLD;Inter-SemiBold;600")
    list(GET font 0 var)
    list(GET font 1 name)
    list(GET font 2 weight)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.ttf)
    add_custom_command(OUTPUT ${out}
      COMMAND ${ORTVAL_SYSTEM_PYTHON} -m fontTools.varLib.instancer -q -o ${out} ${variable_font} wght=${weight}
      DEPENDS ${variable_font} VERBATIM)
    set(${var} ${out} PARENT_SCOPE)
  endforeach()
endfunction()

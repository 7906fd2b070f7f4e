# Project helpers: one static library per module, one test executable per module group.

find_package(GTest REQUIRED)

# ortval_add_module(NAME <target> SOURCES <files...> [USES <targets...>] [LIBS <system libs...>])
function(ortval_add_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;USES;LIBS" ${ARGN})
  if(M_SOURCES)
    add_library(${M_NAME} STATIC ${M_SOURCES})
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
  target_compile_definitions(${T_NAME} PRIVATE ORTVAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# ortval_keep_gl_driver(<targets...>): programs that open GL windows keep Mesa's software driver loaded
# under the sanitizers (Plattform/tests/support/resident_gl_driver.hpp), so that its own blocks are not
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

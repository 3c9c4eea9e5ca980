# kt_add_gtest(name SOURCES a.cpp b.cpp LIBS lib... [LABELS l...] [DEFINES d...])
# One GoogleTest program, registered with ctest as one test per program.
function(kt_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;DEFINES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(WIN32)
    # Tests keep plug-in instances (hundreds of KB each) on the stack: give
    # their threads the 8 MB Linux gives them, not Windows' 1 MB.
    target_link_options(${name} PRIVATE -Wl,--stack,8388608)
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kt_add_bench(name SOURCES a.cpp LIBS lib...)
# A Google Benchmark program; ctest runs it briefly (label "bench") so CI
# proves it still runs. Real figures come from running it by hand.
function(kt_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KT_BUILD_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name} PROPERTIES LABELS bench)
endfunction()

# kt_mac_twin(target): the same library built with the Mac column of the
# platform-dependent values (KT_MAC_BUILD=1), as target "<target>_mac", so
# tests can check both columns in one build. Link dependencies that are
# themselves twinned must be named by the caller.
function(kt_mac_twin target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(srcdir ${target} SOURCE_DIR)
  set(abs "")
  foreach(s IN LISTS srcs)
    if(IS_ABSOLUTE ${s})
      list(APPEND abs ${s})
    else()
      list(APPEND abs ${srcdir}/${s})
    endif()
  endforeach()
  add_library(${target}_mac STATIC ${abs})
  get_target_property(incs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(incs)
    target_include_directories(${target}_mac PUBLIC ${incs})
  endif()
  target_compile_definitions(${target}_mac PUBLIC KT_MAC_BUILD=1)
endfunction()

# kt_forbid_includes(target dir...)
# Fails the build of <target> when a source or header in its folder includes
# a file under one of the dirs (relative to the project root), directly or
# through other headers. Include directories cannot keep a folder from
# reaching its own subfolders (a quoted include looks beside the including
# file first), so the compiler lists what each file really includes, with
# the target's include directories and definitions, and the list is checked.
function(kt_forbid_includes target)
  get_target_property(dir ${target} SOURCE_DIR)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE forbidden)
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
  file(GENERATE OUTPUT ${config} CONTENT
"set(TARGET ${target})
set(CXX [==[${CMAKE_CXX_COMPILER}]==])
set(STD ${CMAKE_CXX_STANDARD})
set(INCLUDES [==[$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>]==])
set(DEFINES [==[$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>]==])
set(FILES [==[${files}]==])
set(FORBIDDEN [==[${forbidden}]==])
set(STAMP [==[${stamp}]==])
")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -P ${PROJECT_SOURCE_DIR}/cmake/KtCheckIncludes.cmake
    DEPENDS ${files} ${config} ${PROJECT_SOURCE_DIR}/cmake/KtCheckIncludes.cmake
    COMMENT "Checking what ${target} includes"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

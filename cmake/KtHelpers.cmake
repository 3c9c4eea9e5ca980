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

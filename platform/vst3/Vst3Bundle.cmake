# kt_add_vst3_bundle(target NAME name SOURCES ... LIBS ...)
# A VST3 module as hosts load it: a MODULE library written into the bundle
# layout <binary dir>/<name>.vst3/Contents/<arch>-linux/<name>.so, or on
# Windows .../Contents/x86_64-win/<name>.vst3 and .../x86-win/<name>.vst3
# (the binary must carry the bundle's name), exporting only the entry
# points: a version script on Linux, exports.def on Windows. The bundle
# directory is stored in the target property KT_VST3_BUNDLE_DIR.


function(kt_add_vst3_bundle target)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(KT_VST3_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set(bundle ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.vst3)
  if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(arch x86_64-win)
    else()
      set(arch x86-win)
    endif()
    target_sources(${target} PRIVATE ${KT_VST3_DIR}/exports.def)
    set_target_properties(${target} PROPERTIES SUFFIX ".vst3")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      # The .def names the undecorated GetPluginFactory for _GetPluginFactory@0.
      target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
    endif()
  else()
    set(arch ${CMAKE_SYSTEM_PROCESSOR}-linux)
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${KT_VST3_DIR}/exports.map -Wl,--no-undefined)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KT_VST3_DIR}/exports.map)
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/${arch}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    KT_VST3_BUNDLE_DIR ${bundle})
endfunction()

# kt_add_resources(<target> RESOURCES <id> <file> [<id> <file> ...] [BASE_DIR <dir>])
#
# Embeds files into a module, as Windows resources or Mac bundle resources
# are: an OBJECT library <target> whose generated source registers each
# file, under the identifier and the file name as given (e.g. 100
# img/bg2.png), with the drawing layer's resource registry
# (lice/lice_resources.h). On Linux that source holds the bytes; on Windows
# a generated .rc file makes them resources of type "PNG" under their
# identifiers, read back through the module handle. Files are read relative to BASE_DIR (default: the
# project's source folder) and re-embedded whenever they change. Link the
# target directly into each module or program that needs the resources;
# its objects go into that binary and so are never dropped by the linker.
set(KT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KtEmbedResources.cmake CACHE INTERNAL "")

function(kt_add_resources target)
  cmake_parse_arguments(ARG "" "BASE_DIR" "RESOURCES" ${ARGN})
  if(NOT ARG_BASE_DIR)
    set(ARG_BASE_DIR ${PROJECT_SOURCE_DIR})
  endif()
  list(LENGTH ARG_RESOURCES n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "kt_add_resources(${target}): RESOURCES takes pairs of <id> <file>")
  endif()

  set(manifest "")
  set(deps "")
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARG_RESOURCES ${i} id)
    list(GET ARG_RESOURCES ${j} name)
    if(NOT id MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "kt_add_resources(${target}): '${id}' is not an integer identifier")
    endif()
    set(path ${ARG_BASE_DIR}/${name})
    string(APPEND manifest "${id}\t${name}\t${path}\n")
    list(APPEND deps ${path})
  endforeach()

  set(manifest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.resources)
  file(WRITE ${manifest_file}.in "${manifest}")
  configure_file(${manifest_file}.in ${manifest_file} COPYONLY)  # rewrites only on change
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(rc "")
  set(rc_arg "")
  if(WIN32)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
    set(rc_arg -DRC=${rc})
  endif()
  add_custom_command(
    OUTPUT ${out} ${rc}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DOUT=${out} ${rc_arg} -P ${KT_EMBED_SCRIPT}
    DEPENDS ${deps} ${manifest_file} ${KT_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${out} ${rc})
  if(rc)
    # The resource compiler reads the files themselves: rebuild when they change.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${deps}")
  endif()
  target_link_libraries(${target} PUBLIC kt_lice)
endfunction()

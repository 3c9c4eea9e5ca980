# Run by the build for kt_forbid_includes (cmake -DCONFIG=<file> -P ...):
# lists, through the compiler, every project file that each of FILES
# includes when compiled as TARGET is, and fails when one lies under a
# FORBIDDEN folder.
include(${CONFIG})

# -MG: a header the check cannot find is listed, not fatal; the compiler
# reports it when the library builds.
list(REMOVE_DUPLICATES INCLUDES)
set(flags -std=c++${STD} -x c++ -w -MM -MG -MT x)
foreach(inc IN LISTS INCLUDES)
  list(APPEND flags -I${inc})
endforeach()
foreach(def IN LISTS DEFINES)
  list(APPEND flags -D${def})
endforeach()

# Compared as real paths, so that a link in the way hides nothing.
set(real "")
foreach(dir IN LISTS FORBIDDEN)
  file(REAL_PATH ${dir} dir)
  list(APPEND real ${dir})
endforeach()
set(FORBIDDEN ${real})

set(faults "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${CXX} ${flags} ${file}
    OUTPUT_VARIABLE deps ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file}: the include check could not preprocess it:\n${err}")
  endif()
  string(REPLACE "\\\n" " " deps "${deps}")
  string(REGEX REPLACE "^x:" "" deps "${deps}")
  separate_arguments(deps UNIX_COMMAND "${deps}")
  foreach(dep IN LISTS deps)
    file(REAL_PATH ${dep} dep)
    foreach(dir IN LISTS FORBIDDEN)
      string(FIND "${dep}" "${dir}/" at)
      if(at EQUAL 0)
        string(APPEND faults "\n  ${file} includes ${dep}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" ", " FORBIDDEN "${FORBIDDEN}")
  message(FATAL_ERROR "${TARGET} must not include anything from ${FORBIDDEN}:${faults}")
endif()
file(TOUCH ${STAMP})

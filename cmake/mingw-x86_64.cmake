# Windows x64 with mingw-w64 (Debian's g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/win-x64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
#         -DCMAKE_FIND_ROOT_PATH=<dependency prefix>
# Programs built here run under wine64, which ctest uses as the emulator.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KT_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

find_program(KT_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KT_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KT_WINE64})
endif()

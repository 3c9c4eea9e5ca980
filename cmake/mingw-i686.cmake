# 32-bit Windows (x86) with mingw-w64 (Debian's g++-mingw-w64-i686-posix):
#   cmake -S . -B build/win-x86 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
#         -DCMAKE_FIND_ROOT_PATH=<dependency prefix>
# Programs built here run under the 32-bit wine (Debian's wine32), which
# ctest uses as the emulator. Where the kernel refuses i386 programs, wine32's
# loader itself runs through qemu-i386 (scripts/deps.sh wine32 sets that up).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KT_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# SSE2 doubles as on x64 (GCC defaults to x87 here, whose 80-bit
# intermediates would give other results). Hosts may call in with the stack
# 4-byte aligned only; GCC for 32-bit Windows assumes no more and realigns
# where it keeps SSE values on the stack.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# wine32's own loader, not /usr/bin/wine: that script falls back to wine64,
# which cannot start a 32-bit program without wine32.
find_program(KT_WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(KT_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KT_WINE32})
endif()

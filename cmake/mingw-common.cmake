# Shared part of the mingw-w64 toolchain files (mingw-x86_64.cmake,
# mingw-i686.cmake); they set KT_MINGW_TRIPLE and the processor first.
#
# The posix-thread compilers: the win32-thread ones have no std::mutex or
# std::thread. Everything links statically, so the modules and programs
# import only system DLLs (KERNEL32, msvcrt, USER32, GDI32) and need no
# libstdc++/libgcc/winpthread DLL beside them. Link flags belong here: a
# -DCMAKE_*_LINKER_FLAGS on the command line would replace -static.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KT_MINGW_TRIPLE}-windres)

foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
endforeach()

# Headers and libraries of the target only (the mingw sysroot and the
# dependency prefixes given in CMAKE_FIND_ROOT_PATH), programs of the build
# machine. The host's pkg-config must not answer for the target.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "")
# Static zlib even where the import library libz.dll.a sits beside libz.a.
set(ZLIB_USE_STATIC_LIBS ON)

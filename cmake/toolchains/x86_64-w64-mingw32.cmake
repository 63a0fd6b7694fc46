# 64-bit Windows with Debian's mingw-w64 (POSIX thread model), a static runtime, and Wine
# to run what is built. MIRELUNE_WINDOWS_LIBS names the prefix of the cross-built
# libraries (scripts/cross-build-windows-libraries.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MIRELUNE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MIRELUNE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIRELUNE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MIRELUNE_MINGW_TRIPLE}-windres)

# libgcc, libstdc++ and winpthreads linked in: the executables need no DLL of the toolchain.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MIRELUNE_WINDOWS_LIBS)
set(CMAKE_FIND_ROOT_PATH /usr/${MIRELUNE_MINGW_TRIPLE} ${MIRELUNE_WINDOWS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(MIRELUNE_WINDOWS_LIBS)
  set(ENV{PKG_CONFIG_LIBDIR} ${MIRELUNE_WINDOWS_LIBS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

find_program(MIRELUNE_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(MIRELUNE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRELUNE_WINE})
endif()

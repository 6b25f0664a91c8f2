# Cross-compiling nemotas for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix), linked statically so that the programs need no
# DLL beside the system's own: tools/windows/build.sh passes this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NEMOTAS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NEMOTAS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NEMOTAS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NEMOTAS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NEMOTAS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread go into each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine when the build itself runs them.
find_program(NEMOTAS_WINE NAMES wine wine64)
if(NEMOTAS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NEMOTAS_WINE})
endif()

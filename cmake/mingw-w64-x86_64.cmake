# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (package
# g++-mingw-w64-x86-64-posix, the POSIX thread model that std::thread
# needs). Programs are linked statically, so kiln.exe needs no DLL beside
# it, and run under wine where the build runs them (tests, CTest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KILN_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KILN_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KILN_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KILN_MINGW_TARGET}-windres)

# Libraries and headers for the target (MinGW's zlib from
# libz-mingw-w64-dev among them) come from the target's tree only; build
# tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KILN_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# find_package(ZLIB) takes libz.a rather than the import library of
# zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

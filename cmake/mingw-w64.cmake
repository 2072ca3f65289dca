# Cross build of the Qt-free part (core, velk, the core tests) for 64-bit Windows with Debian's
# MinGW-w64 (g++-mingw-w64-x86-64). The executables run under Wine; see scripts/windows-check.
# The "mingw" preset leaves the build type empty: no optimisation (a quicker build, and none of GCC 12's
# false alarms at -O3) and assertions on.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: GCC 12's win32 model has no std::thread or std::mutex.
set(VELK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELK_MINGW_TRIPLET}-windres)

# Libraries and packages come from the MinGW tree only, never from the Linux host; programs (ccache)
# from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VELK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: the C++ runtime, libgcc and winpthread are linked in, so Wine (or a
# Windows machine) needs no MinGW DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets CMake run what it builds (test discovery, `ctest`) through Wine.
find_program(VELK_WINE NAMES wine64 wine)
if(VELK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELK_WINE})
endif()

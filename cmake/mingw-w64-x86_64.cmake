# Cross-builds fhk.exe for 64-bit Windows with Debian's mingw-w64 compilers.
#
# The posix-thread variant is the one whose libstdc++ has std::thread and
# std::mutex; everything (libstdc++, libgcc, winpthread) is linked in
# statically, so fhk.exe and the test programs need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FHK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FHK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FHK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FHK_MINGW_TRIPLET}-windres)

# Headers and libraries of the target only; programs (cmake's own helpers)
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${FHK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Line tables and function names (-g1) in every executable: that is what the
# cross toolchain's addr2line reads to name the code locations of a fatal
# report; a PE file's symbol table alone doesn't serve it.
set(CMAKE_C_FLAGS_INIT "-g1")
set(CMAKE_CXX_FLAGS_INIT "-g1")

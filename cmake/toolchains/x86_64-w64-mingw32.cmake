# Cross-builds 64-bit Windows binaries on Debian with MinGW-w64. The POSIX threads
# flavour of the compilers is the one whose C++ library has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELUNOR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELUNOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELUNOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELUNOR_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's tree only; programs (the framework's
# build helper among them) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${VELUNOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Every binary carries its C and C++ runtimes, so a Windows machine needs no MinGW
# DLLs beside it.
set(VELUNOR_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VELUNOR_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VELUNOR_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${VELUNOR_STATIC_RUNTIME}")

# Test programs built for Windows run here under Wine.
find_program(VELUNOR_WINE wine)
if(VELUNOR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VELUNOR_WINE}")
endif()

# Release binaries ship without symbols (the static runtimes bring debug sections of their own).
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")

# Cross-building for 64-bit Windows with Debian's mingw-w64 (the -posix
# compilers: the win32 thread model has no std::thread or std::mutex).
# Programs built with it run under wine, also as the tests' emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FP_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FP_MINGW_TRIPLE}-windres)
set(CMAKE_ASM_COMPILER ${FP_MINGW_TRIPLE}-gcc-posix)

# Libraries and headers come from the mingw sysroot and from FP_WINDOWS_DEPS
# (the prefix scripts/windows/build-deps fills with SDL2 and libopenmpt);
# programs (code generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${FP_MINGW_TRIPLE})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FP_WINDOWS_DEPS)
if(FP_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${FP_WINDOWS_DEPS})
  list(APPEND CMAKE_PREFIX_PATH ${FP_WINDOWS_DEPS})
  # pkg-config sees the Windows libraries only, never the build machine's.
  set(ENV{PKG_CONFIG_LIBDIR} ${FP_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine, finding SDL2.dll in the dependencies' prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
if(FP_WINDOWS_DEPS)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --dlls ${FP_WINDOWS_DEPS}/bin)
endif()

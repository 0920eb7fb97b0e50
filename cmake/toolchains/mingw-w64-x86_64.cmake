# Cross build for 64-bit Windows with Debian's mingw-w64. The -posix flavour is named
# explicitly: the -win32 one has no std::thread, and installing it switches the default.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw_triple}-windres)

# Libraries come from the mingw sysroot and from the prefix the dependency script
# builds (passed in CMAKE_PREFIX_PATH); programs always from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The zip carries SDL2.dll and nothing else: zlib is linked in.
set(ZLIB_USE_STATIC_LIBS ON)

# The prefix of scripts/windows-deps is searched like the sysroot. Try-compile projects
# read this file again, so the setting is handed on to them.
if(CROMADIVINATA_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${CROMADIVINATA_WINDOWS_DEPS}")
  set(ENV{PKG_CONFIG_LIBDIR} "${CROMADIVINATA_WINDOWS_DEPS}/lib/pkgconfig")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROMADIVINATA_WINDOWS_DEPS)

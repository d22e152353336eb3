# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix thread model). Libraries,
# headers and CMake packages are looked for only in the cross compiler's own folders and in
# QUILBRACK_WINDOWS_PREFIX, where scripts/windows builds the libraries the game links.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILBRACK_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILBRACK_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILBRACK_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILBRACK_TRIPLE}-windres)
# Checks that CMake compiles while it configures see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILBRACK_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${QUILBRACK_TRIPLE} ${QUILBRACK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

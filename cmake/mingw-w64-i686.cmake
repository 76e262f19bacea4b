# Cross toolchain for 32-bit Windows with Debian's mingw-w64 (i686-w64-mingw32-*-posix). Its
# test programs need 32-bit Wine (wine32:i386).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VELMORA_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

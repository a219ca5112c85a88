# Libraries that Debian's JUCE expects from the system, for the MinGW cross build.
# juce_graphics always compiles its PNG and JPEG loaders against <png.h> and
# <jpeglib.h>; scripts/build-windows-deps.sh builds both statically into
# TONVALE_WIN_DEPS_PREFIX, and zlib comes from libz-mingw-w64-dev. Static archives
# only, so the module imports nothing but Windows' own DLLs.
set(TONVALE_WIN_DEPS_PREFIX "${CMAKE_SOURCE_DIR}/build/win-deps/prefix"
    CACHE PATH "Where scripts/build-windows-deps.sh installed libpng and libjpeg")

foreach(archive libpng16.a libjpeg.a)
    if(NOT EXISTS "${TONVALE_WIN_DEPS_PREFIX}/lib/${archive}")
        message(FATAL_ERROR "${TONVALE_WIN_DEPS_PREFIX}/lib/${archive} is missing: "
            "run scripts/build-windows-deps.sh first (scripts/build-windows.sh does)")
    endif()
endforeach()

find_library(TONVALE_MINGW_ZLIB NAMES libz.a REQUIRED)

add_library(tonvale_mingw_image_libs INTERFACE)
target_include_directories(tonvale_mingw_image_libs SYSTEM INTERFACE "${TONVALE_WIN_DEPS_PREFIX}/include")
target_link_libraries(tonvale_mingw_image_libs INTERFACE
    "${TONVALE_WIN_DEPS_PREFIX}/lib/libpng16.a"
    "${TONVALE_WIN_DEPS_PREFIX}/lib/libjpeg.a"
    "${TONVALE_MINGW_ZLIB}")

# The Windows build, cross-compiled with cmake/toolchains/x86_64-w64-mingw32.cmake against
# the libraries of scripts/cross-build-windows-libraries.sh: base, the platform layer
# (src/platform/windows), the support core with text, URL, URL Pattern, glob, SemVer,
# codecs and time, the updater's signature check and installer hand-over, the Windows
# message dialog, the program's Windows resources, and their tests, run under Wine.
#
# Not built: the updater's settings, check and download (libcurl, which would need
# Schannel), the window shell's core and its WebView2 backend (no WebView2 runtime runs
# here), and the program itself.

enable_language(RC)

# Windows 10 and later; only the UTF-16 ("W") forms of the system calls.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)

find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Brotli's static libraries, under the names the Linux build's pkg-config gives them (its
# own pkg-config files name the DLL import libraries).
add_library(PkgConfig::BROTLICOMMON STATIC IMPORTED)
set_target_properties(PkgConfig::BROTLICOMMON PROPERTIES
  IMPORTED_LOCATION ${MIRELUNE_WINDOWS_LIBS}/lib/libbrotlicommon-static.a
  INTERFACE_INCLUDE_DIRECTORIES ${MIRELUNE_WINDOWS_LIBS}/include)
foreach(part DEC ENC)
  string(TOLOWER ${part} name)
  add_library(PkgConfig::BROTLI${part} STATIC IMPORTED)
  set_target_properties(PkgConfig::BROTLI${part} PROPERTIES
    IMPORTED_LOCATION ${MIRELUNE_WINDOWS_LIBS}/lib/libbrotli${name}-static.a
    INTERFACE_LINK_LIBRARIES PkgConfig::BROTLICOMMON)
endforeach()
# ICU's common library, static, with the data it needs linked in (cmake/icu-common).
add_library(ICU::uc STATIC IMPORTED)
set_target_properties(ICU::uc PROPERTIES
  IMPORTED_LOCATION ${MIRELUNE_WINDOWS_LIBS}/lib/libicuuc.a
  INTERFACE_INCLUDE_DIRECTORIES ${MIRELUNE_WINDOWS_LIBS}/include
  INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)
# The static PCRE2: declarations without dllimport.
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET GLOBAL libpcre2-8)
set_property(TARGET PkgConfig::PCRE2 APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS PCRE2_STATIC)
# The static libzip: declarations without dllimport, and its private dependencies.
set_property(TARGET PkgConfig::LIBZIP APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ZIP_STATIC)
set_property(TARGET PkgConfig::LIBZIP APPEND PROPERTY INTERFACE_LINK_LIBRARIES z advapi32)

add_subdirectory(src/base)
add_subdirectory(src/platform)
add_subdirectory(src/support)
add_subdirectory(src/updater)
add_subdirectory(src/lumen/win32)
add_subdirectory(src/app/windows)

if(MIRELUNE_BUILD_TESTS)
  # Windows programs run through Wine in a prefix of this build tree's own.
  set(MIRELUNE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/run-in-wine.sh ${MIRELUNE_WINE_PREFIX})
  enable_testing()
  add_subdirectory(tests)
endif()

# Outside libraries that the two libraries link, all from Debian packages listed in
# deps/debian-packages.txt. The installed package runs this same file for its users
# (TaveloConfig.cmake), so a library found here is found for them too: through
# tavelo_find_package and tavelo_find_module it also reaches the pkg-config file's Requires.
# GoogleTest and Google Benchmark, needed by the tests only, are found in CMakeLists.txt.
find_package(PkgConfig REQUIRED)
include(CMakeFindDependencyMacro)
set(TAVELO_PKG_CONFIG_REQUIRES)

# tavelo_find_package(NAME [PKG_CONFIG MODULE]): find_package for the build, find_dependency
# for the installed package's users.
macro(tavelo_find_package name)
  cmake_parse_arguments(_tavelo "" "PKG_CONFIG" "" ${ARGN})
  if(TAVELO_FINDING_DEPENDENCIES)
    find_dependency(${name})
  else()
    find_package(${name} REQUIRED)
  endif()
  if(_tavelo_PKG_CONFIG)
    list(APPEND TAVELO_PKG_CONFIG_REQUIRES ${_tavelo_PKG_CONFIG})
  endif()
endmacro()

# tavelo_find_module(PREFIX MODULE): the pkg-config MODULE as the target PkgConfig::PREFIX.
macro(tavelo_find_module prefix module)
  if(TAVELO_FINDING_DEPENDENCIES)
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
    if(NOT ${prefix}_FOUND)
      set(Tavelo_NOT_FOUND_MESSAGE "Tavelo needs the pkg-config module ${module}")
      set(Tavelo_FOUND FALSE)
      return()
    endif()
  else()
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  endif()
  list(APPEND TAVELO_PKG_CONFIG_REQUIRES ${module})
endmacro()

tavelo_find_package(Threads)
tavelo_find_package(simdjson PKG_CONFIG simdjson)
tavelo_find_module(CAIRO cairo)
tavelo_find_module(PNG libpng)
tavelo_find_package(JPEG PKG_CONFIG libjpeg)
tavelo_find_module(ICU "icu-uc;icu-i18n")
tavelo_find_module(FONTCONFIG fontconfig)
tavelo_find_module(LIBZIP libzip)
tavelo_find_module(CURL libcurl)
tavelo_find_module(FREETYPE freetype2)
tavelo_find_module(HARFBUZZ harfbuzz)

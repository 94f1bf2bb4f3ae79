# Sources are found by globbing so that adding a file to a subsystem folder needs no edit here;
# CONFIGURE_DEPENDS re-runs the glob on every build.

# Users of the libraries see only platform/ and tavelo/ on their include path, under the names
# the sources use ("tavelo/core/Foo.hpp"): in the build tree through links to the two folders,
# once installed in the include tree below.
set(TAVELO_BUILD_INCLUDEDIR "${PROJECT_BINARY_DIR}/include")
set(TAVELO_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/tavelo")
# Headers reached through the links name themselves like the sources do.
add_compile_options("-fmacro-prefix-map=${TAVELO_BUILD_INCLUDEDIR}/=")

# tavelo_library(NAME DIR): a library of every .cpp below DIR (an interface library while the
# folder has no sources yet), with DIR on the include path as its folder name.
function(tavelo_library name dir)
  get_filename_component(folder "${dir}" NAME)
  file(MAKE_DIRECTORY "${TAVELO_BUILD_INCLUDEDIR}")
  file(CREATE_LINK "${dir}" "${TAVELO_BUILD_INCLUDEDIR}/${folder}" SYMBOLIC)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope}
    "$<BUILD_INTERFACE:${TAVELO_BUILD_INCLUDEDIR}>" "$<INSTALL_INTERFACE:${TAVELO_INSTALL_INCLUDEDIR}>")
  target_compile_features(${name} ${scope} cxx_std_20)
  set(TAVELO_LINK_SCOPE ${scope} PARENT_SCOPE)
endfunction()

# tavelo_source_dirs(OUT DIR): the folders below DIR that hold .cpp files directly.
function(tavelo_source_dirs out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(dirs)
  foreach(source IN LISTS sources)
    get_filename_component(folder "${source}" DIRECTORY)
    list(APPEND dirs "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(SORT dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Sources are found by globbing so that adding a file to a subsystem folder needs no edit here;
# CONFIGURE_DEPENDS re-runs the glob on every build.

# tavelo_library(NAME DIR): a library of every .cpp below DIR (an interface library while the
# folder has no sources yet), with the repository root on the include path.
function(tavelo_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    set(scope INTERFACE)
  endif()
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

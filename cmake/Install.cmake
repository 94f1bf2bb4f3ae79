# Installs the two libraries with their headers, the `tavelo` command, the CMake package
# (find_package(Tavelo) gives Tavelo::tavelo) and the pkg-config file "tavelo".
include(CMakePackageConfigHelpers)
set(TAVELO_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Tavelo")

install(TARGETS tavelo tavelo_platform EXPORT TaveloTargets)
# The C interface's header (tavelo/ui/CompatibleAPI.h) goes with the C++ headers.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/platform" "${PROJECT_SOURCE_DIR}/tavelo"
  DESTINATION "${TAVELO_INSTALL_INCLUDEDIR}" FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h")
install(TARGETS tavelo_tool)

install(EXPORT TaveloTargets NAMESPACE Tavelo:: DESTINATION "${TAVELO_INSTALL_CMAKEDIR}")
configure_package_config_file(cmake/TaveloConfig.cmake.in "${PROJECT_BINARY_DIR}/TaveloConfig.cmake"
  INSTALL_DESTINATION "${TAVELO_INSTALL_CMAKEDIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/TaveloConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/TaveloConfig.cmake" "${PROJECT_BINARY_DIR}/TaveloConfigVersion.cmake"
  DESTINATION "${TAVELO_INSTALL_CMAKEDIR}")
install(FILES cmake/Dependencies.cmake DESTINATION "${TAVELO_INSTALL_CMAKEDIR}" RENAME TaveloDependencies.cmake)

# The prefix is found from the file's own place, so that the tree can be installed anywhere.
file(RELATIVE_PATH TAVELO_PC_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" TAVELO_PC_PREFIX "\${pcfiledir}/${TAVELO_PC_PREFIX}")
list(JOIN TAVELO_PKG_CONFIG_REQUIRES " " TAVELO_PC_REQUIRES)
configure_file(cmake/tavelo.pc.in "${PROJECT_BINARY_DIR}/tavelo.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/tavelo.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

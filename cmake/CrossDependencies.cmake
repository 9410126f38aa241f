# A cross build cannot use the host's installed packages as they are: their
# targets point into /usr/include and /usr/lib, which hold the host's system
# headers and libraries. These functions take what is portable from the host.

# nlohmann_json is header-only: the cross build sees its headers through a
# folder that holds nothing else.
function(kestrova_host_json)
  find_path(HOST_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(staged ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${staged})
  file(CREATE_LINK ${HOST_NLOHMANN_JSON_INCLUDE}/nlohmann ${staged}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staged})
endfunction()

# GoogleTest is built for the target from Debian's source package.
function(kestrova_googletest_from_source)
  set(source /usr/src/googletest)
  if(NOT EXISTS ${source}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${source} (Debian package googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  # Its own build defines GTest::gtest and GTest::gtest_main, as the installed package does.
  add_subdirectory(${source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endfunction()

# libqrencode (LGPL 2.1 or later), which makes the QR code that wireless
# debugging's pairing starts from. Linux links Debian's own library
# (libqrencode-dev); the cross build compiles the same release from Debian's
# source package, its upstream tarball fetched once through apt from the
# system's Debian mirror (cmake/debian-source) into KESTROVA_DOWNLOAD_CACHE
# and checked against its pinned SHA-256 every time before it is used.
#
#   kestrova_qrencode()
#
# defines the target kestrova::qrencode; in the cross build also
# KESTROVA_QRENCODE_LICENSE, the library's license, and the name the
# package gives it (KESTROVA_QRENCODE_LICENSE_NAME).
include_guard(GLOBAL)
include(PlatformTools)  # KESTROVA_DOWNLOAD_CACHE

set(KESTROVA_QRENCODE_SOURCE_PACKAGE qrencode)
set(KESTROVA_QRENCODE_DEBIAN_VERSION 4.1.1-1)
set(KESTROVA_QRENCODE_VERSION 4.1.1)
set(KESTROVA_QRENCODE_TARBALL qrencode_${KESTROVA_QRENCODE_VERSION}.orig.tar.bz2)
# As the package's .dsc (Checksums-Sha256) gives it.
set(KESTROVA_QRENCODE_SHA256 e455d9732f8041cf5b9c388e345a641fd15707860f928e94507b1961256a6923)

function(kestrova_qrencode_tarball out)
  set(tarball ${KESTROVA_DOWNLOAD_CACHE}/${KESTROVA_QRENCODE_TARBALL})
  if(NOT EXISTS ${tarball})
    message(STATUS "Fetching ${KESTROVA_QRENCODE_TARBALL} from Debian's source package "
                   "${KESTROVA_QRENCODE_SOURCE_PACKAGE} ${KESTROVA_QRENCODE_DEBIAN_VERSION}")
    file(MAKE_DIRECTORY ${KESTROVA_DOWNLOAD_CACHE})
    string(RANDOM LENGTH 8 token)
    set(fetching ${tarball}.fetching-${token})
    execute_process(COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian-source ${KESTROVA_QRENCODE_SOURCE_PACKAGE}
                            ${KESTROVA_QRENCODE_DEBIAN_VERSION} ${KESTROVA_QRENCODE_TARBALL}
                            ${KESTROVA_QRENCODE_SHA256} ${fetching}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT status EQUAL 0 OR NOT EXISTS ${fetching})
      file(REMOVE ${fetching})
      message(FATAL_ERROR "Fetching ${KESTROVA_QRENCODE_TARBALL} through apt failed (${status}):\n${errors}")
    endif()
    # Moved into place whole, so that the cache never holds a part of it.
    file(RENAME ${fetching} ${tarball})
  endif()
  file(SHA256 ${tarball} actual)
  if(NOT actual STREQUAL KESTROVA_QRENCODE_SHA256)
    file(RENAME ${tarball} ${tarball}.rejected)
    message(FATAL_ERROR "${KESTROVA_QRENCODE_TARBALL} does not match its pinned SHA-256, so none of it is used.\n"
                        "  expected ${KESTROVA_QRENCODE_SHA256}\n  got      ${actual}\n"
                        "It is kept as ${tarball}.rejected; the next configure fetches it again.")
  endif()
  set(${out} ${tarball} PARENT_SCOPE)
endfunction()

function(kestrova_qrencode)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET GLOBAL libqrencode)
    add_library(kestrova::qrencode ALIAS PkgConfig::QRENCODE)
    return()
  endif()
  kestrova_qrencode_tarball(tarball)
  set(extracted ${CMAKE_BINARY_DIR}/qrencode)
  set(source ${extracted}/qrencode-${KESTROVA_QRENCODE_VERSION})
  if(NOT EXISTS ${source}/qrencode.h)
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${extracted})
  endif()
  # The library alone, as its own build compiles it for a static release;
  # its tools and tests need libpng and SDL.
  set(names bitstream mask mmask mqrspec qrencode qrinput qrspec rsecc split)
  list(TRANSFORM names PREPEND ${source}/)
  list(TRANSFORM names APPEND .c)
  add_library(kestrova_qrencode STATIC ${names})
  string(REPLACE "." ";" parts ${KESTROVA_QRENCODE_VERSION})
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 micro)
  target_compile_definitions(kestrova_qrencode PRIVATE MAJOR_VERSION=${major} MINOR_VERSION=${minor}
                             MICRO_VERSION=${micro} VERSION="${KESTROVA_QRENCODE_VERSION}"
                             STATIC_IN_RELEASE=static HAVE_STRDUP=1)
  target_include_directories(kestrova_qrencode SYSTEM INTERFACE ${source})
  add_library(kestrova::qrencode ALIAS kestrova_qrencode)
  set(KESTROVA_QRENCODE_LICENSE ${source}/COPYING PARENT_SCOPE)
  set(KESTROVA_QRENCODE_LICENSE_NAME libqrencode-COPYING.txt PARENT_SCOPE)
endfunction()

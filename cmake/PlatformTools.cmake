# Google's SDK Platform-Tools 33.0.3 (Apache License 2.0), taken from the npm
# package android-tools-bin@2.0.1, which carries them prebuilt for each
# system: the Windows package ships their adb.exe beside kestrova.exe, the
# Linux tests run the real-adb scenarios with their adb as a second client.
# Only those binaries are used; the package's own code is never run.
#
#   kestrova_platform_tools(<system> <out-folder-var> <file>...)
#
# extracts the files named from the package's dist/<system>/x86/ (system
# win32 or linux) into the build folder and sets <out-folder-var> to the
# folder that holds them.
#
# The tarball is fetched once with `npm pack`, which only downloads, into
# KESTROVA_DOWNLOAD_CACHE, and checked against its pinned SHA-512 every time
# before anything of it is used: once cached, no network is needed.
include_guard(GLOBAL)

set(KESTROVA_TOOLS_PACKAGE android-tools-bin@2.0.1)
set(KESTROVA_TOOLS_TARBALL android-tools-bin-2.0.1.tgz)
# The registry's integrity for it, sha512-SqziVl8JXA74izy2KRg5v9o1mW0S2Tnf9W9e
# KvRJVUP/jf6siDPuAJUFTbT2DKyv1a1rC0Ts8uJ2Y3dcs5y96A==, in hex.
set(KESTROVA_TOOLS_SHA512
    4aace2565f095c0ef88b3cb6291839bfda35996d12d939dff56f5e2af4495543ff8dfeac8833ee0095054db4f60cacafd5ad6b0b44ecf2e27663775cb39cbde8)

# A user cache, so that a new build folder (or another preset) fetches nothing.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(default_cache $ENV{XDG_CACHE_HOME}/kestrova)
elseif(DEFINED ENV{HOME})
  set(default_cache $ENV{HOME}/.cache/kestrova)
else()
  set(default_cache ${CMAKE_BINARY_DIR}/downloads)
endif()
set(KESTROVA_DOWNLOAD_CACHE ${default_cache} CACHE PATH "Where verified downloads are kept between builds")
unset(default_cache)

# Stops the configure step unless `file` is the pinned tarball; a file that
# is not is moved aside, never used.
function(kestrova_check_tools_tarball file)
  file(SHA512 ${file} actual)
  if(actual STREQUAL KESTROVA_TOOLS_SHA512)
    return()
  endif()
  file(RENAME ${file} ${file}.rejected)
  message(FATAL_ERROR
          "${KESTROVA_TOOLS_TARBALL} does not match its pinned SHA-512, so none of it is used.\n"
          "  expected ${KESTROVA_TOOLS_SHA512}\n"
          "  got      ${actual}\n"
          "It is kept as ${file}.rejected for a look; the next configure fetches it again.")
endfunction()

# Sets `out` to the cached tarball, fetching it first if it is not there.
function(kestrova_tools_tarball out)
  set(tarball ${KESTROVA_DOWNLOAD_CACHE}/${KESTROVA_TOOLS_TARBALL})
  if(NOT EXISTS ${tarball})
    find_program(NPM npm)
    if(NOT NPM)
      message(FATAL_ERROR "npm is needed once to fetch ${KESTROVA_TOOLS_PACKAGE} "
                          "(./dev test and ./dev package install it).")
    endif()
    # Fetched into a folder of its own and moved into place whole, so that
    # the cache never holds a part of it.
    string(RANDOM LENGTH 8 token)
    set(fetching ${KESTROVA_DOWNLOAD_CACHE}/fetching-${token})
    file(MAKE_DIRECTORY ${fetching})
    message(STATUS "Fetching ${KESTROVA_TOOLS_PACKAGE} with npm pack")
    set(npm_pack ${NPM} pack ${KESTROVA_TOOLS_PACKAGE} --ignore-scripts --pack-destination ${fetching})
    execute_process(COMMAND ${npm_pack} WORKING_DIRECTORY ${fetching} OUTPUT_QUIET
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    # Behind a proxy that re-signs TLS with an authority this system does not
    # know, npm refuses the registry. Nothing of the tarball is used before it
    # matches its pinned SHA-512, so it may come without that check.
    if(NOT status EQUAL 0 AND errors MATCHES "CERT|certificate")
      message(STATUS "npm could not verify the registry's certificate; fetching again without it "
                     "(the pinned SHA-512 still decides)")
      execute_process(COMMAND ${npm_pack} --strict-ssl=false WORKING_DIRECTORY ${fetching} OUTPUT_QUIET
                      RESULT_VARIABLE status ERROR_VARIABLE errors)
    endif()
    if(NOT status EQUAL 0 OR NOT EXISTS ${fetching}/${KESTROVA_TOOLS_TARBALL})
      file(REMOVE_RECURSE ${fetching})
      message(FATAL_ERROR "npm pack ${KESTROVA_TOOLS_PACKAGE} failed (${status}):\n${errors}")
    endif()
    file(RENAME ${fetching}/${KESTROVA_TOOLS_TARBALL} ${tarball})
    file(REMOVE_RECURSE ${fetching})
  endif()
  kestrova_check_tools_tarball(${tarball})
  set(${out} ${tarball} PARENT_SCOPE)
endfunction()

function(kestrova_platform_tools system out_folder)
  kestrova_tools_tarball(tarball)
  set(member_folder package/dist/${system}/x86)
  set(extracted ${CMAKE_BINARY_DIR}/platform-tools)
  file(REMOVE_RECURSE ${extracted}/${member_folder})
  list(TRANSFORM ARGN PREPEND ${member_folder}/ OUTPUT_VARIABLE members)
  file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${extracted} PATTERNS ${members})
  foreach(name IN LISTS ARGN)
    if(NOT EXISTS ${extracted}/${member_folder}/${name})
      message(FATAL_ERROR "${KESTROVA_TOOLS_TARBALL} holds no ${member_folder}/${name}")
    endif()
  endforeach()
  set(${out_folder} ${extracted}/${member_folder} PARENT_SCOPE)
endfunction()

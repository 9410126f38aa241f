cmake_minimum_required(VERSION 3.25)
# Fails unless a Windows program imports only DLLs that come with Windows
# itself, so that it runs where nothing else is installed.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<program.exe> -P CheckImports.cmake

set(SYSTEM_DLLS advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll winmm.dll ws2_32.dll iphlpapi.dll bcrypt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DLL Name: [^\n]+" entries "${dump}")
if(NOT entries)
  message(FATAL_ERROR "No imports found in ${PROGRAM}")
endif()

set(imports)
set(foreign)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${entry}")
  string(TOLOWER "${dll}" dll)
  list(APPEND imports ${dll})
  if(NOT dll IN_LIST SYSTEM_DLLS)
    list(APPEND foreign ${dll})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${PROGRAM} needs DLLs that Windows does not have: ${foreign}")
endif()
message(STATUS "Imports: ${imports}")

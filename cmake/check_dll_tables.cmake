# Checks the import and export tables of a Windows DLL:
#   cmake -DOBJDUMP=<objdump> -DDLL=<file> -P check_dll_tables.cmake
# The DLL must be self-contained: it may import only from the system's own
# DLLs (no libstdc++, libgcc or winpthread DLL beside it), and it must export
# GetFirstResourceStringLibrary and nothing else.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed: ${result}")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "no import table in ${DLL}")
endif()
set(foreign "")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  string(TOUPPER "${name}" upper)
  if(NOT upper MATCHES "^(KERNEL32|USER32|MSVCRT|UCRTBASE|API-MS-WIN-[A-Z0-9-]+)\\.DLL$")
    list(APPEND foreign "${name}")
  endif()
  message(STATUS "imports ${name}")
endforeach()
if(foreign)
  message(FATAL_ERROR "${DLL} imports from DLLs that are not the system's: ${foreign}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[\r\n]+(([ \t]+\\[[ 0-9]+\\] [^\r\n]+[\r\n]*)*)" table "${dump}")
string(REGEX MATCHALL "\\] [^\r\n]+" exports "${CMAKE_MATCH_1}")
list(TRANSFORM exports REPLACE "^\\] " "")
if(NOT exports STREQUAL "GetFirstResourceStringLibrary")
  message(FATAL_ERROR "${DLL} exports \"${exports}\", not GetFirstResourceStringLibrary alone")
endif()
message(STATUS "exports ${exports}; the DLL is self-contained")

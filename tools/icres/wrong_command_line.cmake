# icres with a wrong command line: exit status 2, nothing on standard output,
# the usage on standard error.
execute_process(COMMAND ${EMULATOR} ${ICRES} show res
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "exit status ${status}, expected 2")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "standard output not empty: ${out}")
endif()
if(NOT err MATCHES "^usage: icres")
  message(FATAL_ERROR "no usage on standard error: ${err}")
endif()

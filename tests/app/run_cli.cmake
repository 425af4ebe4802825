# Runs ferrylogic with ARGS ("|"-separated) and checks its exit status (RC) and that its
# standard output and error together match MATCH.
string(REPLACE "|" ";" args "${ARGS}")
if(DEFINED DATA)
  file(REMOVE_RECURSE ${DATA})
endif()
execute_process(COMMAND ${EXE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT "${rc}" STREQUAL "${RC}")
  message(FATAL_ERROR "ferrylogic ${args}: exit status ${rc}, expected ${RC}\n${all}")
endif()
if(NOT "${all}" MATCHES "${MATCH}")
  message(FATAL_ERROR "ferrylogic ${args}: output does not match \"${MATCH}\":\n${all}")
endif()

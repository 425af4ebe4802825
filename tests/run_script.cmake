# Runs one end-to-end script in a fresh data directory; fails with the script's own message.
# A build without the renderer cannot take the screenshots that some scripts save for people
# to look at (the driver rightly refuses them): it plays such a script with those lines turned
# into comments, so every check of the script still runs and line numbers stay the same.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
set(played ${SCRIPT})
if(NOT RENDERER)
  file(READ ${SCRIPT} text)
  string(REGEX REPLACE "(^|\n)([ \t]*screenshot[ \t][^\n]*)" "\\1# (no renderer in this build) \\2" text "${text}")
  get_filename_component(name ${SCRIPT} NAME)
  set(played ${DATA}.played/${name})
  file(WRITE ${played} "${text}")
endif()
execute_process(COMMAND ${EXE} --data-dir ${DATA} script ${played}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script failed (${rc}):\n${out}${err}")
endif()

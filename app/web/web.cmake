# The browser build of `ferrylogic`: ferrylogic.js and ferrylogic.wasm, started by the page in
# app/web with `--data-dir /data play`. The content comes as a separate package (made by
# ./ferry web), so the page can show its size and progress while it downloads.
set_target_properties(ferrylogic PROPERTIES SUFFIX ".js")
target_link_options(ferrylogic PRIVATE
  # A phone downloads all of it before the first frame: the link runs the optimiser for size
  # over the whole program (its libraries included), drops the function names and the debug
  # checks, and minifies the loader.
  -Oz
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,addRunDependency,removeRunDependency]"
  # The page's prompt and address hand the game their text in memory the game frees.
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  # SDL's audio needs two helpers which the toolchain leaves out by default; their names start
  # with $, so they come from a file rather than through the shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library_funcs.json")

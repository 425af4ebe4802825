# The game's code as the start-up touches it. A page of code that the start runs once stays
# with the process, and so do its neighbours (the system maps a file's pages in groups): with
# the start-up's few thousand functions spread through the whole program, nearly all of its
# 4 MiB was resident at the map. Here:
#   - every function gets a section of its own, and the linker drops those nothing calls;
#   - the C++ runtime is linked in, so only the parts the game uses come along (the shared
#     one is mapped whole and its start-up touches much of it);
#   - the functions the start runs up to the first frame come first, next to each other, in
#     the order listed in cmake/startup_order.txt (tools/startup_order.py writes it from a
#     profile of the start; a name no longer in the program is skipped, so an old list only
#     costs memory, never correctness).
# Only for the desktop build with GCC and the gold linker, and not with the sanitizers, which
# bring their own runtime.
set(FERRY_STARTUP_LAYOUT OFF)
if(NOT EMSCRIPTEN AND NOT FERRY_SANITIZER_FLAGS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(FERRY_GOLD ld.gold)
  if(FERRY_GOLD)
    set(FERRY_STARTUP_LAYOUT ON)
    add_compile_options(-ffunction-sections -fdata-sections)
  endif()
endif()

function(ferry_startup_layout target)
  if(NOT FERRY_STARTUP_LAYOUT)
    return()
  endif()
  set(order ${PROJECT_SOURCE_DIR}/cmake/startup_order.txt)
  # The map says where each function landed; tools/startup_order.py reads it.
  target_link_options(${target} PRIVATE -fuse-ld=gold -Wl,--gc-sections
                      -Wl,-Map=$<TARGET_FILE:${target}>.map -static-libstdc++ -static-libgcc)
  if(EXISTS ${order})
    target_link_options(${target} PRIVATE -Wl,--section-ordering-file=${order})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
  endif()
endfunction()

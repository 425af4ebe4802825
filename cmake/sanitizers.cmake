# FERRY_SANITIZE: "address" (AddressSanitizer + UndefinedBehaviorSanitizer, the whole suite)
# or "thread" (ThreadSanitizer, for the services that run threads). Any report fails the run.
# FERRY_FUZZ (clang): everything instrumented for libFuzzer, with address and undefined-
# behaviour sanitizers; the fuzz targets link the fuzzing engine itself.
set(FERRY_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")
option(FERRY_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(FERRY_FUZZ)
  set(FERRY_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
elseif(FERRY_SANITIZE STREQUAL "address")
  set(FERRY_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(FERRY_SANITIZE STREQUAL "thread")
  set(FERRY_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT FERRY_SANITIZE STREQUAL "")
  message(FATAL_ERROR "FERRY_SANITIZE must be address or thread, not ${FERRY_SANITIZE}")
endif()
if(FERRY_SANITIZER_FLAGS)
  add_compile_options(${FERRY_SANITIZER_FLAGS} -O1 -g)
  add_link_options(${FERRY_SANITIZER_FLAGS})
endif()

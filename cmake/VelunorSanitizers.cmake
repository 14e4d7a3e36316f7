# Sanitizer builds, each in a build tree of its own (README, "Sanitizers" and
# "Fuzzing"). Everything compiled in the tree is instrumented:
# the project's code and the framework modules it compiles.
#
#   address  AddressSanitizer with UndefinedBehaviorSanitizer: the whole suite
#   thread   ThreadSanitizer: the concurrency stress test above all
#   fuzzer   libFuzzer's coverage with AddressSanitizer and UndefinedBehaviorSanitizer
#            (clang only): the fuzzers in tests/fuzz
set(VELUNOR_SANITIZER "" CACHE STRING "Instrument the build: address, thread or fuzzer (empty for none)")
set_property(CACHE VELUNOR_SANITIZER PROPERTY STRINGS "" address thread fuzzer)

set(velunor_undefined_behaviour -fsanitize=undefined -fno-sanitize-recover=undefined)
# Light optimisation and line tables: the instrumented framework builds in a
# reasonable time and reports still name files and lines.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(velunor_instrumented_build -fno-omit-frame-pointer -O1 -gline-tables-only)
else()
    set(velunor_instrumented_build -fno-omit-frame-pointer -O1 -g1)
endif()

if(VELUNOR_SANITIZER STREQUAL "")
    return()
elseif(VELUNOR_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address ${velunor_undefined_behaviour} ${velunor_instrumented_build})
    add_link_options(-fsanitize=address ${velunor_undefined_behaviour})
elseif(VELUNOR_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread ${velunor_instrumented_build})
    add_link_options(-fsanitize=thread)
elseif(VELUNOR_SANITIZER STREQUAL "fuzzer")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzzing build needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    # The fuzzer's driver is linked into the fuzzer alone (tests/fuzz).
    add_compile_options(-fsanitize=fuzzer-no-link,address ${velunor_undefined_behaviour} ${velunor_instrumented_build})
    add_link_options(-fsanitize=address ${velunor_undefined_behaviour})
else()
    message(FATAL_ERROR "VELUNOR_SANITIZER must be address, thread or fuzzer, not '${VELUNOR_SANITIZER}'")
endif()

message(STATUS "Velunor: instrumented with ${VELUNOR_SANITIZER} sanitizers")

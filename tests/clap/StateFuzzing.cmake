# Fuzzing the CLAP module's state path (ClapStateFuzzer.cpp), in the fuzzing build
# tree beside the VST3 module's state fuzzer and from its seeds (tests/fuzz). Included from
# tests/fuzz/CMakeLists.txt when the build makes a CLAP module.
set(clap_tests "${PROJECT_SOURCE_DIR}/tests/clap")

add_executable(velunor_clap_state_fuzzer "${clap_tests}/ClapStateFuzzer.cpp")
target_link_libraries(velunor_clap_state_fuzzer PRIVATE velunor_clap_host velunor_warnings)
# The module is loaded at run time and finds the sanitizer and coverage runtimes here.
target_link_options(velunor_clap_state_fuzzer PRIVATE -fsanitize=fuzzer -rdynamic)
target_compile_definitions(velunor_clap_state_fuzzer PRIVATE "VELUNOR_FUZZ_CLAP_MODULE=\"$<TARGET_FILE:Velunor_CLAP>\"")
add_dependencies(velunor_clap_state_fuzzer Velunor_CLAP)
add_dependencies(velunor_clap_state_fuzzer velunor_fuzz_seed_corpus)
add_dependencies(velunor_fuzzers velunor_clap_state_fuzzer)
# The instrumented module takes the sanitizer and coverage runtimes from the fuzzer
# that loads it, so it links with those symbols still undefined.
target_link_options(Velunor_CLAP PRIVATE -Wl,-z,undefs)

# The processor's checks behind the wrapper are fuzzed at length by fuzz.state; this
# run is for the CLAP wrapper's reading in front of them.
set(VELUNOR_CLAP_FUZZ_SECONDS 10 CACHE STRING "How long the fuzz.clap_state test fuzzes")

set(clap_fuzz_work "${CMAKE_CURRENT_BINARY_DIR}/work/clap_state")
file(MAKE_DIRECTORY "${clap_fuzz_work}/corpus" "${clap_fuzz_work}/findings")
add_test(NAME fuzz.clap_state
    COMMAND velunor_clap_state_fuzzer
        -max_total_time=${VELUNOR_CLAP_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
        "-artifact_prefix=${clap_fuzz_work}/findings/"
        "-dict=${seeds}/state.dict"
        "${clap_fuzz_work}/corpus" "${seeds}/state")

# The compile and link flags of a fuzzing build. The root CMakeLists.txt includes this file
# before it defines any target, so that with VELMORA_BUILD_FUZZERS every target, above all the
# libraries the fuzzers link, is compiled with coverage for libFuzzer and with the address and
# undefined-behaviour sanitizers. Without VELMORA_BUILD_FUZZERS it changes nothing.
#
# Sets in the including scope:
#   VELMORA_FUZZING               ON when the fuzzers are built (the option is on and the
#                                 compiler is clang), OFF otherwise
#   VELMORA_FUZZ_COMPILE_OPTIONS  the compile flags it adds to every target
#   VELMORA_FUZZ_LINK_OPTIONS     the link flags it adds to every executable
#   VELMORA_FUZZ_FLAGS_INCLUDED   ON, so that fuzz/CMakeLists.txt knows it ran in time

option(VELMORA_BUILD_FUZZERS
       "Build the libFuzzer targets in fuzz/ (clang only); instruments every target" OFF)

set(VELMORA_FUZZ_FLAGS_INCLUDED ON)
set(VELMORA_FUZZING OFF)
# Sanitizer findings stop the run (no recovery), so libFuzzer keeps the input that caused them.
set(VELMORA_FUZZ_COMPILE_OPTIONS
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g)
set(VELMORA_FUZZ_LINK_OPTIONS -fsanitize=address,undefined)

if(VELMORA_BUILD_FUZZERS)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(VELMORA_FUZZING ON)
        add_compile_options(${VELMORA_FUZZ_COMPILE_OPTIONS})
        add_link_options(${VELMORA_FUZZ_LINK_OPTIONS})
        # The fuzzers' corpus runs are CTest tests, whether or not the other tests are built.
        enable_testing()
    else()
        message(WARNING "VELMORA_BUILD_FUZZERS needs clang (configure with "
                        "-DCMAKE_CXX_COMPILER=clang++); the compiler is "
                        "${CMAKE_CXX_COMPILER_ID}, so no fuzzer is built")
    endif()
endif()

# Sanitizer and fuzzing builds. Both apply to every target defined after this file is
# included: our own code and JUCE's module sources compile into the same targets, so
# they must be instrumented alike (a half-instrumented container is a source of false
# reports and missed ones).
#
#   -DTONVALE_SANITIZERS=address,undefined   the whole test suite under ASan + UBSan
#   -DTONVALE_SANITIZERS=thread              the thread test under TSan
#   -DTONVALE_FUZZ=ON                        libFuzzer targets (clang), with ASan + UBSan
set(TONVALE_SANITIZERS "" CACHE STRING "Comma-separated -fsanitize= list applied to every target")
option(TONVALE_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)

if(TONVALE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TONVALE_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    if(NOT TONVALE_SANITIZERS)
        set(TONVALE_SANITIZERS "address,undefined" CACHE STRING "" FORCE)
    endif()
    # Coverage feedback for every object; only the fuzz executables link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(TONVALE_SANITIZERS)
    # No recovery: the first report fails the run. Bounds-checked std::array and
    # friends catch an index past a table row inside the processor object, which
    # ASan cannot see (the neighbouring row is valid memory).
    add_compile_options(-fsanitize=${TONVALE_SANITIZERS} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -g -D_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${TONVALE_SANITIZERS})
endif()

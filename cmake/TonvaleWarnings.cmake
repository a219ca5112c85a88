# Warnings apply to our own sources only: JUCE's module sources are compiled into
# the same targets and are not ours to fix. Our code builds with JUCE's recommended
# warning set, and any warning in it fails the build.
option(TONVALE_WARNINGS_AS_ERRORS "Fail the build on a warning in our own sources" ON)

get_target_property(TONVALE_WARNING_FLAGS juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
list(PREPEND TONVALE_WARNING_FLAGS -Wall -Wextra)
list(REMOVE_DUPLICATES TONVALE_WARNING_FLAGS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's name for what clang's -Wmissing-prototypes (in JUCE's clang set) catches:
    # a function with external linkage that no header declares.
    list(APPEND TONVALE_WARNING_FLAGS -Wmissing-declarations)
endif()
if(TONVALE_WARNINGS_AS_ERRORS)
    list(APPEND TONVALE_WARNING_FLAGS -Werror)
endif()

function(tonvale_own_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY Tonvale
        PROPERTIES COMPILE_OPTIONS "${TONVALE_WARNING_FLAGS}")
endfunction()

# JUCE's headers trip GCC warnings (e.g. -Wdangling-pointer in juce_ListenerList.h);
# treating the module folder as a system path keeps the noise out of our builds.
function(tonvale_use_juce_as_system target)
    get_filename_component(juce_modules "${JUCE_MODULES_DIR}" ABSOLUTE)
    target_include_directories(${target} SYSTEM PRIVATE "${juce_modules}")
endfunction()

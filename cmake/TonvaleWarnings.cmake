# Warnings apply to our own sources only: JUCE's module sources are compiled into
# the same targets and are not ours to fix.
set(TONVALE_WARNING_FLAGS -Wall -Wextra)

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

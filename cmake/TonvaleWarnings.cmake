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

# The Release link of GCC builds is link-time optimised (JUCE's recommended flags give a
# plain -flto): it compiles JUCE's module sources again along with ours, and there JUCE's
# headers are no longer told apart as system headers. -flto=auto spreads that work over
# the machine's cores (a plain -flto runs it serially and warns so); the VST3 SDK bundled
# with JUCE (base/source/fstring.cpp) trips -Wstringop-overflow, kept out like at compile time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT MINGW)
    add_link_options($<$<CONFIG:Release>:-flto=auto> $<$<CONFIG:Release>:-Wno-stringop-overflow>)
endif()

# juce_graphics.cpp announces with #warning that MinGW builds go without DirectWrite, and
# then turns it off; turning it off up front says the same without the warning.
if(MINGW)
    add_compile_definitions(JUCE_USE_DIRECTWRITE=0)
endif()

# JUCE's Debug builds print "JUCE v7.0.5" when a program starts: every test program
# would say it while CTest lists its tests during the build, and again when it runs.
add_compile_definitions(JUCE_DISABLE_JUCE_VERSION_PRINTING=1)

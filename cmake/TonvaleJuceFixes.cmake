# Corrections to the JUCE the build found, applied to build-tree copies of its sources;
# JUCE itself is never changed and none of its code is kept in this repository.
#
# JUCE 7.0.5's Linux VST3 wrapper (VST3/juce_VST3_Wrapper.cpp, class EventHandler) keeps
# one entry in a std::multiset for every open editor whose frame gave it the host's run
# loop, and reads its X and message events through the first run loop in that set. When
# an editor closes, `hostRunLoops.erase (runLoop)` removes every entry of that run loop,
# not the closing editor's one: with two editors open in one host, closing one leaves
# the other deaf to the mouse and no longer redrawing until some editor opens again.
# Later JUCE versions erase a single entry; the copy compiled here does the same.

set(TONVALE_JUCE_RUN_LOOP_ERASE "hostRunLoops.erase (runLoop);")
# How later JUCE versions write it.
set(TONVALE_JUCE_RUN_LOOP_ERASE_FIXED "hostRunLoops.erase (hostRunLoops.find (runLoop));")
# Kept on one line so that the copy's line numbers match JUCE's.
set(TONVALE_JUCE_RUN_LOOP_ERASE_ONE
    "if (const auto entry = hostRunLoops.find (runLoop); entry != hostRunLoops.end()) hostRunLoops.erase (entry); /* Tonvale: erase only the closing editor's entry */")

# Writes `wrapper` with the run-loop erase corrected to `destination` (only when that
# changes the file, so a new configure run rebuilds nothing) and sets `result_var` to
# "corrected", or to "already-correct" when this JUCE erases a single entry itself (then
# nothing is written). Any other JUCE stops the configure step.
function(tonvale_correct_vst3_run_loop_erase wrapper destination result_var)
    if(NOT EXISTS "${wrapper}")
        message(FATAL_ERROR
            "Tonvale: ${wrapper} does not exist; this JUCE is laid out differently from "
            "7.0.5, so the run-loop correction in cmake/TonvaleJuceFixes.cmake needs review.")
    endif()

    file(READ "${wrapper}" text)

    string(REPLACE "${TONVALE_JUCE_RUN_LOOP_ERASE}" "" without "${text}")
    string(LENGTH "${text}" text_length)
    string(LENGTH "${without}" without_length)
    string(LENGTH "${TONVALE_JUCE_RUN_LOOP_ERASE}" statement_length)
    math(EXPR count "(${text_length} - ${without_length}) / ${statement_length}")

    string(FIND "${text}" "${TONVALE_JUCE_RUN_LOOP_ERASE_FIXED}" fixed_at)
    if(count EQUAL 0 AND NOT fixed_at EQUAL -1)
        set(${result_var} "already-correct" PARENT_SCOPE)
        return()
    endif()

    if(NOT count EQUAL 1)
        message(FATAL_ERROR
            "Tonvale: expected the statement \"${TONVALE_JUCE_RUN_LOOP_ERASE}\" exactly once in "
            "${wrapper}, found it ${count} times. This is not the JUCE 7.0.5 the run-loop "
            "correction in cmake/TonvaleJuceFixes.cmake was written for: check whether this "
            "JUCE's Linux EventHandler still erases every entry of a run loop, and update or "
            "drop the correction.")
    endif()

    # file(READ) drops carriage returns: the copy has plain line endings, which changes
    # nothing for the compiler (lines stay where they were).
    string(REPLACE "${TONVALE_JUCE_RUN_LOOP_ERASE}" "${TONVALE_JUCE_RUN_LOOP_ERASE_ONE}" corrected "${text}")
    file(WRITE "${destination}.new" "${corrected}")
    file(COPY_FILE "${destination}.new" "${destination}" ONLY_IF_DIFFERENT)
    file(REMOVE "${destination}.new")
    set(${result_var} "corrected" PARENT_SCOPE)
endfunction()

# Compiles the corrected copy of the VST3 client unit in place of JUCE's, by swapping the
# source that JUCE's juce_audio_plugin_client_VST3 interface target hands the VST3 target.
function(tonvale_use_corrected_juce_vst3_client)
    get_target_property(client_target juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
    get_target_property(module_parent juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client_dir "${module_parent}/juce_audio_plugin_client")
    set(unit "${client_dir}/juce_audio_plugin_client_VST3.cpp")

    # The copy keeps the module's layout, so that its relative includes resolve as in
    # JUCE: the unit includes "VST3/juce_VST3_Wrapper.cpp", which includes
    # "../utility/...". The module's other folders are links to JUCE's own.
    set(copy_dir "${CMAKE_BINARY_DIR}/juce_corrected/juce_audio_plugin_client")
    file(MAKE_DIRECTORY "${copy_dir}/VST3")
    file(GLOB module_entries LIST_DIRECTORIES true RELATIVE "${client_dir}" "${client_dir}/*")
    foreach(entry IN LISTS module_entries)
        if(IS_DIRECTORY "${client_dir}/${entry}" AND NOT entry STREQUAL "VST3")
            file(CREATE_LINK "${client_dir}/${entry}" "${copy_dir}/${entry}" SYMBOLIC)
        endif()
    endforeach()

    tonvale_correct_vst3_run_loop_erase("${client_dir}/VST3/juce_VST3_Wrapper.cpp"
        "${copy_dir}/VST3/juce_VST3_Wrapper.cpp" result)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${client_dir}/VST3/juce_VST3_Wrapper.cpp")

    if(result STREQUAL "already-correct")
        message(STATUS "Tonvale: this JUCE's VST3 wrapper already erases one run-loop entry; compiling it unchanged")
        return()
    endif()

    configure_file("${unit}" "${copy_dir}/juce_audio_plugin_client_VST3.cpp" COPYONLY)

    get_target_property(sources ${client_target} INTERFACE_SOURCES)
    list(FIND sources "${unit}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "Tonvale: ${client_target} does not compile ${unit}; cmake/TonvaleJuceFixes.cmake needs review.")
    endif()
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${copy_dir}/juce_audio_plugin_client_VST3.cpp")
    set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES "${sources}")

    message(STATUS "Tonvale: compiling JUCE's VST3 client with the single-entry run-loop erase (cmake/TonvaleJuceFixes.cmake)")
endfunction()

# The event handler exists only in the Linux build; other platforms compile JUCE as it is.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_SCRIPT_MODE_FILE)
    option(TONVALE_CORRECT_JUCE
        "Compile the corrected copies of JUCE sources made in cmake/TonvaleJuceFixes.cmake (OFF only to reproduce the faults)" ON)
    if(TONVALE_CORRECT_JUCE)
        tonvale_use_corrected_juce_vst3_client()
    endif()
endif()

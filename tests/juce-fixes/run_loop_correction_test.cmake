# cmake -DFIXES=.../TonvaleJuceFixes.cmake -DWRAPPER=.../juce_VST3_Wrapper.cpp -DWORK=dir -P this
#
# Runs the run-loop correction on JUCE's wrapper as found and on three variants of it: one
# that already erases a single entry (left alone), and two where the statement is missing
# or doubled (the configure step must stop and say why). A run with SOURCE and DESTINATION
# set is one correction in a process of its own, so that a failure can be observed.

include("${FIXES}")

if(DEFINED SOURCE)
    tonvale_correct_vst3_run_loop_erase("${SOURCE}" "${DESTINATION}" result)
    message("result: ${result}")
    return()
endif()

set(failures 0)
macro(fail message)
    message(SEND_ERROR "${case}: ${message}")
    math(EXPR failures "${failures} + 1")
endmacro()

# Runs one correction; sets `rc`, `out` (its messages) and `written` (whether it wrote a file).
function(run_correction name text)
    file(REMOVE_RECURSE "${WORK}/${name}")
    file(MAKE_DIRECTORY "${WORK}/${name}")
    file(WRITE "${WORK}/${name}/juce_VST3_Wrapper.cpp" "${text}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" "-DFIXES=${FIXES}" "-DSOURCE=${WORK}/${name}/juce_VST3_Wrapper.cpp"
            "-DDESTINATION=${WORK}/${name}/corrected.cpp" -P "${CMAKE_CURRENT_LIST_FILE}"
        RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
    string(REGEX REPLACE "[ \n]+" " " messages "${stdout}${stderr}")
    set(rc "${code}" PARENT_SCOPE)
    set(out "${messages}" PARENT_SCOPE)
    if(EXISTS "${WORK}/${name}/corrected.cpp")
        set(written TRUE PARENT_SCOPE)
    else()
        set(written FALSE PARENT_SCOPE)
    endif()
endfunction()

function(count_of needle text result_var)
    string(REPLACE "${needle}" "" without "${text}")
    string(LENGTH "${text}" a)
    string(LENGTH "${without}" b)
    string(LENGTH "${needle}" n)
    math(EXPR count "(${a} - ${b}) / ${n}")
    set(${result_var} ${count} PARENT_SCOPE)
endfunction()

file(READ "${WRAPPER}" juce)
set(all_entries "hostRunLoops.erase (runLoop);")
set(one_entry "hostRunLoops.erase (entry);")

set(case "the JUCE the build found")
run_correction(found "${juce}")
if(NOT rc EQUAL 0)
    fail("failed: ${out}")
endif()
if(NOT out MATCHES "result: corrected")
    fail("did not correct: ${out}")
endif()
if(written)
    file(READ "${WORK}/found/corrected.cpp" corrected)
    count_of("${all_entries}" "${corrected}" left)
    count_of("${one_entry}" "${corrected}" added)
    if(NOT left EQUAL 0)
        fail("the copy still erases every entry (${left} times)")
    endif()
    if(NOT added EQUAL 1)
        fail("the copy erases a single entry ${added} times")
    endif()
    # Everything else is JUCE's, line for line.
    string(REPLACE "${TONVALE_JUCE_RUN_LOOP_ERASE_ONE}" "${all_entries}" restored "${corrected}")
    if(NOT restored STREQUAL juce)
        fail("the copy differs from JUCE's wrapper elsewhere")
    endif()
else()
    fail("no copy was written")
endif()

set(case "a JUCE that already erases a single entry")
string(REPLACE "${all_entries}" "hostRunLoops.erase (hostRunLoops.find (runLoop));" fixed "${juce}")
run_correction(fixed "${fixed}")
if(NOT rc EQUAL 0)
    fail("failed: ${out}")
endif()
if(NOT out MATCHES "result: already-correct")
    fail("was not left alone: ${out}")
endif()
if(written)
    fail("wrote a copy")
endif()

# Wrappers the correction cannot be sure of: the configure step stops and says why.
# Each row: the case, the text that stands in for the statement, how often it is found.
string(REPLACE "${all_entries}" "hostRunLoops.clear();" missing "${juce}")
string(REPLACE "${all_entries}" "${all_entries} ${all_entries}" doubled "${juce}")
foreach(row "missing|without the statement|0" "doubled|with the statement twice|2")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 what)
    list(GET row 2 found)
    set(case "a JUCE ${what}")
    run_correction(${name} "${${name}}")
    if(rc EQUAL 0)
        fail("did not stop the configure step")
    endif()
    if(NOT out MATCHES "exactly once .* found it ${found} times")
        fail("unclear message: ${out}")
    endif()
    if(written)
        fail("wrote a copy")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} checks failed")
endif()
message("all checks passed")

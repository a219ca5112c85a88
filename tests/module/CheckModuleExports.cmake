# Fails unless the module's dynamic symbol table defines exactly the VST3 entry points.
# Any other defined symbol can be bound by the dynamic linker to a same-named symbol of
# another module in the host process (or the other way round).
#
#   cmake -DNM=<nm> -DMODULE=<Tonvale.so> -P CheckModuleExports.cmake

set(expected GetPluginFactory ModuleEntry ModuleExit)

if(NOT NM OR NOT EXISTS "${MODULE}")
    message(FATAL_ERROR "usage: cmake -DNM=<nm> -DMODULE=<Tonvale.so> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE status
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${MODULE}: ${errors}")
endif()

# Lines read "<address> <type> <name>[@@<version>]"; a version script's node would add
# the suffix, which says nothing about the name itself.
string(REPLACE "\n" ";" lines "${listing}")
set(defined)
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^@ ]+)")
        list(APPEND defined "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES defined)
list(SORT defined)

set(extra ${defined})
list(REMOVE_ITEM extra ${expected})
set(missing ${expected})
if(defined)
    list(REMOVE_ITEM missing ${defined})
endif()

if(extra OR missing)
    list(LENGTH extra extra_count)
    execute_process(COMMAND "${NM}" -D --defined-only -C "${MODULE}" OUTPUT_VARIABLE demangled)
    message("nm -D --defined-only -C ${MODULE}:\n${demangled}")
    message(FATAL_ERROR "missing entry points: [${missing}]; ${extra_count} other defined dynamic symbols (listed above)")
endif()

message(STATUS "Only ${expected} defined in ${MODULE}")

# Helpers shared by the scripts in this folder (sourced, not run). They keep the
# output short: tool chatter goes to logs in build/logs, shown when something fails.

logs=build/logs
checkout=$PWD

# Runs a command with its output in build/logs/<name>.log (from any folder); on
# failure prints the log's tail and fails.
run_logged() # name command...
{
    local log="$logs/$1.log"
    shift
    mkdir -p "$checkout/$logs"
    if ! "$@" > "$checkout/$log" 2>&1; then
        echo "failed: $*" >&2
        echo "---- the end of $log:" >&2
        tail -n 40 "$checkout/$log" >&2
        return 1
    fi
}

# Configures build/<tree> from its preset in CMakePresets.json (Ninja, through ccache);
# CMake's progress goes to build/logs/<tree>-configure.log.
configure_tree() # tree extra-cmake-arguments...
{
    local tree=$1
    shift
    run_logged "$tree-configure" cmake --preset "$tree" "$@"
}

# Builds build/<tree> (its preset's targets unless --target says otherwise). On a
# terminal Ninja shows its one-line progress; elsewhere (CI, a log file) only what the
# compiler and linker say.
build_tree() # tree cmake-build-arguments...
{
    local tree=$1
    shift
    if [ -t 1 ]; then
        cmake --build --preset "$tree" "$@"
    else
        cmake --build --preset "$tree" "$@" -- --quiet
    fi
}

# Runs CTest in build/<tree> under a virtual display (the editor and hosted tests put
# real windows on it). Passing tests are left out of the output unless it is a
# terminal (where --progress keeps them on one line); every test's output is in
# build/<tree>/Testing/Temporary/LastTest.log.
run_ctest() # tree ctest-arguments...
{
    local tree=$1
    shift
    local command=(xvfb-run -a -s "-screen 0 1920x1080x24"
                   ctest --output-on-failure --no-tests=error --progress "$@")
    if [ -t 1 ]; then
        (cd "build/$tree" && "${command[@]}")
    else
        local statuses=(0)
        (cd "build/$tree" && "${command[@]}") | grep --line-buffered -v -E \
            '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Test project |^$' \
            || statuses=("${PIPESTATUS[@]}")
        return "${statuses[0]}"
    fi
}

# Elapsed time since a $SECONDS reading, as "2m05s".
elapsed_since() # start-seconds
{
    local s=$((SECONDS - $1))
    printf '%dm%02ds' $((s / 60)) $((s % 60))
}

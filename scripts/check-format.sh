#!/usr/bin/env bash
# Checks that every C++ file of ours is in the house style of .clang-format (Debian's
# clang-format). Prints the files that differ and how to fix them; changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- 'source/*.cpp' 'source/*.h' 'tests/*.cpp' 'tests/*.h')

unformatted=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" > /dev/null 2>&1; then
        unformatted+=("$file")
    fi
done

if [ "${#unformatted[@]}" -ne 0 ]; then
    echo "not in the house style (.clang-format):" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    echo "fix with: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi

echo "${#files[@]} files in the house style ($(clang-format --version | sed 's/ *(.*//'))"

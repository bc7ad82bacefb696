#!/usr/bin/env bash
# Checks that the C++ sources are formatted as the project's .clang-format says. Lists every
# file that is not and exits non-zero; `clang-format -i FILE` fixes one.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The folders whose sources are checked.
folders=(src tests bench)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}")
else
    mapfile -d '' files < <(find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0)
fi

# One clang-format run for every file: it names each file it would change.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" \
    | xargs -0 clang-format --dry-run --Werror 2>&1 \
    | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)

if [ ${#unformatted[@]} -ne 0 ]; then
    echo "Not formatted with clang-format (run clang-format -i on them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "clang-format: ${#files[@]} files formatted"

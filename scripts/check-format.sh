#!/usr/bin/env bash
# Checks C++ files against the repository's .clang-format without changing them.
# usage: scripts/check-format.sh [FILE...]
# With no files it checks every .h and .cpp of the tree (build folders left out).
# Exits non-zero, naming each file and line that clang-format would change.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  cd "$root"
  mapfile -t files < <(find app bench engine game protocol server tests tools \
    \( -name '*.h' -o -name '*.cpp' \) -type f 2>/dev/null | sort)
fi
exec clang-format --dry-run --Werror --style="file:$root/.clang-format" "${files[@]}"

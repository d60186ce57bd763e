#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every tracked source file (C++, CMake, shell, Python) names its licence within its first
# two lines, not counting a shebang. Usage: licencelines.sh SOURCE_FOLDER
set -euo pipefail
cd "$1"
line="SPDX-License-Identifier: GPL-3.0-or-later"
missing=()
while IFS= read -r -d '' file; do
  case "$file" in
    fuzz/corpus/* | fuzz/crashes/*) continue ;; # inputs, not sources
    *.cpp | *.h | *.cmake | CMakeLists.txt | */CMakeLists.txt | *.sh | *.py) ;;
    *) head -n 1 "$file" | grep -Eq '^#!.*(sh|python)' || continue ;; # a script by its shebang
  esac
  head_lines=$(head -n 3 "$file")
  if [[ "$head_lines" == '#!'* ]]; then
    head_lines=$(tail -n +2 <<<"$head_lines")
  else
    head_lines=$(head -n 2 <<<"$head_lines")
  fi
  grep -qF "$line" <<<"$head_lines" || missing+=("$file")
done < <(git ls-files -z)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Without \"$line\" in their first lines:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted as .clang-format asks, as clang-format
# 14 formats it (the version is pinned: another version formats some constructs differently). The
# generated registration sources under engine/data are left out: the generators write them
# as they are, and the build would write them back. Run from anywhere; lists each file that
# differs. To format one file: clang-format-14 -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "check_format: $formatter is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

# The committed files when this is a git tree, else every file under the source folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.inl' '*.cpp' '*.cc')
else
  mapfile -t files < <(find engine game tests tools bench -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' -o -name '*.cc' \) | sort)
fi

checked=()
for file in "${files[@]}"; do
  [[ $file == engine/data/* ]] && continue
  [[ -f $file ]] && checked+=("$file")
done

# Several files per call, a few calls at once; each message names its file first.
status=0
messages=$(printf '%s\0' "${checked[@]}" | xargs -0 -n 40 -P 4 "$formatter" --dry-run -Werror 2>&1 >/dev/null) ||
  status=$?
if ((status == 0)); then
  exit 0
fi
mapfile -t failed < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$messages" |
  sort -u)
if ((${#failed[@]} == 0)); then
  # It failed for another reason (a bad .clang-format, a file it cannot read).
  echo "check_format: $formatter failed:" >&2
  echo "$messages" >&2
  exit 1
fi
echo "check_format: ${#failed[@]} of ${#checked[@]} files are not formatted ($formatter -i FILE):" >&2
printf '  %s\n' "${failed[@]}" >&2
exit 1

#!/usr/bin/env bash
# Formats every C and C++ file of the tree with the repository's .clang-format.
#
#   scripts/format.sh          rewrite the files that differ
#   scripts/format.sh --check  change nothing; list what differs and exit non-zero if anything does
#
# The files are those git tracks (or, outside a git checkout, those of the tree but the build folders).
# A folder with a .clang-format of its own that disables formatting keeps its style.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-fix}"
case "$mode" in
    fix | --check) ;;
    *)
        echo "usage: $0 [--check]" >&2
        exit 2
        ;;
esac
"$root/scripts/setup.sh" clang-format >/dev/null

cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.cc' '*.hpp')
else
    mapfile -t files < <(find . -path './build*' -prune -o -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.cc' -o -name '*.hpp' \) -print | sort)
fi
if [ "$mode" = fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$log"; then
    grep -o '^[^:]*\.\(cpp\|h\|c\|cc\|hpp\):[0-9]*:[0-9]*: error' "$log" | cut -d: -f1 | sort -u |
        sed 's/^/format: differs from .clang-format: /' >&2
    echo "format: scripts/format.sh formats them" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format has them"

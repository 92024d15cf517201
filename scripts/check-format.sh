#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format (.clang-format) makes of it.
# Fix with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."

find . -path './build*' -prune -o -path ./.git -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 clang-format --dry-run -Werror
echo "format: every file as clang-format writes it"

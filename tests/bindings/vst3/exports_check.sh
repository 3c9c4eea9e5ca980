#!/usr/bin/env bash
# The module's dynamic symbol table holds the entry points and nothing else
# of ours. Usage: exports_check.sh MODULE.so NAME...
set -u
so="$1"
shift
if ! command -v nm >/dev/null; then
  echo "SKIP: nm not found"
  exit 77
fi
# Defined dynamic symbols; the C runtime's own markers are not ours.
got=$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' | sort)
want=$(printf '%s\n' "$@" | sort)
echo "exported:"
echo "$got"
if [[ "$got" != "$want" ]]; then
  echo "FAIL: expected exactly:"
  echo "$want"
  exit 1
fi
echo "PASS"

#!/usr/bin/env bash
# The module exports the entry points and nothing else of ours.
# Usage: exports_check.sh MODULE.so NAME...                     (ELF: the
#            dynamic symbol table)
#        exports_check.sh --pe OBJDUMP MODULE NAME...           (Windows: the
#            export table, every name undecorated)
#        exports_check.sh --pe OBJDUMP --stdcall-dllmain MODULE NAME...
#            also: the module's DllMain is the __stdcall one the 32-bit C
#            runtime calls (_DllMain@12), not a cdecl one it never calls.
set -u
pe=""
dllmain=0
if [[ "${1:-}" == --pe ]]; then
  pe="$2"
  shift 2
  if [[ "${1:-}" == --stdcall-dllmain ]]; then
    dllmain=1
    shift
  fi
fi
module="$1"
shift
if [[ -n "$pe" ]]; then
  if ! command -v "$pe" >/dev/null; then
    echo "SKIP: $pe not found"
    exit 77
  fi
  dump=$("$pe" -p "$module") || exit 1
  got=$(awk '/\[Ordinal\/Name Pointer\] Table/ {t = 1; next}
             t && /^[[:space:]]*\[ *[0-9]+\]/ {print $NF; next}
             t {t = 0}' <<<"$dump" | sort)
else
  if ! command -v nm >/dev/null; then
    echo "SKIP: nm not found"
    exit 77
  fi
  # Defined dynamic symbols; the C runtime's own markers are not ours.
  got=$(nm -D --defined-only "$module" | awk '{print $3}' |
        grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' | sort)
fi
want=$(printf '%s\n' "$@" | sort)
echo "exported:"
echo "$got"
if [[ "$got" != "$want" ]]; then
  echo "FAIL: expected exactly:"
  echo "$want"
  exit 1
fi
if ((dllmain)); then
  symbols=$("$pe" -t "$module" | awk '{print $NF}')
  if ! grep -qx '_DllMain@12' <<<"$symbols" || grep -qx '_DllMain' <<<"$symbols"; then
    echo "FAIL: DllMain is not the __stdcall _DllMain@12 alone:"
    grep -i dllmain <<<"$symbols"
    exit 1
  fi
  echo "DllMain: _DllMain@12"
fi
echo "PASS"

#!/usr/bin/env bash
# Interop with a standard .NET runtime (Mono's BinaryFormatter):
#  1. our writer writes one file per record kind; Mono reads each the way we do (canonical dumps);
#  2. Mono writes each object again and its bytes equal ours;
#  3. our reader reads Mono's files the way Mono read ours;
#  4. both read the fixtures alike;
#  5. list capacities and dictionary bucket counts after n Adds are what we write.
# usage: run_interop.sh WRITER_EXE NrbfInterop.cs FIXTURE_DIR WORK_DIR
set -uo pipefail
writer=$1
source=$2
fixtures=$3
work=$4

fail() {
    echo "FAIL: $*"
    exit 1
}

# The first difference of two dumps, with some context (lines can be long).
show_difference() {
    local at
    at=$(cmp "$1" "$2" | sed -n 's/.* byte \([0-9]*\),.*/\1/p')
    [ -n "$at" ] || return 0
    local from=$((at > 300 ? at - 300 : 1))
    echo "--- $1 from byte $from:"
    tail -c +"$from" "$1" | head -c 600
    echo
    echo "--- $2 from byte $from:"
    tail -c +"$from" "$2" | head -c 600
    echo
}

same_dumps() {
    cmp -s "$1" "$2" && return 0
    show_difference "$1" "$2"
    return 1
}

for tool in mcs mono; do
    command -v "$tool" >/dev/null || fail "'$tool' not found: this test needs Mono (Debian packages mono-runtime and mono-mcs)"
done

rm -rf "$work"
mkdir -p "$work/ours" "$work/mono" || fail "cannot create $work"
exe="$work/GameRecords.exe"
mcs -nologo -warnaserror -out:"$exe" "$source" >"$work/mcs.log" 2>&1 || { cat "$work/mcs.log"; fail "mcs could not compile $source"; }

"$writer" write "$work/ours" || fail "our writer failed"
ours=("$work"/ours/*.bytes)

"$writer" dump "${ours[@]}" >"$work/ours_read_by_us.txt" || fail "our reader failed on our files"
mono "$exe" dump "${ours[@]}" >"$work/ours_read_by_mono.txt" || fail "mono dump failed"
same_dumps "$work/ours_read_by_us.txt" "$work/ours_read_by_mono.txt" ||
    fail "Mono reads our files differently from what we wrote"

mono "$exe" rewrite "$work/ours" "$work/mono" || fail "Mono could not write the objects again"
for file in "${ours[@]}"; do
    name=$(basename "$file")
    cmp "$file" "$work/mono/$name" || fail "Mono's writer lays out $name differently from ours"
done

"$writer" dump "$work"/mono/*.bytes >"$work/mono_read_by_us.txt" || fail "our reader failed on Mono's files"
same_dumps "$work/ours_read_by_mono.txt" "$work/mono_read_by_us.txt" ||
    fail "we read Mono's files differently from how Mono read ours"

good=()
for file in "$fixtures"/*.bytes; do
    case $(basename "$file") in bad_*) ;; *) good+=("$file") ;; esac
done
"$writer" dump "${good[@]}" >"$work/fixtures_read_by_us.txt" || fail "our reader failed on the fixtures"
mono "$exe" dump "${good[@]}" >"$work/fixtures_read_by_mono.txt" || fail "mono dump of the fixtures failed"
same_dumps "$work/fixtures_read_by_mono.txt" "$work/fixtures_read_by_us.txt" ||
    fail "we read the fixtures differently from Mono"

"$writer" layouts >"$work/layouts_ours.txt" || fail "layouts failed"
mono "$exe" layouts >"$work/layouts_mono.txt" || fail "mono layouts failed"
diff -u "$work/layouts_mono.txt" "$work/layouts_ours.txt" || fail "list or dictionary layouts differ from the runtime's"

if grep -q "^ERROR" "$work/ours_read_by_mono.txt" "$work/fixtures_read_by_mono.txt"; then
    grep "^ERROR" "$work/ours_read_by_mono.txt" "$work/fixtures_read_by_mono.txt"
    fail "a file did not decode"
fi
echo "PASS: ${#ours[@]} files of ours and ${#good[@]} fixtures read and written alike by Mono"

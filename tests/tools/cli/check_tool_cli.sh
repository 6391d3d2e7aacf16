#!/usr/bin/env bash
# Every command-line tool answers --help (exit 0, a usage text) and refuses an unknown flag (exit 2,
# a message on stderr) without touching the disk.
# usage: check_tool_cli.sh WORK_DIR TOOL...
set -uo pipefail
work=$1
shift
rm -rf "$work"
mkdir -p "$work" && cd "$work" || exit 1
bad=0
for tool in "$@"; do
    name=$(basename "$tool")
    out=$("$tool" --help 2>&1)
    rc=$?
    if [ "$rc" -ne 0 ] || ! grep -qi "usage" <<<"$out"; then
        echo "FAIL: $name --help exits $rc or prints no usage: $out"
        bad=1
    fi
    err=$("$tool" --no-such-flag 2>&1 >/dev/null)
    rc=$?
    if [ "$rc" -ne 2 ] || [ -z "$err" ]; then
        echo "FAIL: $name --no-such-flag exits $rc (wanted 2) with \"$err\""
        bad=1
    fi
    if [ -n "$(ls -A)" ]; then
        echo "FAIL: $name wrote files for --help or a bad flag: $(ls -A)"
        bad=1
        rm -rf ./* ./.[!.]*
    fi
done
[ "$bad" -eq 0 ] && echo "every tool answers --help and refuses an unknown flag"
exit "$bad"

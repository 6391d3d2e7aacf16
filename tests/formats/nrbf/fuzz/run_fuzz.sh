#!/usr/bin/env bash
# Fuzzes the reader's libFuzzer target over the fixtures plus the committed corpus for a fixed number
# of inputs; the target maps what decodes into the game's level and save records (FuzzReader.cpp). The
# build tree builds the target (FUZZ_BINARY); without it the script builds it with clang itself. A
# crash input lands in WORK/; fix the fault and add the input to tests/formats/nrbf/fuzz/corpus/ so it
# is replayed on every run.
# usage: run_fuzz.sh SOURCE_ROOT FIXTURE_DIR WORK_DIR [INPUTS] [FUZZ_BINARY]
set -uo pipefail
root=$1
fixtures=$2
work=$3
inputs=${4:-100000}
binary=${5:-}

fail() {
    echo "FAIL: $*"
    exit 1
}

rm -rf "$work"
mkdir -p "$work/corpus" "$work/obj" || fail "cannot create $work"
if [ -n "$binary" ]; then
    [ -x "$binary" ] || fail "$binary was not built"
    ln -s "$binary" "$work/nrbf_fuzz" || fail "cannot link $binary into $work"
else
    command -v clang++ >/dev/null || fail "clang++ not found: the fuzz run needs clang with libFuzzer (clang, libclang-rt-dev)"

    # The reader and its dump, and what the target maps decoded graphs into: the game's level records with
    # their check and JSON form, and the save records (those whose constructors or members need code).
    sources=("$root"/formats/nrbf/*.cpp "$root/tools/nrbf/JsonDump.cpp"
             "$root/puzzle/board/LevelFile.cpp" "$root/puzzle/board/StageDataJson.cpp"
             "$root"/persistence/{LeaderboardCache,LocalTime,RankRecord,RankRecordList}.cpp
             "$root/tests/formats/nrbf/fuzz/FuzzReader.cpp")
    flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")
    # Four compiles at a time: the machine is shared.
    export work
    printf '%s\0' "${sources[@]}" |
        xargs -0 -P 4 -I{} sh -c 'clang++ "$@" -c "{}" -o "$work/obj/$(basename "{}" .cpp).o"' sh "${flags[@]}" 2>>"$work/build.log" ||
        { cat "$work/build.log"; fail "the fuzz target did not compile"; }
    clang++ "${flags[@]}" "$work"/obj/*.o -o "$work/nrbf_fuzz" 2>>"$work/build.log" || { cat "$work/build.log"; fail "the fuzz target did not link"; }
fi

cp "$fixtures"/*.bytes "$work/corpus/"
cp "$root"/tests/formats/nrbf/fuzz/corpus/* "$work/corpus/" 2>/dev/null

# Replay every committed input first, then fuzz.
"$work/nrbf_fuzz" -runs=0 -artifact_prefix="$work/" "$root"/tests/formats/nrbf/fuzz/corpus "$fixtures" >"$work/replay.log" 2>&1 ||
    { tail -n 40 "$work/replay.log"; fail "a committed input crashes the reader again"; }
(cd "$work" && ./nrbf_fuzz -runs="$inputs" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" corpus) >"$work/fuzz.log" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then
    tail -n 60 "$work/fuzz.log"
    fail "the fuzzer found a crash; inputs: $(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | tr '\n' ' ')"
fi
grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/fuzz.log"
echo "PASS: $inputs inputs fuzzed, no crash"

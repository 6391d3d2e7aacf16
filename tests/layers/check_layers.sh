#!/usr/bin/env bash
# Every folder may include only itself and the folders before it in this order (docs/ARCHITECTURE.md,
# "Layers"); a folder that reaches up makes a cycle that the libraries' link order hides until it bites.
# usage: check_layers.sh SOURCE_ROOT
set -uo pipefail
root=${1:?usage: check_layers.sh SOURCE_ROOT}
cd "$root" || exit 1
order=(formats/nrbf formats/proto engine platform/sdl shell persistence config shell/managers services ui
       puzzle/rules puzzle/collect puzzle/board puzzle/collect_area puzzle/page puzzle/tools meta teams shell/boot tools app)

# The layer of a path: the longest folder of the order that it lies in, or nothing.
layer_of() {
    local path=$1 best="" i
    for i in "${!order[@]}"; do
        case "$path" in
        "${order[$i]}"/*) if [ -z "$best" ] || [ ${#order[$i]} -gt ${#order[$best]} ]; then best=$i; fi ;;
        esac
    done
    echo "$best"
}

bad=0
while IFS= read -r -d '' file; do
    from=$(layer_of "$file")
    [ -n "$from" ] || continue
    while IFS= read -r target; do
        to=$(layer_of "$target")
        [ -n "$to" ] || continue
        if [ "$to" -gt "$from" ]; then
            echo "$file includes $target: ${order[$from]}/ may not use ${order[$to]}/"
            bad=1
        fi
        # Only the platform layer and the program itself talk to SDL.
        if [ "${order[$to]}" = platform/sdl ] && [ "${order[$from]}" != platform/sdl ] && [ "${order[$from]}" != app ] &&
            [ "${order[$from]}" != tools ]; then
            echo "$file includes $target: only app/ and tools/ may use platform/sdl/"
            bad=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    # SDL's own headers, and Dear ImGui's SDL backends, belong to the platform layer alone; the editor
    # panel's widgets (app/) use plain imgui.h.
    if [ "${order[$from]}" != platform/sdl ]; then
        while IFS= read -r target; do
            echo "$file includes <$target>: only platform/sdl/ may use SDL and ImGui's SDL backends"
            bad=1
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(SDL[^>]*\|imgui_impl_[^>]*\|backends\/[^>]*\)>.*/\1/p' "$file")
    fi
done < <(find "${order[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null)
if [ "$bad" -ne 0 ]; then
    echo "FAIL: includes that reach up a layer (move the code down, or hand the value over through an event)"
    exit 1
fi
echo "layers in order"

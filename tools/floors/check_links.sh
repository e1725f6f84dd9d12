#!/bin/bash
# Refuses a call upward between the floors of the game: a symbol that a floor's library uses
# and a higher floor defines. The global objects (g_...) are defined in one translation unit
# above every floor, because their construction order matters; they alone may be used from
# below.
# usage: check_links.sh NM FLOOR_LIBRARY... -- GLOBALS_OBJECT   (floors from the lowest)
set -u
nm_tool=$1
shift
floors=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    floors+=("$1")
    shift
done
shift
globals=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strong definitions only: inline functions and template instances are defined in many places.
strong() { "$nm_tool" --defined-only -g "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBRC]$/ { print $3 }' | sort -u; }
used() { "$nm_tool" -u -g "$1" 2>/dev/null | awk '{ print $NF }' | sort -u; }

"$nm_tool" --defined-only -g "$globals" | awk 'NF == 3 && $2 ~ /^[TDBRC]$/ && $3 !~ /^g_/ { print $3 }' |
    sort -u >"$work/globals"

status=0
count=${#floors[@]}
for ((i = 0; i < count; i++)); do
    : >"$work/higher"
    for ((j = i + 1; j < count; j++)); do
        strong "${floors[j]}" >>"$work/higher"
    done
    # The globals' translation unit belongs to the top floor.
    [ $((i + 1)) -lt "$count" ] && cat "$work/globals" >>"$work/higher"
    sort -u -o "$work/higher" "$work/higher"
    used "${floors[i]}" >"$work/used"
    comm -12 "$work/used" "$work/higher" >"$work/upward"
    if [ -s "$work/upward" ]; then
        echo "$(basename "${floors[i]}") uses what a higher floor defines:" >&2
        c++filt <"$work/upward" | sed 's/^/  /' >&2
        status=1
    fi
done
exit $status

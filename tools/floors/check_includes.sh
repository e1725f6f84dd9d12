#!/bin/bash
# Refuses an include that reaches a higher floor of the game: platform, engine, world (game/,
# fx/), ui (menu/, editor/), app. The world may include editor/editor.h alone: the level field
# size lives in the editor object.
set -u
source_dir=${1:?source dir}
cd "$source_dir" || exit 2

floor_of() {
    case "$1" in
    platform/*) echo 0 ;;
    engine/*) echo 1 ;;
    game/* | fx/*) echo 2 ;;
    menu/* | editor/*) echo 3 ;;
    app/*) echo 4 ;;
    *) echo -1 ;;
    esac
}

status=0
for file in $(find platform engine game fx menu editor app -name '*.cpp' -o -name '*.h' | sort); do
    own=$(floor_of "$file")
    while IFS= read -r included; do
        [ "$included" = "editor/editor.h" ] && [ "$own" -ge 2 ] && continue
        other=$(floor_of "$included")
        limit=$own
        # What the world sees of the editor reaches no higher than the world.
        [ "$file" = "editor/editor.h" ] && limit=2
        if [ "$other" -gt "$limit" ]; then
            echo "$file: includes $included from a higher floor" >&2
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done
exit $status

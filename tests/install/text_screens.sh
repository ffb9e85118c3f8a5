# Sourced by the install and package checks. The menu's labels are pictures; these screens hold TrueType
# text (the exit question, the pause menu over the first level), so a game that cannot read its fonts
# draws them with blank buttons. `check_text_screens GAME BUILT TMP WHAT` runs the game to check as a fresh
# account would (from /, an empty home) and the built game on a data folder of its own, and fails (through
# the caller's `fail`) unless both draw each screen alike.
check_text_screens() {
    local game=$1 built=$2 tmp=$3 what=$4 screen
    local -A steps=(
        [exit]="--key escape@10 --frames 40"
        [pause]="--tap 400,205@10 --key p@300 --frames 320"
    )
    for screen in exit pause; do
        mkdir -p "$tmp/text-home-$screen"
        # shellcheck disable=SC2086 # the steps are words
        (cd / && env -u XDG_DATA_HOME HOME="$tmp/text-home-$screen" SDL_VIDEODRIVER=dummy \
            "$game" --headless --seed 1 ${steps[$screen]} --screenshot "$tmp/$what-$screen.png") ||
            fail "the $what game does not draw the $screen screen"
        # shellcheck disable=SC2086
        "$built" --headless --seed 1 ${steps[$screen]} --data-dir "$tmp/text-built-$screen" \
            --screenshot "$tmp/built-$screen.png" || fail "the built game does not draw the $screen screen"
        cmp -s "$tmp/$what-$screen.png" "$tmp/built-$screen.png" ||
            fail "the $what game draws another $screen screen than the built one (is its text missing?)"
    done
}

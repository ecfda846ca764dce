#!/usr/bin/env bash
# Keys alone, from start to end: a project opened from the start window by a
# typed path, its title changed, a factor renamed and another deleted, a
# coupling chosen in the lists of factors and a conclusion written from it,
# then Quit, answering that the changes be saved. The pointer never moves.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROJECT=$WORK/shop.swot
WINDOW="Merovan - shop.swot"
make_project "$PROJECT" <<'EOF'
{
  "format": "merovan-project", "version": 1, "title": "Shop",
  "factors": [
    {"type": "strength", "name": "Loyal customers", "mark": 3},
    {"type": "strength", "name": "Big stock", "mark": 1},
    {"type": "weakness", "name": "Old machines", "mark": 2},
    {"type": "opportunity", "name": "Export market", "mark": 3},
    {"type": "threat", "name": "New rival", "mark": 2}
  ]
}
EOF

start_display
pointer=$(pointer_position)
start_program
wait_active "Korvell Merovan"

step "opening the project by its path"
press alt+o
wait_active "Select the Merovan file to be opened"
write "$PROJECT"
press Return
wait_active "$WINDOW"

step "changing the title"
press alt+f p
wait_active "Properties"
write "Corner shop"
press Return
wait_active "$WINDOW"

step "renaming the second strength"
# The strengths have the keyboard, with no factor selected yet: the first
# Down selects the first, the most important.
press Down Down Return
wait_active "$FACTOR_DIALOG"
press ctrl+a
write "Large stock"
press ctrl+Return
wait_active "$WINDOW"

step "deleting the weakness"
press Tab Tab Tab Tab Down Delete

step "writing a conclusion from a strength and an opportunity"
press shift+Tab shift+Tab shift+Tab shift+Tab Down
press Tab Tab Tab Tab Tab Tab Tab Tab Down
press Tab Tab Tab Tab Tab Tab Tab Tab Insert
wait_active "Conclusions"
write "Sell abroad"
press alt+m
write "Start with one country"
press ctrl+Return
wait_active "$WINDOW"

step "quitting and saving the changes"
press ctrl+q
wait_active Merovan
press alt+y
wait_program_end
expect_project "$PROJECT" <<EOF
title|Corner shop
headings|Our strengths|Our weaknesses|External Opportunities|External Threats
strength|Loyal customers|3|
strength|Large stock|1|
opportunity|Export market|3|
threat|New rival|2|
conclusion|Sell abroad|Start with one country|[[0, 2]]
EOF
[ "$(pointer_position)" = "$pointer" ] || fail "the pointer moved"

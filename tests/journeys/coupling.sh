#!/usr/bin/env bash
# The coupling view: a weakness marked up so that its coupling rates 9, the
# view narrowed to the couplings rated 9, a conclusion written from one of
# them and linked to the other, that link undone; each state saved and read.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROJECT=$WORK/shop.swot
WINDOW="Merovan - shop.swot"
make_project "$PROJECT" <<'EOF'
{
  "format": "merovan-project", "version": 1, "title": "Shop",
  "factors": [
    {"type": "strength", "name": "Loyal customers", "mark": 3},
    {"type": "strength", "name": "Central shop", "mark": 2},
    {"type": "weakness", "name": "Old machines", "mark": 1},
    {"type": "opportunity", "name": "Export market", "mark": 3},
    {"type": "threat", "name": "New rival", "mark": 2}
  ]
}
EOF
FACTORS="title|Shop
headings|Our strengths|Our weaknesses|External Opportunities|External Threats
strength|Loyal customers|3|
strength|Central shop|2|
weakness|Old machines|3|
opportunity|Export market|3|
threat|New rival|2|"
CONCLUSION="conclusion|Modernise to export|Machines that meet export norms"

start_display
start_program "$PROJECT"
wait_active "$WINDOW"

step "marking the weakness up, from 1 to 3"
press Tab Tab Tab Tab Down Return
wait_active "$FACTOR_DIALOG"
press Tab Up Up ctrl+Return
wait_active "$WINDOW"

step "showing only the couplings rated 9 in the coupling view"
# Back from the weaknesses to the strengths, past the title band's two
# buttons into the row of views at the checked one; the arrow shows the next.
# The letter of a view (Alt+S) would check it a tenth of a second late, after
# the arrow has moved on. Then forward past the title band and the kind of
# coupling to the slider.
press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Down
press Tab Tab Tab Tab End

step "writing a conclusion from the second coupling rated 9"
# The tree: a group, its coupling, a group, its coupling; unfiltered, the
# first group would hold a coupling rated 6 too.
press Tab Down Down Down
press Tab Insert
wait_active "Conclusions"
write "Modernise to export"
press alt+m
write "Machines that meet export norms"
press ctrl+Return
wait_active "$WINDOW"
save_by_keys "$PROJECT"
expect_project "$PROJECT" <<EOF
$FACTORS
$CONCLUSION|[[2, 3]]
EOF

step "linking the first coupling rated 9 to the conclusion"
press shift+Tab Up Up Tab space
save_by_keys "$PROJECT"
expect_project "$PROJECT" <<EOF
$FACTORS
$CONCLUSION|[[2, 3], [0, 3]]
EOF

step "undoing the link"
press ctrl+z
save_by_keys "$PROJECT"
expect_project "$PROJECT" <<EOF
$FACTORS
$CONCLUSION|[[2, 3]]
EOF
press ctrl+q
wait_program_end

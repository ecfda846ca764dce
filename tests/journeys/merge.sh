#!/usr/bin/env bash
# Two people, two windows, one file: each renames a different factor and
# saves; the second to save merges the first's save in, by the Merge answer,
# and saves both names. Then both rename the same factor: the first is
# offered the file as saved, and the conflict's dialog in the second takes
# the first's name by Space. Keys only, but for the window manager's
# activation of the other window, as a click on it would.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROJECT=$WORK/plan.swot
WINDOW="Merovan - plan.swot"
make_project "$PROJECT" <<'EOF'
{
  "format": "merovan-project", "version": 1, "title": "Plan",
  "factors": [
    {"type": "strength", "name": "Loyal customers", "mark": 3},
    {"type": "weakness", "name": "Old machines", "mark": 2},
    {"type": "opportunity", "name": "Export market", "mark": 3},
    {"type": "threat", "name": "New rival", "mark": 2}
  ]
}
EOF
SECOND_PID=""

stop_second() {
  [ -n "$SECOND_PID" ] || return 0
  kill -KILL -- "-$SECOND_PID" 2>/dev/null || true
  wait "$SECOND_PID" 2>/dev/null || true
}
trap 'KEPT=$?; stop_second; set +e; (exit "$KEPT"); finish' EXIT

active_id() {
  xdotool getactivewindow 2>/dev/null || true
}

is_active() {
  [ "$(active_id)" = "$1" ]
}

activate() {
  xdotool windowactivate "$1" 2>/dev/null || true
  wait_for 30 "the window $1 with the keyboard" is_active "$1"
}

# Renames the factor selected in the list that has the keyboard: its dialog,
# the whole name typed anew, Ctrl+Enter.
rename_selected() {
  press Return
  wait_active "$FACTOR_DIALOG"
  press ctrl+a
  write "$1"
  press ctrl+Return
  wait_active "$WINDOW"
}

start_display
start_program "$PROJECT"
wait_active "$WINDOW"
FIRST=$(active_id)

step "opening the same file in a second program"
env "${PROGRAM_ENV[@]}" setsid "$MEROVAN" "$PROJECT" >>"$OUT/second.log" 2>&1 &
SECOND_PID=$!
wait_active Merovan
# No: the file itself, not a read-only copy.
press alt+n
second_shown() {
  window_is_active "$WINDOW" && ! is_active "$FIRST"
}
wait_for 60 "the second program's window with the keyboard" second_shown
SECOND=$(active_id)

step "renaming the weakness in the second program"
press Tab Tab Tab Tab Down
rename_selected "Old ovens"

step "renaming the strength in the first program and saving"
activate "$FIRST"
press Down
rename_selected "Loyal local customers"
save_by_keys "$PROJECT"

step "saving in the second program: Merge, then Save"
activate "$SECOND"
press ctrl+s
wait_active Merovan
press alt+m
wait_active "$WINDOW"
save_by_keys "$PROJECT"
expect_project "$PROJECT" <<EOF
title|Plan
headings|Our strengths|Our weaknesses|External Opportunities|External Threats
strength|Loyal local customers|3|
weakness|Old ovens|2|
opportunity|Export market|3|
threat|New rival|2|
EOF

step "the first program showing the file as saved by the second"
# The offer waits for the window to be active, and then takes the keyboard.
xdotool windowactivate "$FIRST"
wait_active Merovan
press Return
wait_active "$WINDOW"

step "renaming the threat differently in both"
# A project shown anew has the keyboard in the strengths.
activate "$SECOND"
press Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Down
rename_selected "New rivals"
activate "$FIRST"
press Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Down
rename_selected "New rival firm"
save_by_keys "$PROJECT"
activate "$SECOND"

step "saving in the second program: Merge, the first's name taken in the conflict"
press ctrl+s
wait_active Merovan
press alt+m
wait_active "Merge conflicts"
press space
press alt+m
wait_active "$WINDOW"
save_by_keys "$PROJECT"
expect_project "$PROJECT" <<EOF
title|Plan
headings|Our strengths|Our weaknesses|External Opportunities|External Threats
strength|Loyal local customers|3|
weakness|Old ovens|2|
opportunity|Export market|3|
threat|New rival firm|2|
EOF

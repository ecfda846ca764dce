# shellcheck shell=bash
# Shared by the journeys: each runs the built program as a person would, in a
# display of its own under openbox, and drives it with real key events through
# xdotool; it then reads what the program wrote.
#   JOURNEY.sh PROGRAM OUTPUT_FOLDER [CASE]
# The output folder is emptied first; it holds the private home, the files
# made, the logs and, when the journey fails, a screenshot.
set -euo pipefail

MEROVAN=$1
OUT=$2
CASE=${3:-}
WORK=$OUT/work
STEP="starting"
FAILED=""
# Variables for the program alone, such as its language: the journey's own
# tools keep a locale that this machine has.
PROGRAM_ENV=()
MEROVAN_PID=""
OPENBOX_PID=""
XVFB_PID=""

rm -rf "$OUT"
mkdir -p "$OUT/home" "$OUT/tmp" "$OUT/run" "$OUT/bin" "$WORK"
chmod 700 "$OUT/run"

# Never the user's settings, recovery copies or office profile.
export HOME=$OUT/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
export TMPDIR=$OUT/tmp XDG_RUNTIME_DIR=$OUT/run
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE XDG_CURRENT_DESKTOP
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS LC_ALL LC_MESSAGES LANGUAGE
export LANG=C.UTF-8

# The program hands a finished report to xdg-open; this one only notes it, so
# that no viewer starts and the journey can tell what was handed over.
cat >"$OUT/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$OUT/opened"
EOF
chmod +x "$OUT/bin/xdg-open"
export PATH=$OUT/bin:$PATH

step() {
  STEP=$*
  echo "-- $STEP"
}

fail() {
  FAILED="while $STEP: $*"
  exit 1
}

program_running() {
  [ -n "$MEROVAN_PID" ] && [ -e "/proc/$MEROVAN_PID" ] &&
    [[ "$(ps -o stat= -p "$MEROVAN_PID" 2>/dev/null)" != Z* ]]
}

# Polls a condition until it holds; fails after SECONDS, or at once when the
# program ends meanwhile.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ -n "$MEROVAN_PID" ] && ! program_running; then
      fail "the program ended while waiting for $what"
    fi
    ((SECONDS < deadline)) || fail "no sign after ${seconds}s of $what"
    sleep 0.1
  done
}

active_window() {
  xdotool getactivewindow getwindowname 2>/dev/null || true
}

# A new window may bear the program's bare name for a moment before its own:
# a message, which bears that name for good, is told apart only when a wait
# gives up and the screen is described.
window_is_active() {
  [ "$(active_window)" = "$1" ]
}

# Keys go to the window that has the focus: every key sent before the window
# meant has it would be lost, or taken by another.
wait_active() {
  wait_for 60 "the window \"$1\" with the keyboard" window_is_active "$1"
}

# Real key events, through the X server, to whatever window has the focus.
press() {
  xdotool key --delay 60 "$@"
}

# xdotool types an accented capital as its small letter: journeys write none.
write() {
  xdotool type --delay 40 "$1"
}

# A popup of the program is open, such as a completion list: a window the
# window manager does not manage, other than a tooltip.
popup_open() {
  local window
  for window in $(xdotool search --onlyvisible --classname '^merovan$' 2>/dev/null); do
    xwininfo -id "$window" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
    return 0
  done
  return 1
}

pointer_position() {
  xdotool getmouselocation --shell | grep -E '^[XY]='
}

popup_closed() {
  ! popup_open
}

describe_screen() {
  local window
  echo "  windows of the program:"
  for window in $(xdotool search --onlyvisible --classname '^merovan$' 2>/dev/null); do
    echo "    \"$(xdotool getwindowname "$window" 2>/dev/null)\""
  done
  echo "  with the keyboard: \"$(active_window)\""
  popup_open && echo "  a popup is open"
  if import -window root "$OUT/screen.png" 2>/dev/null; then
    echo "  screenshot: $OUT/screen.png"
  fi
}

start_display() {
  step "starting a display of its own"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_for 30 "the display's number" test -s "$OUT/display"
  DISPLAY=:$(head -n 1 "$OUT/display")
  export DISPLAY
  wait_for 30 "the display answering" display_answering
  # Openbox once never came to manage a fresh display, on a machine that had
  # just run the office tests: a window manager that neither manages the
  # display nor runs after a while is started again.
  local try
  for try in 1 2 3; do
    openbox --sm-disable >>"$OUT/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    window_manager_started && return 0
    echo "   openbox did not come to manage the display (try $try)"
    kill -KILL "$OPENBOX_PID" 2>/dev/null || true
    wait "$OPENBOX_PID" 2>/dev/null || true
  done
  fail "openbox did not come to manage the display in three tries"
}

display_answering() {
  xprop -root >/dev/null 2>&1
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

window_manager_started() {
  local deadline=$((SECONDS + 20))
  until window_manager_running; do
    kill -0 "$OPENBOX_PID" 2>/dev/null && ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# The program in a session of its own, so that whatever it starts (the office
# suite) goes with it at the end.
start_program() {
  step "starting merovan $*"
  env "${PROGRAM_ENV[@]}" setsid "$MEROVAN" "$@" >>"$OUT/merovan.log" 2>&1 &
  MEROVAN_PID=$!
}

# Waits for the program to end by itself and fails unless its status is 0.
wait_program_end() {
  local deadline=$((SECONDS + 60)) status=0
  while program_running; do
    ((SECONDS < deadline)) || fail "the program did not end"
    sleep 0.1
  done
  wait "$MEROVAN_PID" || status=$?
  MEROVAN_PID=""
  [ "$status" = 0 ] || fail "the program ended with status $status (see $OUT/merovan.log)"
}

stop_program() {
  [ -n "$MEROVAN_PID" ] || return 0
  kill -TERM -- "-$MEROVAN_PID" 2>/dev/null || true
  local deadline=$((SECONDS + 10))
  while program_running && ((SECONDS < deadline)); do
    sleep 0.1
  done
  kill -KILL -- "-$MEROVAN_PID" 2>/dev/null || true
  wait "$MEROVAN_PID" 2>/dev/null || true
  MEROVAN_PID=""
}

stop_process() {
  [ -n "$1" ] || return 0
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

finish() {
  local status=$?
  if [ "$status" != 0 ]; then
    echo "FAILED ${FAILED:-while $STEP (status $status)}" >&2
    [ -n "${DISPLAY:-}" ] && describe_screen >&2
    local log
    for log in xvfb openbox; do
      [ -s "$OUT/$log.log" ] || continue
      echo "  $log's output:" >&2
      tail -n 20 "$OUT/$log.log" | sed 's/^/    /' >&2
    done
    if [ -s "$OUT/merovan.log" ]; then
      echo "  the program's output:" >&2
      tail -n 40 "$OUT/merovan.log" | sed 's/^/    /' >&2
    fi
  fi
  stop_program
  stop_process "$OPENBOX_PID"
  stop_process "$XVFB_PID"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The captions of the factor dialog; a French journey sets its own.
FACTOR_DIALOG="SWOT matrix element"
KEY_COMMENTS=alt+m

# Adds a factor to the list that has the focus, through the factor dialog,
# and waits for the window titled $1 to have the keyboard again. Tab from the
# wording enters the marks at the checked one, and an arrow checks the next
# at once. The group's letter (Alt+I) would enter where the focus was when the
# dialog was last used, and a mark's letter (Alt+3) checks it a tenth of a
# second late, after a quick Ctrl+Enter has taken the old mark.
add_factor() {
  local window=$1 name=$2 mark=$3 comment=$4
  press Insert
  wait_active "$FACTOR_DIALOG"
  write "$name"
  press Tab
  case $mark in
  3) press Up ;;
  1) press Down ;;
  esac
  if [ -n "$comment" ]; then
    press "$KEY_COMMENTS"
    write "$comment"
  fi
  press ctrl+Return
  wait_active "$window"
}

# The project as lines to compare: its title, the headings of the four lists,
# each factor as "type|name|mark|comment", each conclusion as
# "conclusion|name|comment|couplings".
project_summary() {
  "$MEROVAN" --export "$1" "$OUT/summary.json" >"$OUT/export.log" 2>&1 ||
    fail "merovan --export could not read $1: $(cat "$OUT/export.log")"
  python3 - "$OUT/summary.json" <<'EOF'
import json, sys
project = json.load(open(sys.argv[1], encoding="utf-8-sig"))
print("title|" + project["title"])
print("|".join(["headings"] + [project["headings"][str(n)] for n in range(4, 8)]))
for factor in project["factors"]:
    print("|".join([factor["type"], factor["name"], str(factor["mark"]), factor["comment"]["text"]]))
for conclusion in project["conclusions"]:
    print("|".join(["conclusion", conclusion["name"], conclusion["comment"]["text"],
                    json.dumps(conclusion["couplings"])]))
EOF
}

# Compares the project with the lines given on standard input.
expect_project() {
  project_summary "$1" >"$OUT/project.txt"
  diff -u - "$OUT/project.txt" >"$OUT/project.diff" ||
    fail "$1 does not hold what was typed (- expected, + saved):
$(cat "$OUT/project.diff")"
}

# A project to start from, made by the program's own import.
make_project() {
  cat >"$OUT/fixture.json"
  "$MEROVAN" --import "$OUT/fixture.json" "$1" >"$OUT/import.log" 2>&1 ||
    fail "merovan --import failed: $(cat "$OUT/import.log")"
}

file_stamp() {
  stat -c '%y %s %i' "$1" 2>/dev/null || true
}

file_changed() {
  [ "$(file_stamp "$1")" != "$2" ]
}

# Waits for a file to be written anew, given its stamp from before.
wait_rewritten() {
  wait_for 30 "$1 written" file_changed "$1" "$2"
}

# Saves by Ctrl+S and waits until the file is written anew.
save_by_keys() {
  local stamp
  stamp=$(file_stamp "$1")
  press ctrl+s
  wait_rewritten "$1" "$stamp"
}

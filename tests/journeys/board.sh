#!/usr/bin/env bash
# The board's material by keys alone: the strategy view shown, Edit > Copy
# picture puts it on the clipboard as SVG and PNG, which another program
# reads there; File > Print preview shows it on a landscape page, left by
# Escape, and a screenshot of it is kept.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROJECT=$WORK/board.swot
WINDOW="Merovan - board.swot"
make_project "$PROJECT" <<'EOF'
{
  "format": "merovan-project", "version": 1, "title": "Board review",
  "factors": [
    {"type": "strength", "name": "Loyal customers", "mark": 3},
    {"type": "weakness", "name": "Old machines", "mark": 2},
    {"type": "opportunity", "name": "Export market", "mark": 3},
    {"type": "threat", "name": "New rival", "mark": 2}
  ],
  "conclusions": [
    {"name": "Sell abroad to the loyal buyers first, country by country, with the partners who already know our machines and our customers",
     "couplings": [[0, 2]]}
  ]
}
EOF

# GCC 12's leak checker crashes now and then at the end of a program that
# printed, while it reads the thread-local storage of the printing libraries:
# under the sanitizers this program keeps every check but that one.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"

start_display
start_program "$PROJECT"
wait_active "$WINDOW"

step "showing the strategy matrix and copying its picture"
press alt+s
press alt+e i
clipboard_holds_picture() {
  local targets
  targets=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null) || return 1
  grep -qx 'image/svg+xml' <<<"$targets" && grep -qx 'image/png' <<<"$targets"
}
wait_for 60 "the picture on the clipboard as SVG and PNG" clipboard_holds_picture
xclip -selection clipboard -t image/svg+xml -o >"$OUT/copied.svg"
grep -q '>Strategy matrix<' "$OUT/copied.svg" ||
  fail "the clipboard holds another picture than the strategy matrix (see $OUT/copied.svg)"
xclip -selection clipboard -t image/png -o >"$OUT/copied.png"
[ "$(head -c 4 "$OUT/copied.png" | tail -c 3)" = PNG ] || fail "the clipboard's PNG is no PNG"

step "previewing the print"
press alt+f v
wait_active "Print Preview: Board review"
sleep 1
import -window root "$OUT/print-preview.png" || fail "no screenshot of the preview"
press Escape
wait_active "$WINDOW"

step "quitting"
press ctrl+q
wait_program_end

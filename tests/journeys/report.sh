#!/usr/bin/env bash
# The text report as PDF: Project > Text report, the type of file chosen in
# the export dialog and a name typed without extension; LibreOffice converts
# it, the program hands the file on to be shown, and pdftotext reads it.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROJECT=$WORK/shop.swot
WINDOW="Merovan - shop.swot"
REPORT=$WORK/report.pdf
make_project "$PROJECT" <<'EOF'
{
  "format": "merovan-project", "version": 1, "title": "Corner shop",
  "factors": [
    {"type": "strength", "name": "Loyal customers", "mark": 3,
     "comment": {"text": "Ten years of repeat orders"}},
    {"type": "weakness", "name": "Old machines", "mark": 1},
    {"type": "opportunity", "name": "Export market", "mark": 3},
    {"type": "threat", "name": "New rival", "mark": 2}
  ],
  "conclusions": [
    {"name": "Sell abroad to loyal buyers", "comment": {"text": "Start with one country"},
     "couplings": [[0, 2]]}
  ]
}
EOF

start_display
start_program "$PROJECT"
wait_active "$WINDOW"

step "asking for the text report as PDF"
# The menu opens on its first command; the report is the third.
press alt+p Down Down Return
wait_active "Save As"
press alt+f p alt+n
write "$WORK/report"
press Return
export_dialog_closed() {
  ! xdotool search --onlyvisible --name '^Save As$' >/dev/null
}
wait_for 30 "the export dialog to take the name and close" export_dialog_closed

step "waiting for LibreOffice to convert the report"
report_shown() {
  grep -qxF "$REPORT" "$OUT/opened" 2>/dev/null
}
wait_for 240 "the report handed on to be shown" report_shown

step "reading the report"
# A page break stands before the first line of its page.
pdftotext "$REPORT" - | tr -d '\f' >"$OUT/report.txt"
missing=()
for line in "Corner shop" "Loyal customers - High importance" "Ten years of repeat orders" \
  "Old machines - Low importance" "Export market - High importance" \
  "New rival - Medium importance" "Sell abroad to loyal buyers - Weight of associated couplings : 9" \
  "Start with one country" "9 : Loyal customers / Export market"; do
  grep -qxF "$line" "$OUT/report.txt" || missing+=("$line")
done
[ ${#missing[@]} = 0 ] ||
  fail "the report lacks the lines: $(printf '"%s" ' "${missing[@]}") (see $OUT/report.txt)"

step "quitting; the type of report is kept for the next one"
press ctrl+q
wait_program_end
grep -qx 'DefaultOfficeFormat=3' "$XDG_CONFIG_HOME/merovan.ini" ||
  fail "the settings do not keep PDF, the third type: $(grep OfficeFormat "$XDG_CONFIG_HOME/merovan.ini")"

#!/usr/bin/env bash
# A new project typed in: one factor of each kind, with marks and comments,
# through the factor dialog; saved under a name typed into the file dialog
# while its completion list is open; closed, reopened from the recent
# projects and saved again. CASE is the language of the interface: en or fr.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

case $CASE in
en)
  KEYBOARD=us
  NEW_WINDOW="Merovan - New document"
  KEY_START_NEW=alt+s
  SAVE_AS=(alt+f s s Return) # "Save" and "Save as" share their letter
  SAVE_DIALOG="Save As"
  STEM=plan TYPED_FIRST=pl TYPED_NEXT=an-
  HEADINGS="headings|Our strengths|Our weaknesses|External Opportunities|External Threats"
  FACTORS=(
    "strength|Loyal customers|3|Ten years of repeat orders"
    "weakness|Old machines|1|"
    "opportunity|Export market|2|Two fairs a year"
    "threat|New rival|3|"
  )
  LATER="strength|Skilled staff|2|"
  ;;
fr)
  PROGRAM_ENV=(LANG=fr_FR.UTF-8 LANGUAGE=fr)
  # Its own keys type the accents. Without them xdotool lends each accent a
  # key of the map in turn, and a program that reads a key after the next
  # loan takes another letter.
  KEYBOARD=fr
  NEW_WINDOW="Merovan - Nouveau document"
  KEY_START_NEW=alt+c
  SAVE_AS=(alt+f s)
  SAVE_DIALOG="Enregistrer sous"
  FACTOR_DIALOG="Élément de la matrice SWOT"
  KEY_COMMENTS=alt+c
  STEM=étude TYPED_FIRST=ét TYPED_NEXT=ude-
  HEADINGS="headings|Nos forces|Nos faiblesses|Opportunités externes|Menaces externes"
  FACTORS=(
    "strength|Clients fidèles|3|Dix ans de commandes répétées"
    "weakness|Machines usées|1|"
    "opportunity|Marché à l'export|2|Deux salons par an"
    "threat|Nouveau concurrent|3|"
  )
  LATER="strength|Personnel qualifié|2|"
  ;;
*) fail "unknown language \"$CASE\": en or fr" ;;
esac
SAVED=$WORK/$STEM-c.swot
SAVED_WINDOW="Merovan - $STEM-c.swot"
# Names the completion list offers while the new one is typed.
touch "$WORK/$STEM-a.swot" "$WORK/$STEM-b.swot"

start_display
setxkbmap -layout "$KEYBOARD"
start_program
wait_active "Korvell Merovan"
press "$KEY_START_NEW"
wait_active "$NEW_WINDOW"

# Each list is followed in the tab order by its three buttons.
for factor in "${FACTORS[@]}"; do
  IFS='|' read -r type name mark comment <<<"$factor"
  step "adding the $type \"$name\""
  [ "$type" = strength ] || press Tab Tab Tab Tab
  add_factor "$NEW_WINDOW" "$name" "$mark" "$comment"
done

step "typing the name into the file dialog"
press "${SAVE_AS[@]}"
wait_active "$SAVE_DIALOG"
write "$WORK/$TYPED_FIRST"
wait_for 30 "the completion list" popup_open
# Two names still match what follows: the list stays open for Escape.
write "$TYPED_NEXT"
press Escape
wait_for 30 "the completion list to close" popup_closed
window_is_active "$SAVE_DIALOG" || fail "Escape closed more than the completion list"
write c
press Return
wait_active "$SAVED_WINDOW"
for other in a b; do
  [ ! -s "$WORK/$STEM-$other.swot" ] || fail "$STEM-$other.swot, offered by the list, was written"
done

step "checking the saved project"
expect_project "$SAVED" <<EOF
title|Analyse Swot
$HEADINGS
$(printf '%s\n' "${FACTORS[@]}")
EOF

step "quitting and reopening the project from the recent ones"
press ctrl+q
wait_program_end
start_program
wait_active "Korvell Merovan"
press "$KEY_START_NEW"
wait_active "$NEW_WINDOW"
press alt+f r 1
wait_active "$SAVED_WINDOW"

step "adding a factor to the reopened project and saving it"
IFS='|' read -r type name mark comment <<<"$LATER"
add_factor "$SAVED_WINDOW" "$name" "$mark" "$comment"
save_by_keys "$SAVED"
expect_project "$SAVED" <<EOF
title|Analyse Swot
$HEADINGS
$(printf '%s\n' "${FACTORS[@]}")
$LATER
EOF
press ctrl+q
wait_program_end

#!/usr/bin/env bash
# The menu entry's actions: each one listed in Actions has its group with a Chinese name, and
# its Exec line is an action the program accepts. usage: desktop_actions_test.sh ENTRY LANYIN
set -euo pipefail
entry=$1 program=$2
actions=$(sed -n 's/^Actions=//p' "$entry" | tr ';' ' ')
[ -n "$actions" ] || { echo "no Actions= in $entry"; exit 1; }
count=0
for a in $actions; do
  group=$(awk -v g="[Desktop Action $a]" '$0==g{on=1;next} /^\[/{on=0} on' "$entry")
  [ -n "$group" ] || { echo "no group for action $a"; exit 1; }
  grep -q '^Name=' <<<"$group" || { echo "action $a has no Name"; exit 1; }
  grep -q '^Name\[zh_CN\]=' <<<"$group" || { echo "action $a has no Chinese name"; exit 1; }
  exec_line=$(sed -n 's/^Exec=//p' <<<"$group")
  [[ $exec_line == lanyin\ --* ]] || { echo "action $a: unexpected Exec=$exec_line"; exit 1; }
  option=${exec_line#lanyin }
  # The program knows the option: its usage lists it (--help neither needs a display nor reaches
  # a running program).
  "$program" --help | grep -q -- "$option" || { echo "action $a: $option not in the program's usage"; exit 1; }
  count=$((count + 1))
done
echo "$count actions checked"

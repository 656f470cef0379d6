#!/bin/sh
# Starts quorvel in an 80 x 25 tmux window, goes from the title screen to the
# main menu, quits, and checks that the terminal is as it was before: normal
# screen, cursor visible, the same stty settings. Keys typed while the window
# is too small are dropped; a second run is left with Ctrl+C from there.
# Usage: terminal_smoke.sh PATH_TO_QUORVEL   (exit 77: skipped, no tmux)
set -u

binary=${1:?usage: terminal_smoke.sh PATH_TO_QUORVEL}
[ -x "$binary" ] || { echo "no program at $binary"; exit 1; }

# Without a terminal the program refuses to start, says why, exits with 2.
notty_err=$("$binary" </dev/null 2>&1 >/dev/null)
notty_status=$?
[ "$notty_status" = 2 ] || { echo "FAILED: without a terminal: status $notty_status, not 2"; exit 1; }
case $notty_err in
  *terminal*) ;;
  *) echo "FAILED: without a terminal: no clear message ($notty_err)"; exit 1 ;;
esac

command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }

base=${QV_BINARY_DIR:-${TMPDIR:-/tmp}}/smoke
mkdir -p "$base"
work=$(mktemp -d "$base/run.XXXXXX")
# A tmux server of our own (its socket lives in tmux's directory: short path).
server="quorvel-smoke-$$"
session=quorvel_smoke
tmux_() { tmux -L "$server" "$@"; }
cleanup() {
  tmux_ kill-server >/dev/null 2>&1
  [ "${keep:-0}" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
  echo "FAILED: $*"
  echo "---- screen ----"
  tmux_ capture-pane -p -t "$session" 2>/dev/null
  echo "----------------"
  keep=1
  echo "files kept in $work"
  exit 1
}

# The pane's rows, numbered from 0 as on the program's screen.
screen() { tmux_ capture-pane -p -t "$session"; }
row() { screen | sed -n "$(($1 + 1))p"; }

# wait_for SECONDS DESCRIPTION COMMAND...: polls until COMMAND succeeds.
wait_for() {
  limit=$1; what=$2; shift 2
  tries=$((limit * 10))
  while [ "$tries" -gt 0 ]; do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "timed out waiting for $what"
}
screen_has() { screen | grep -qF -- "$1"; }
rows_have() { # rows_have FIRST LAST TEXT
  screen | sed -n "$(($1 + 1)),$(($2 + 1))p" | grep -qF -- "$3"
}
is_file() { [ -s "$1" ]; }

cat > "$work/tmux.conf" <<CONF
set -g status off
set -g default-terminal screen
CONF

# A working directory has a printer configuration (a plain printer); without
# one the program would first report the missing driver.
mkdir -p "$work/data"
printf '10\n\n32\n8\n\n\n\n\n\n\n\nN\n0\n0\n1\n' > "$work/data/DEFAULT.PTR"
# ... and its help files (the demo's, built beside the program); without them
# the program would first report that it cannot open them.
for f in HELP.MNU HELP.IDX HELP.TXT; do
  cp "${QV_BINARY_DIR:?}/demo/$f" "$work/data/" || fail "demo help file $f not built"
done

# The program runs between two snapshots of the terminal settings, twice;
# the second run starts when the file go2 appears.
cat > "$work/run.sh" <<RUN
#!/bin/sh
cd "$work/data" || exit 1
stty -g > "$work/stty.before"
"$binary"
echo \$? > "$work/status"
stty -g > "$work/stty.after"
printf 'SMOKE-DONE\n'
while [ ! -e "$work/go2" ]; do sleep 0.1; done
clear
"$binary"
echo \$? > "$work/status2"
stty -g > "$work/stty.after2"
printf 'SMOKE-DONE-2\n'
exec sleep 600
RUN
chmod +x "$work/run.sh"

tmux_ -f "$work/tmux.conf" new-session -d -s "$session" -x 80 -y 25 "$work/run.sh" \
  || fail "tmux could not start"
size=$(tmux_ display -p -t "$session" '#{pane_width}x#{pane_height}')
[ "$size" = "80x25" ] || fail "pane is $size, not 80x25"

wait_for 20 "the title screen" screen_has "Press any key"

# Esc typed while the window is too small does nothing, then or later.
tmux_ resize-window -t "$session" -x 60 -y 20
wait_for 10 "the request to enlarge the window" screen_has "Please enlarge the terminal"
tmux_ send-keys -t "$session" Escape
sleep 0.3
tmux_ resize-window -t "$session" -x 80 -y 25
wait_for 10 "the title screen after the resize" screen_has "Press any key"
sleep 0.3
screen_has "Press any key" || fail "a key typed while the window was too small left the title screen"

tmux_ send-keys -t "$session" Space
wait_for 20 "the main menu" rows_have 22 24 "Use"
rows_have 24 24 "Select one of the displayed forms to process" \
  || fail "help line of the main menu missing on row 24"

# F1 shows the help topic of the highlighted word; Esc gives the menu back.
tmux_ send-keys -t "$session" F1
wait_for 10 "the help topic of Use" screen_has "USE A FORM"
tmux_ send-keys -t "$session" Escape
wait_for 10 "the main menu after help" rows_have 24 24 "Select one of the displayed forms to process"

# A window too small for 80 x 25 shows the request to enlarge it; back at
# 80 x 25 the screen comes back.
tmux_ resize-window -t "$session" -x 60 -y 20
wait_for 10 "the request to enlarge the window" screen_has "Please enlarge the terminal"
tmux_ resize-window -t "$session" -x 80 -y 25
wait_for 10 "the main menu after the resize" rows_have 24 24 "Select one of the displayed forms to process"

tmux_ send-keys -t "$session" q
wait_for 10 "the quit question" screen_has "Exit to DOS (Y/N)?"
tmux_ send-keys -t "$session" y
wait_for 20 "the program to end" is_file "$work/stty.after"
wait_for 5 "the shell line after the program" screen_has "SMOKE-DONE"

echo "program ended with status $(cat "$work/status")"
[ "$(tmux_ display -p -t "$session" '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(tmux_ display -p -t "$session" '#{cursor_flag}')" = 1 ] || fail "cursor still hidden"
cmp -s "$work/stty.before" "$work/stty.after" \
  || fail "terminal settings changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")"

# Second run: Ctrl+C while the window is too small ends the program cleanly.
touch "$work/go2"
wait_for 20 "the title screen of the second run" screen_has "Press any key"
tmux_ resize-window -t "$session" -x 60 -y 20
wait_for 10 "the way out on the request to enlarge" screen_has "Ctrl+C quits"
tmux_ send-keys -t "$session" C-c
wait_for 20 "the second run to end" is_file "$work/stty.after2"
wait_for 5 "the shell line after the second run" screen_has "SMOKE-DONE-2"
[ "$(cat "$work/status2")" = 130 ] || fail "Ctrl+C from the small window: status $(cat "$work/status2"), not 130"
[ "$(tmux_ display -p -t "$session" '#{alternate_on}')" = 0 ] || fail "still on the alternate screen after Ctrl+C"
[ "$(tmux_ display -p -t "$session" '#{cursor_flag}')" = 1 ] || fail "cursor still hidden after Ctrl+C"
cmp -s "$work/stty.before" "$work/stty.after2" \
  || fail "terminal settings changed by Ctrl+C: $(cat "$work/stty.before") -> $(cat "$work/stty.after2")"
echo "smoke test passed"

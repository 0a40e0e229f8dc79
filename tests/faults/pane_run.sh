#!/usr/bin/env bash
# Runs one command in a tmux pane for run_faults.sh and leaves, under the state prefix
# given first: the terminal settings before and after it, its pid, its standard error
# and, written last, its exit status. The pane then stays so that it can be read.
state=$1
shift
stty -a >"$state.stty-before" 2>&1
bash -c 'echo $$ >"$0"; exec "$@"' "$state.pid" "$@" 2>"$state.err"
rc=$?
stty -a >"$state.stty-after" 2>&1
echo "$rc" >"$state.rc"
exec sleep 3600

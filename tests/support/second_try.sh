#!/usr/bin/env bash
# Runs a real-display test and, when it fails, once more. An X server with no window manager
# on a busy machine now and then drops a synthetic key or pointer event before the program sees
# it; a fault of the program fails both tries. Exit 77 (skipped) is passed on as it is.
"$@"
status=$?
if [[ $status -eq 0 || $status -eq 77 ]]; then
    exit "$status"
fi
echo "first try failed (exit $status); trying once more"
"$@"

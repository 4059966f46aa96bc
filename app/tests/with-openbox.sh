#!/bin/sh
# Runs the given program on the current X display under the openbox window
# manager, so that windows get frames and title bars as on a desktop. The
# program itself waits until its windows are framed; openbox ends with it.
set -eu
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
status=0
"$@" || status=$?
kill "$manager" 2>/dev/null || true
wait "$manager" 2>/dev/null || true
exit "$status"

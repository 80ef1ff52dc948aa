#!/usr/bin/env bash
# Runs one test program on a virtual X server of its own, so the windows of tests running at the
# same time never take each other's focus or activation. Xvfb picks a free display itself. The
# program also gets a temporary folder of its own: a build tree that itself lies in the temporary
# folder must not make the app under test believe it runs from a temporary place.
set -uo pipefail

dir=$(mktemp -d "${TMPDIR:-/tmp}/trevalo-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
stop() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT

for _ in $(seq 1 200); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb gave no display within 10 seconds" >&2
  exit 1
fi

export DISPLAY=":$(head -n1 "$dir/display")"
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"
"$@"

#!/usr/bin/env bash
# The browser tests: the built page (index.html, talmorex.js, talmorex.wasm)
# served on 127.0.0.1 and played in headless Chromium through the DevTools
# protocol. Extra arguments go to browser_test.py (--screenshots writes
# docs/web/menu.png and docs/web/felt.png).
#
#   bash tests/web/run.sh build-web/site [--screenshots]
set -euo pipefail
site=${1:?usage: run.sh BUILD_SITE_DIR [--screenshots]}
shift
here=$(cd "$(dirname "$0")" && pwd)
for file in index.html talmorex.js talmorex.wasm; do
  [ -f "$site/$file" ] || { echo "web tests: $site/$file is missing (./scripts/web --build)" >&2; exit 1; }
done
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || { echo "web tests: no chromium at ${CHROMIUM:-/usr/bin/chromium}" >&2; exit 1; }
exec python3 "$here/browser_test.py" "$site" "$@"

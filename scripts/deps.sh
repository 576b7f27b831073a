# Installs the Debian 12 packages the build needs when any is missing, and
# builds, saying what it does: a player who starts ./scripts/play on a fresh
# machine waits minutes and should see why. When nothing is missing and
# nothing is to be rebuilt, nothing is said.
# Sourced by scripts/play, scripts/test, scripts/bench and scripts/package;
# $1 = "play", "test", "package" or "web".
talmorex_install_deps() {
  local packages=(cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev libx11-dev
    libhersheyfont-dev hershey-fonts-data console-data libpng-dev zlib1g-dev libcups2-dev)
  if [ "$1" = test ] || [ "$1" = web ]; then
    # The browser build: Debian's emscripten (with node-acorn for its
    # optimizer); the tests drive the page in Debian's chromium.
    packages+=(emscripten node-acorn)
    [ "$1" = test ] && packages+=(chromium)
  fi
  if [ "$1" = test ] || [ "$1" = package ]; then
    # The Debian package: CPack finds its dependencies with dpkg-shlibdeps
    # (dpkg-dev), which needs file; lintian checks the package.
    packages+=(dpkg-dev file lintian)
  fi
  if [ "$1" = test ]; then
    # tmux runs the terminal end to end; Xvfb, xdotool and ImageMagick the window.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev tmux python3 xvfb xdotool imagemagick)
    # A small window manager puts the window in full screen and resizes it;
    # xprop and xwininfo (x11-utils) read back what it did.
    packages+=(evilwm x11-utils)
    # bench/key_latency.py measures the window's key to screen against xterm's.
    packages+=(xterm)
    # The printing test runs a private print spooler: the scheduler, its
    # admin tools and (from cups) the socket backend of its raw queue.
    packages+=(cups cups-daemon cups-client)
    # The validators of what a desktop installs: the manual pages (groff),
    # the desktop entry and the AppStream metadata.
    packages+=(groff-base man-db desktop-file-utils appstream)
  fi
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=sudo; else
      echo "Please install as root: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "Updating the package lists..." >&2
  talmorex_quietly $sudo apt-get update -qq || return 1
  echo "Installing ${#missing[@]} packages: ${missing[*]}" >&2
  talmorex_quietly $sudo env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# talmorex_quietly COMMAND...: runs it with its output kept aside, shown
# (on stderr) only when it fails.
talmorex_quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}

# talmorex_configure DIR ARGS...: configures the build in DIR the first time
# (or when it was never finished), saying so; CMake's own report is shown
# only when it fails. Later runs leave it to the build, which configures
# again by itself when a CMakeLists.txt changed.
talmorex_configure() {
  local top dir="$1"
  shift
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  [ -f "$dir/build.ninja" ] && return 0
  echo "Configuring the build in ${dir#"$top"/}/..." >&2
  talmorex_quietly cmake -S "$top" -B "$dir" -G Ninja "$@"
}

# talmorex_build DIR [TARGET...]: builds, with ninja's [n/N] step counter
# (one line that keeps being rewritten on a terminal, a line a step in a
# log), on stderr so that it never mixes with what a script prints. Says
# nothing when everything is up to date.
talmorex_build() {
  local top dir="$1"
  shift
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  # A dry run costs a look at every file's time, well under a second. Read
  # whole: grep -q leaving early would end it with SIGPIPE, a failure under
  # pipefail.
  local plan
  plan=$(cmake --build "$dir" "${targets[@]}" -- -n 2>/dev/null || true)
  local steps
  steps=$(grep -c '^\[' <<<"$plan" || true)
  if [ "$steps" -gt 0 ]; then
    echo "Building ${*:-everything} in ${dir#"$top"/}/: $steps steps..." >&2
    cmake --build "$dir" "${targets[@]}" >&2
  fi
}

# talmorex_build_game TARGET...: the release build the players get, in
# build/: what ./scripts/play runs is what ./scripts/test and ./scripts/bench
# try.
talmorex_build_game() {
  local top
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  talmorex_configure "$top/build" -DCMAKE_BUILD_TYPE=Release -DTALMOREX_TESTS=OFF
  talmorex_build "$top/build" "$@"
}

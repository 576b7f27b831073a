# Installs the Debian 12 packages the build needs, quietly, when any is missing.
# Sourced by scripts/play, scripts/test and scripts/bench; $1 = "play" or "test".
talmorex_install_deps() {
  local packages=(cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev libx11-dev
    libhersheyfont-dev hershey-fonts-data console-data libpng-dev zlib1g-dev libcups2-dev)
  if [ "$1" = test ]; then
    # tmux runs the terminal end to end; Xvfb, xdotool and ImageMagick the window.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev tmux python3 xvfb xdotool imagemagick)
    # A small window manager puts the window in full screen and resizes it;
    # xprop and xwininfo (x11-utils) read back what it did.
    packages+=(evilwm x11-utils)
    # The printing test runs a private print spooler: the scheduler, its
    # admin tools and (from cups) the socket backend of its raw queue.
    packages+=(cups cups-daemon cups-client)
  fi
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=sudo; else
      echo "Please install as root: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  $sudo apt-get update -qq >/dev/null &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# talmorex_build_game TARGET...: the release build the players get, in
# build/: what ./scripts/play runs is what ./scripts/test and ./scripts/bench
# try.
talmorex_build_game() {
  local top
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALMOREX_TESTS=OFF >/dev/null
  cmake --build "$top/build" --target "$@"
}

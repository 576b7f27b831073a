#!/usr/bin/env bash
# The Debian package as a player gets it: installed with apt-get from the
# file, both programs run from the PATH, the manual page, desktop entry,
# icon and help file found where the system looks for them, the programs
# hardened, lintian finds no error or warning; then removed (purged), with
# none of its files left behind.
# Needs root and apt (the test machine); anywhere else it says why it does
# not run and succeeds.
#
#   bash tests/packaging/install_deb.sh build/talmorex_<version>_<arch>.deb
set -uo pipefail
deb=$(realpath "${1:?usage: install_deb.sh path/to/talmorex_VERSION_ARCH.deb}")
top=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "SKIP: installing the package needs root and apt-get"
  exit 0
fi
if dpkg-query -W -f='${Status}' talmorex 2>/dev/null | grep -q "ok installed"; then
  fail "talmorex is installed already: this test would remove it"
fi

name=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
[ "$name" = talmorex ] || fail "the package is called '$name'"
[ "$(basename "$deb")" = "talmorex_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
  fail "the file is called $(basename "$deb")"
# Its dependencies come from the libraries the programs link, and SDL and
# Xlib, opened only when first used: the window needs them, and the desktop
# entry opens the window, so they are not left to the recommendations,
# which a machine may be told not to install. The print spooler's library
# and libpng are recommended: the game plays without them.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for library in libc6 libncursesw6 libsdl2-2.0-0 libx11-6; do
  grep -qw "$library" <<<"$depends" || fail "Depends has no $library: '$depends'"
done
for library in libcups2 libpng16-16; do
  grep -qw "$library" <<<"$recommends" || fail "Recommends has no $library: '$recommends'"
done
for library in libsdl2-2.0-0 libx11-6; do
  grep -qw "$library" <<<"$recommends" && fail "$library is only recommended: '$recommends'"
done

# lintian, pedantic: no error and no warning; what it still says is printed
# for the log (each tag left is explained in the README's "The Debian
# package"). No hardening tag at any level: the programs are built as
# Debian builds a package.
lintian_output=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 |
  grep -v "running with root privileges")
echo "$lintian_output" | sed 's/^/lintian: /'
grep -q "^[EW]: " <<<"$lintian_output" && fail "lintian reports errors or warnings"
grep -q "hardening-" <<<"$lintian_output" && fail "lintian finds a program not hardened"

# The hardening as the programs show it: each imports the stack protector's
# failure and the C library's checked functions, and its relocations are
# read-only after they are all bound at start-up, in a position-independent
# program.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for program in talmorex talmorex-analyze; do
  binary=$unpacked/usr/games/$program
  symbols=$(nm -D "$binary")
  grep -qw "__stack_chk_fail" <<<"$symbols" || fail "$program: no stack protector"
  grep -qE "__[a-z]+_chk\b" <<<"$symbols" || fail "$program: no fortified functions"
  dynamic=$(readelf -d "$binary")
  grep -q "BIND_NOW" <<<"$dynamic" || fail "$program: not bound now"
  grep -q "FLAGS_1.*PIE" <<<"$dynamic" || fail "$program: not position-independent"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program: no read-only relocations"
  readelf -SW "$binary" | grep -q "\.comment" && fail "$program: the compiler's notes are left in"
done

# The copyright file: the paths it gives for the package's files are the
# package's, and the files it names under Files: are in the source tree
# (what is built in from elsewhere is told of in its comment).
copyright=$unpacked/usr/share/doc/talmorex/copyright
for path in $(grep -oE "/usr/(games|bin)/[A-Za-z0-9_.-]+" "$copyright" | sort -u); do
  [ -f "$unpacked$path" ] || fail "the copyright file names $path, which is not in the package"
done
for pattern in $(sed -n 's/^Files: //p' "$copyright"); do
  [ "$pattern" = "*" ] && continue
  compgen -G "$top/$pattern" >/dev/null || fail "the copyright file's Files: $pattern is not in the source"
done
# Nothing installed points at a made-up address (the example domains reach
# no one): a screenshot or a home page the project does not have is left
# out.
for file in usr/share/metainfo/org.talmorex.Talmorex.metainfo.xml usr/share/applications/org.talmorex.Talmorex.desktop \
  usr/share/doc/talmorex/copyright; do
  grep -qE "example\.(org|com|net)" "$unpacked/$file" && fail "/$file names an example address"
done
# The change log is dated the day of the release, as the manual pages and
# the metadata are, not the day of the build.
release=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' \
  "$unpacked/usr/share/metainfo/org.talmorex.Talmorex.metainfo.xml")
signed=$(zcat "$unpacked/usr/share/doc/talmorex/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -1)
[ "$(date -u -d "$signed" +%F)" = "$release" ] || fail "the change log is dated $signed, the release $release"
zcat "$unpacked/usr/share/man/man6/talmorex.6.gz" | grep -q "^\.TH TALMOREX 6 $release " ||
  fail "talmorex(6) is not dated $release"
rm -rf "$unpacked"

files=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -v '/$')
installed=0
purge() {
  [ "$installed" = 1 ] && DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq talmorex >/dev/null 2>&1
  installed=0
}
trap purge EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null 2>&1 ||
  fail "apt-get install $deb failed"
installed=1
dpkg-query -W -f='${Status}' talmorex | grep -q "install ok installed" || fail "not installed"

work=$(mktemp -d)
cd "$work" || fail "no working folder"
# Run from the PATH, as a player types them, in a folder without rules.
# A player's PATH on Debian has /usr/games; root's (this test's) may not.
export PATH="$PATH:/usr/games"
[ "$(command -v talmorex)" = /usr/games/talmorex ] || fail "talmorex is not /usr/games/talmorex: $(command -v talmorex)"
[ "$(command -v talmorex-analyze)" = /usr/games/talmorex-analyze ] || fail "talmorex-analyze is at $(command -v talmorex-analyze)"
[ "$(talmorex --version)" = "Talmorex Video Poker $version" ] || fail "talmorex --version: '$(talmorex --version)'"
analysis=$(talmorex-analyze hand AS KS QS JS 2D) || fail "talmorex-analyze failed"
grep -qE '^ +1\* +AS KS QS JS -- +65\.7660' <<<"$analysis" || fail "talmorex-analyze: $analysis"
# The manual pages as man finds them, rendered without a warning; in the
# package in any case, since a machine may tell dpkg to leave them out
# (path-exclude, as container images do).
for page in talmorex talmorex-analyze; do
  grep -qx "/usr/share/man/man6/$page.6.gz" <<<"$files" || fail "the package has no $page(6)"
  if grep -rqs "^path-exclude.*/usr/share/man" /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d; then
    echo "dpkg leaves out manual pages here: $page(6) not looked up"
    continue
  fi
  path=$(man -w 6 "$page") || fail "man finds no $page(6)"
  [ "$path" = "/usr/share/man/man6/$page.6.gz" ] || fail "$page(6) is at $path"
  warnings=$(MANWIDTH=80 man --warnings 6 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
entry=/usr/share/applications/org.talmorex.Talmorex.desktop
desktop-file-validate "$entry" || fail "the installed desktop entry"
# The menu's PATH may not have /usr/games: the entry names the program by
# its full path, and it runs from there with a PATH without it.
grep -qx "Exec=/usr/games/talmorex --desktop" "$entry" || fail "the desktop entry's $(grep ^Exec= "$entry")"
[ "$(env PATH=/usr/bin:/bin /usr/games/talmorex --version)" = "Talmorex Video Poker $version" ] ||
  fail "the entry's program does not run"
# Docks tie the window to the entry by its class (tests/e2e/window_lost.sh
# checks the window has it): the entry's own name.
grep -qx "StartupWMClass=org.talmorex.Talmorex" "$entry" || fail "the desktop entry's $(grep ^StartupWMClass "$entry")"
for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x$size/apps/talmorex.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file "$icon")"
done
[ -s /usr/share/metainfo/org.talmorex.Talmorex.metainfo.xml ] || fail "no AppStream metadata"
# The help and games list where the game looks beside /usr/bin.
for data in TALMOREX.HLP TALMOREX.INF; do
  cmp "/usr/share/talmorex/$data" "$top/data/$data" || fail "/usr/share/talmorex/$data is not data/$data"
done
grep -q "Hershey" /usr/share/doc/talmorex/copyright || fail "the copyright file names no Hershey font"
cd / && rm -rf "$work"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq talmorex >/dev/null 2>&1 || fail "apt-get purge failed"
installed=0
dpkg-query -W -f='${Status}' talmorex 2>/dev/null | grep -q "ok installed" && fail "still installed"
left=$(for f in $files; do [ -e "$f" ] || [ -L "$f" ] && echo "$f"; done)
[ -z "$left" ] || fail "left behind: $left"
for dir in /usr/share/talmorex /usr/share/doc/talmorex; do
  [ -e "$dir" ] && fail "left behind: $dir"
done
echo PASS

#!/usr/bin/env bash
# The options a manual page describes are those the program's --help lists,
# no more and no fewer, so that a switch added to the program and not to its
# page (or the other way round) shows here.
#
#   bash check_man_options.sh PROGRAM PAGE
set -euo pipefail
program=${1:?usage: check_man_options.sh PROGRAM PAGE}
page=${2:?usage: check_man_options.sh PROGRAM PAGE}

# The options in a text, one a line: words that start with - or -- (or /
# and one letter, the PC's form) after a space, a comma or a bracket; what
# follows = is the value's name.
options() {
  grep -oE '(^|[[:space:],(])(--?[A-Za-z][A-Za-z-]*|/[A-Za-z?])' | sed -E 's/^[[:space:],(]//' | sort -u
}

help=$("$program" --help) || { echo "$program --help failed" >&2; exit 1; }
in_help=$(options <<<"$help")
# The page's options are the tags of the OPTIONS section's items (the line
# after each .TP), with groff's \- read as -.
in_page=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" |
  awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' | sed 's/\\-/-/g' | options)
[ -n "$in_help" ] || { echo "$program --help lists no options" >&2; exit 1; }
[ -n "$in_page" ] || { echo "$page describes no options" >&2; exit 1; }

only_help=$(comm -23 <(echo "$in_help") <(echo "$in_page"))
only_page=$(comm -13 <(echo "$in_help") <(echo "$in_page"))
status=0
if [ -n "$only_help" ]; then
  echo "$(basename "$page") lacks what $(basename "$program") --help lists:" $only_help >&2
  status=1
fi
if [ -n "$only_page" ]; then
  echo "$(basename "$page") describes what $(basename "$program") --help does not list:" $only_page >&2
  status=1
fi
exit $status

#!/usr/bin/env python3
"""Refuses an include from a higher layer.

    python3 tests/check_layers.py [SOURCE_DIR]   # the tree (default: this one)
    python3 tests/check_layers.py --self-test    # shows that it catches each kind

Every .h/.cpp under the project's folders is read, and each
`#include "folder/..."` (or <folder/...>) of a project folder is checked
against the folder the file sits in. Arrows point down only: a folder may
include itself and the folders below it, two screens never include each
other (the shell wires them), and the engine includes nothing but itself, so
that the benchmarks and the command-line tools link it alone. A file's tests
(`foo_test.cpp`) keep the rules of its folder: what a test needs from above
belongs in a test-support header below it.

Prints "file:line: includes X from a higher layer" for each offence and
exits with 1 when there is any. A folder that holds sources but has no place
here is an offence too, so a new folder cannot slip past unchecked.
"""

import os
import re
import sys
import tempfile

# Rank of each top-level folder, lowest first; folders of one rank are peers
# and include nothing of each other. platform/ counts with its front-end
# subfolders (terminal/, window/, headless/, browser/, audio/).
LAYERS = {
    # the help and info files and their generator: nothing to include
    "data": 0,
    "platform": 1,
    "console": 2,
    # Above console/ and platform/ in the order, but includes neither of
    # them (see ENGINE_ALONE): its hooks are wired from above.
    "engine": 3,
    "rules": 4,
    # the evening's table that the shell owns and hands to the screens
    "table_state": 5,
    # the screens
    "texttable": 6,
    "gfxtable": 6,
    "rules_editor": 6,
    "viewer": 6,
    "shell": 7,
    # the tools, each a program of its own on top: the analysis command, the
    # icons drawn at build time, the benchmarks, and the end-to-end tests
    "analyze": 8,
    "desktop": 8,
    "bench": 8,
    "tests": 8,
}

# Folders a folder must not include although they sit below it.
FORBIDDEN_BELOW = {"engine": {"console", "platform"}}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def judge(own, target):
    """Why a file in folder `own` may not include folder `target`, or None."""
    if target == own:
        return None
    if target in FORBIDDEN_BELOW.get(own, ()):
        return f"which {own}/ must not include"
    if LAYERS[target] > LAYERS[own]:
        return "from a higher layer"
    if LAYERS[target] == LAYERS[own]:
        return "from a folder beside it"
    return None


def skipped_folder(path, name):
    # Hidden folders, and build trees wherever they were made.
    return name.startswith(".") or os.path.exists(os.path.join(path, "CMakeCache.txt"))


def source_files(top):
    """(relative path, folder) of every source file below top, sorted."""
    found = []
    for root, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if not skipped_folder(os.path.join(root, d), d))
        rel_root = os.path.relpath(root, top)
        if rel_root == ".":
            continue  # no sources at the top level
        folder = rel_root.split(os.sep)[0]
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                found.append((os.path.join(rel_root, name), folder))
    return found


def check(top):
    """The offences in the tree at top, one line each."""
    offences = []
    unplaced = set()
    for rel, folder in source_files(top):
        if folder not in LAYERS:
            unplaced.add(folder)
            continue
        # Sources are UTF-8 or plain ASCII; a stray byte must not hide an include.
        with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1) or match.group(2)
                if included.startswith("../"):
                    # Relative to the file: the folder it lands in is what counts.
                    included = os.path.normpath(
                        os.path.join(os.path.dirname(rel), included)).replace(os.sep, "/")
                if "/" not in included:
                    continue  # beside the file, or a library's header
                target = included.split("/")[0]
                if target not in LAYERS:
                    continue  # a library's header such as <sys/stat.h>
                why = judge(folder, target)
                if why:
                    offences.append(f"{rel}:{number}: includes {included} {why}")
    for folder in sorted(unplaced):
        offences.append(f"{folder}/: holds sources but has no layer; "
                        "place it in LAYERS in tests/check_layers.py")
    return offences


# Self-test: one fixture tree, each case a file with one include, and
# whether the check must refuse it (with the words it must use).
SELF_TEST_CASES = [
    # file, line, refused with (None: accepted)
    ("console/box.cpp", '#include "console/text.h"', None),
    ("console/box.cpp", '#include "platform/screen.h"', None),
    ("console/box.h", '#include "engine/cards.h"', "from a higher layer"),
    ("platform/screen.cpp", '#include "console/text.h"', "from a higher layer"),
    ("platform/audio/speaker_test.cpp", '#include "engine/cues.h"', "from a higher layer"),
    ("platform/wait_loop.cpp", '#include "platform/audio/speaker.h"', None),
    ("engine/cards.cpp", '#include "engine/evaluator.h"', None),
    ("engine/cards.cpp", '#include "platform/sound.h"', "which engine/ must not include"),
    ("engine/cues.h", '#  include <console/text.h>', "which engine/ must not include"),
    ("rules/rules.cpp", '#include "engine/cards.h"', None),
    ("rules/rules.cpp", '#include "table_state/table_state.h"', "from a higher layer"),
    ("table_state/table_state.h", '#include "rules/rules.h"', None),
    ("texttable/table.cpp", '#include "table_state/table_state.h"', None),
    ("texttable/table.cpp", '#include "viewer/viewer.h"', "from a folder beside it"),
    ("texttable/table_test.cpp", '#include "shell/engine_wiring.h"', "from a higher layer"),
    ("gfxtable/play.cpp", '#include "../shell/menu.h"', "from a higher layer"),
    ("gfxtable/play.cpp", '#include "png.h"', None),
    ("gfxtable/play.cpp", '#include <sys/stat.h>', None),
    ("gfxtable/play.cpp", '// #include "shell/menu.h" in a comment', None),
    ("shell/main.cpp", '#include "gfxtable/play.h"', None),
    ("shell/main.cpp", '#include "analyze/analyze.h"', "from a higher layer"),
    ("bench/engine_bench.cpp", '#include "shell/engine_wiring.h"', None),
    ("bench/engine_bench.cpp", '#include "analyze/analyze.h"', "from a folder beside it"),
]


def self_test():
    failures = []
    for index, (path, line, refused_with) in enumerate(SELF_TEST_CASES):
        with tempfile.TemporaryDirectory() as top:
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full))
            with open(full, "w") as f:
                f.write("// fixture\n" + line + "\n")
            offences = check(top)
            expected = [] if refused_with is None else [f"{path}:2: includes "]
            ok = (len(offences) == len(expected) and
                  all(o.startswith(e) and o.endswith(refused_with)
                      for o, e in zip(offences, expected)))
            if not ok:
                failures.append(f"case {index} ({path}: {line}): expected "
                                f"{refused_with or 'no offence'}, got {offences}")
    with tempfile.TemporaryDirectory() as top:
        # A folder nobody placed, and a build tree that must not be read.
        os.makedirs(os.path.join(top, "newfolder"))
        with open(os.path.join(top, "newfolder", "x.cpp"), "w") as f:
            f.write('#include "shell/menu.h"\n')
        os.makedirs(os.path.join(top, "build-test", "platform"))
        open(os.path.join(top, "build-test", "CMakeCache.txt"), "w").close()
        with open(os.path.join(top, "build-test", "platform", "gen.h"), "w") as f:
            f.write('#include "shell/menu.h"\n')
        offences = check(top)
        if len(offences) != 1 or not offences[0].startswith("newfolder/: holds sources"):
            failures.append(f"unplaced folder and build tree: got {offences}")
    for failure in failures:
        print(failure)
    print(f"self-test: {len(SELF_TEST_CASES) + 1 - len(failures)} of "
          f"{len(SELF_TEST_CASES) + 1} cases as expected")
    return 1 if failures else 0


# The includes from above that were there before this check, each waiting to
# be moved where it belongs; listed in KNOWN_FILE as "file includes header".
# Any other offence fails, and so does an entry that no longer offends, so
# the list only ever shrinks.
KNOWN_FILE = "layers_known.txt"
OFFENCE = re.compile(r"^(.*?):\d+: includes (\S+) ")


def known_offences(path):
    known = set()
    if not os.path.exists(path):
        return known
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.strip()
            if line and not line.startswith("#"):
                file, _, included = line.partition(" includes ")
                known.add((file.strip(), included.strip()))
    return known


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print("usage: check_layers.py [SOURCE_DIR] | --self-test", file=sys.stderr)
        return 2
    top = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(top):
        print(f"check_layers: {top} is not a folder", file=sys.stderr)
        return 2
    offences = check(top)
    known = known_offences(os.path.join(os.path.dirname(os.path.abspath(__file__)), KNOWN_FILE))
    failed = False
    seen = set()
    for offence in offences:
        match = OFFENCE.match(offence)
        key = (match.group(1), match.group(2)) if match else None
        if key in known:
            seen.add(key)
            print("known: " + offence)
        else:
            print(offence)
            failed = True
    for file, included in sorted(known - seen):
        print(f"{KNOWN_FILE}: {file} no longer includes {included}: take it off the list")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Fails on an include that crosses a floor the wrong way.

Usage: check_include_floors.py FLOORS_FILE SOURCE_DIR BINARY_DIR

FLOORS_FILE is what the build writes of itself (floors.txt, from the top CMakeLists.txt): every
library and program with its folder, sources, include folders and the libraries it links. A
library owns the folder it is defined in, so an include names a floor by the folder of the file
it reaches. Each source of a target is followed through its quoted includes, as the compiler
follows them, and every include must stay in the including file's own folder or reach the
folder of a library the target links, directly or through another library. A library of src/
answers for every header in its folder as well, so that one no source includes is checked too.
target_link_libraries is thereby the one list of allowed arrows.
"""

import os
import re
import sys
from collections import namedtuple

Target = namedtuple("Target", "name type folder links sources includes")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_targets(path):
    targets = {}
    current = None
    with open(path, encoding="utf-8") as floors:
        for line in floors:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "target":
                current = {"name": fields[1], "type": fields[2], "folder": fields[3]}
                targets[fields[1]] = current
            else:
                current[fields[0]] = [field for field in fields[1:] if field]
    return {name: Target(t["name"], t["type"], t["folder"], t["links"], t["sources"],
                         t["includes"]) for name, t in targets.items()}


def linked(targets, name):
    """The libraries of the build that name links, directly or through another."""
    seen = set()
    stack = [name]
    while stack:
        for link in targets[stack.pop()].links:
            if link in targets and link not in seen:
                seen.add(link)
                stack.append(link)
    return seen


class Checker:
    def __init__(self, targets, source_dir, binary_dir):
        self.targets = targets
        self.source_dir = os.path.realpath(source_dir)
        self.binary_dir = os.path.realpath(binary_dir)
        self.owners = {}
        for target in targets.values():
            if target.type == "STATIC_LIBRARY":
                self.owners[os.path.realpath(target.folder)] = target.name
        self.includes_of = {}
        self.problems = set()
        self.files = set()

    def ours(self, path):
        """Whether path is one of the sources, not a generated file or a system header."""
        return (path.startswith(self.source_dir + os.sep) and
                not path.startswith(self.binary_dir + os.sep))

    def quoted_includes(self, path):
        if path not in self.includes_of:
            found = []
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        found.append((number, match.group(1)))
            self.includes_of[path] = found
        return self.includes_of[path]

    def resolve(self, including, name, folders):
        for folder in [os.path.dirname(including)] + folders:
            candidate = os.path.realpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate if self.ours(candidate) else None
        return None

    def check(self, target, roots):
        allowed = {target.name} | linked(self.targets, target.name)
        own_folders = {os.path.dirname(root) for root in roots}
        folders = [os.path.realpath(folder) for folder in target.includes]
        seen = set()
        stack = list(roots)
        while stack:
            path = stack.pop()
            if path in seen:
                continue
            seen.add(path)
            self.files.add(path)
            for number, name in self.quoted_includes(path):
                reached = self.resolve(path, name, folders)
                if reached is None:
                    continue
                folder = os.path.dirname(reached)
                owner = self.owners.get(folder)
                where = f"{os.path.relpath(path, self.source_dir)}:{number}"
                if folder == os.path.dirname(path) or (owner is None and folder in own_folders):
                    pass
                elif owner is None:
                    self.problems.add(f'{where}: includes "{name}", which no library of '
                                      f"{target.name} holds")
                    continue
                elif owner not in allowed:
                    self.problems.add(f'{where}: includes "{name}" of {owner}, which '
                                      f"{target.name} does not link")
                    # What it includes in turn is checked where it belongs.
                    continue
                stack.append(reached)

    def run(self):
        for target in self.targets.values():
            roots = []
            for source in target.sources:
                path = os.path.realpath(os.path.join(target.folder, source))
                if path.endswith((".cpp", ".h")) and self.ours(path) and os.path.isfile(path):
                    roots.append(path)
            folder = os.path.realpath(target.folder)
            if target.type == "STATIC_LIBRARY" and folder.startswith(
                    os.path.join(self.source_dir, "src") + os.sep):
                roots += [os.path.join(folder, name) for name in sorted(os.listdir(folder))
                          if name.endswith(".h")]
            self.check(target, roots)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    targets = read_targets(sys.argv[1])
    checker = Checker(targets, sys.argv[2], sys.argv[3])
    checker.run()
    for problem in sorted(checker.problems):
        print(problem)
    if checker.problems:
        sys.exit(f"{len(checker.problems)} includes cross a floor the wrong way")
    print(f"{len(checker.files)} files of {len(targets)} targets include only what their "
          "targets link")


if __name__ == "__main__":
    main()

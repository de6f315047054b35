#!/usr/bin/env python3
"""Keeps docs/CODEMAP.md true to the sources.

Fails when an entry of a row is not defined in the files the row names, when a source module
is named by no row, or when a file includes a layer above its own.
"""
import fnmatch
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODEMAP = os.path.join(ROOT, "docs", "CODEMAP.md")

# Which folders a file of each folder may include from (its own and those below it).
ENGINE = {"platform", "foundation", "network", "history"}
MAY_INCLUDE = {
    "platform": {"platform"},
    "foundation": {"platform", "foundation"},
    "network": {"platform", "foundation", "network"},
    "history": {"platform", "foundation", "network", "history"},
    # The command-line programs stand beside the windows: the engine, and discovery's D-Bus
    # client from the desktop folder, but no window.
    "tools": ENGINE | {"tools", "desktop"},
    "windows": ENGINE | {"windows"},
    "notebook": ENGINE | {"windows", "notebook"},
    "desktop": ENGINE | {"windows", "desktop"},
    "": ENGINE | {"windows", "notebook", "desktop", ""},  # main.cpp and the wiring
}


# Includes that still cross the layers, each to be moved behind a hook; any other fails.
KNOWN_CROSSINGS = set()


def sources():
    out = []
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in files:
            if name.endswith((".cpp", ".h")):
                out.append(os.path.relpath(os.path.join(folder, name), ROOT))
    return sorted(out)


def backticked(cell):
    return re.findall(r"`([^`]+)`", cell)


def rows():
    """(line number, file cell, entry cell) of every table row with a File and an Entry column."""
    out = []
    columns = None
    with open(CODEMAP, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.startswith("|"):
                columns = None
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if columns is None:
                columns = cells
                continue
            if set("".join(cells)) <= set("- :"):
                continue
            if "File" in columns and "Entry" in columns:
                out.append((number, cells[columns.index("File")], cells[columns.index("Entry")]))
    return out


def files_of(cell, all_sources):
    """The sources a File cell names; a bare name or pattern is taken in the folder last named."""
    named, folder = [], "src"
    for token in backticked(cell):
        if "/" in token:
            folder = os.path.dirname(token)
            path = token
        else:
            path = os.path.join(folder, token)
        named.extend(s for s in all_sources if fnmatch.fnmatch(s, path))
    return named


def defines(text, entry):
    """Whether the text defines or declares the entry: a type, a macro, a constant or variable,
    a function at file level, or a member function (Class::member) in or out of its class."""
    *owner, name = entry.split("::")
    name = re.escape(name)
    patterns = [
        rf"\b(class|struct|enum|namespace|using)\s+(class\s+)?{name}\b",
        rf"#define\s+{name}\b",
        rf"^\s*(constexpr|const|inline|extern|static)?[\w:<>,*& ]*\b{name}\s*(=|\{{|\[|;)",
        rf"^SETTING\(|\b{name}\(\w+\)",  # an X-macro table
        rf"^[A-Za-z][^;/]*\b{name}\s*\(",  # a function at file level
    ]
    if owner:
        cls = re.escape(owner[-1])
        patterns.append(rf"^[A-Za-z][^;/]*\b{cls}::{name}\s*\(")
        if re.search(rf"\b(class|struct|namespace)\s+{cls}\b", text):
            patterns.append(rf"^\s+[\w:<>,*&~ ]*\b{name}\s*(\(|=)")
    return any(re.search(p, text, re.M) for p in patterns)


def main():
    problems = []
    all_sources = sources()
    covered = set()
    for number, file_cell, entry_cell in rows():
        files = files_of(file_cell, all_sources)
        if not files:
            if "/" in file_cell or ".cpp" in file_cell or ".h`" in file_cell:
                problems.append(f"CODEMAP.md:{number}: no source matches {file_cell}")
            continue
        modules = {os.path.splitext(f)[0] for f in files}
        covered.update(modules)
        # A module is its source and its header together.
        texts = {}
        for f in (s for s in all_sources if os.path.splitext(s)[0] in modules):
            with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as src:
                texts[f] = src.read()
        for entry in backticked(entry_cell):
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_:]*", entry):
                continue
            if not any(defines(t, entry) for t in texts.values()):
                problems.append(f"CODEMAP.md:{number}: `{entry}` is not defined in {', '.join(files)}")
    for module in sorted({os.path.splitext(s)[0] for s in all_sources}):
        if module not in covered:
            problems.append(f"CODEMAP.md: {module} is in no row")

    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for s in all_sources:
        parts = s.split("/")
        layer = parts[1] if len(parts) > 2 else ""
        allowed = MAY_INCLUDE.get(layer)
        if allowed is None:
            problems.append(f"{s}: folder {layer} has no place among the layers")
            continue
        with open(os.path.join(ROOT, s), encoding="utf-8", errors="replace") as f:
            for target in include.findall(f.read()):
                top = target.split("/")[0] if "/" in target else None
                if top is None or not os.path.isdir(os.path.join(ROOT, "src", top)):
                    continue  # the file's own folder, a generated file or a library
                if top not in allowed and (s, target) not in KNOWN_CROSSINGS:
                    problems.append(f"{s}: includes {target}, a layer above {layer or 'src'}")

    for p in problems:
        print(p)
    if problems:
        print(f"check_codemap: {len(problems)} problem(s)")
        return 1
    print(f"check_codemap: {len(all_sources)} sources, every module mapped, layers point down")
    return 0


if __name__ == "__main__":
    sys.exit(main())

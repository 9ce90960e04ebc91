#!/usr/bin/env python3
"""Checks who includes whom in src/, from the `#include "..."` lines alone: no include cycle
between modules, no upward include across the layers that docs/design.md lists under
`## Layers`, every module in one layer and every listed module present, and every included
header present (a file X.in stands for the X that the build writes from it).

A module is a file name without its extensions: mapfile.h and mapfile.cpp make `mapfile`.
Usage: check-includes.py [--src DIR] [--design FILE]. Exit 0 when clean, 1 with one line per
finding."""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The files read: C and C++ sources and headers, and the templates a header is written from.
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)(\.in)?$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ROW = re.compile(r"^\|\s*(\d+)\s*\|(.*)\|\s*$")
BACKTICKED = re.compile(r"`([^`]+)`")


def module_of(path):
    """The module of a file: its name up to the first dot."""
    return os.path.basename(path).split(".", 1)[0]


def read_layers(design, shown):
    """({module: (layer number, layer name)}, findings) from the `## Layers` table."""
    try:
        with open(design, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        return {}, [f"{shown}: cannot be read ({e.strerror}); the layers are listed there"]
    layers = {}
    findings = []
    inside = False
    rows = 0
    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            inside = line.strip() == "## Layers"
            continue
        m = ROW.match(line.strip()) if inside else None
        if not m:
            continue
        rows += 1
        cells = [c.strip() for c in m.group(2).split("|")]
        layer = (int(m.group(1)), cells[0])
        for module in BACKTICKED.findall(cells[-1]):
            if module in layers:
                findings.append(f"{shown}:{number}: module {module} is in layer {layer[0]} and "
                                f"in layer {layers[module][0]}")
            else:
                layers[module] = layer
    if not rows:
        findings.append(f"{shown}: no table of layers under '## Layers' "
                        "(| Layer | Name | Modules |)")
    return layers, findings


def read_sources(src):
    """{path relative to src: [(line number, included name)]} of every source file."""
    files = {}
    for folder, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            if not SOURCE.search(name):
                continue
            path = os.path.join(folder, name)
            includes = []
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        includes.append((number, m.group(1)))
            files[os.path.relpath(path, src).replace(os.sep, "/")] = includes
    return files


def resolve(including, name, provided):
    """The path in src that an include names, relative to the including file's folder or else
    to src, or None."""
    here = os.path.dirname(including)
    for candidate in (os.path.join(here, name), name):
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if candidate in provided:
            return candidate
    return None


def cycles(edges):
    """The strongly connected sets of two modules or more (Tarjan's algorithm), each sorted."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    found = []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for to in sorted(edges.get(node, ())):
            if to not in index:
                visit(to)
                low[node] = min(low[node], low[to])
            elif to in on_stack:
                low[node] = min(low[node], index[to])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return sorted(found)


def check(src, design, src_shown, design_shown):
    layers, findings = read_layers(design, design_shown)
    files = read_sources(src)
    # What an include can name: every file, and X for every template X.in.
    provided = set(files) | {path[:-3] for path in files if path.endswith(".in")}

    def shown(path):
        return f"{src_shown}/{path}"

    edges = {}
    by_edge = {}
    upward = []
    for path, includes in files.items():
        module = module_of(path)
        for number, name in includes:
            target = resolve(path, name, provided)
            if target is None:
                findings.append(f"{shown(path)}:{number}: includes \"{name}\", which is not in "
                                f"{src_shown}")
                continue
            to = module_of(target)
            if to == module:
                continue
            edges.setdefault(module, set()).add(to)
            by_edge.setdefault((module, to), []).append(f"{shown(path)} includes {shown(target)}")
            if module in layers and to in layers and layers[module][0] < layers[to][0]:
                low, high = layers[module], layers[to]
                upward.append(f"upward include: {shown(path)} (layer {low[0]}, {low[1]}) "
                              f"includes {shown(target)} (layer {high[0]}, {high[1]})")
    for group in cycles(edges):
        members = set(group)
        how = sorted(how for (a, b), hows in by_edge.items() if a in members and b in members
                     for how in hows)
        findings.append(f"include cycle between {', '.join(group)}: {'; '.join(how)}")
    findings.extend(sorted(upward))
    if layers:
        modules = {}
        for path in files:
            modules.setdefault(module_of(path), []).append(path)
        for module, paths in sorted(modules.items()):
            if module not in layers:
                findings.extend(f"{shown(path)}: module {module} is in no layer of {design_shown}"
                                for path in paths)
        for module, (number, name) in sorted(layers.items()):
            if module not in modules:
                findings.append(f"{design_shown}: module {module} (layer {number}, {name}) has no "
                                f"file in {src_shown}")
    return findings, len(files), len(layers)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--src", help="the source folder (default: the repository's src)")
    parser.add_argument("--design", help="the file with the '## Layers' table (default: the "
                        "repository's docs/design.md)")
    args = parser.parse_args()
    src = args.src or os.path.join(ROOT, "src")
    design = args.design or os.path.join(ROOT, "docs", "design.md")
    src_shown = (args.src or "src").rstrip("/")
    design_shown = args.design or "docs/design.md"
    if not os.path.isdir(src):
        print(f"check-includes: {src_shown} is not a folder", file=sys.stderr)
        return 2
    findings, file_count, module_count = check(src, design, src_shown, design_shown)
    for line in findings:
        print(line)
    if findings:
        return 1
    print(f"check-includes: {file_count} files, {module_count} modules in layers: no cycle, no "
          "upward include")
    return 0


if __name__ == "__main__":
    sys.exit(main())

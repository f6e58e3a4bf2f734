#!/usr/bin/env python3
"""Checks that the program's folders only look down.

Every include of a header of a folder above its own, every include between
two command folders, and every loop of modules (a module is a .h with its
.cpp) is listed; the exit code is 1 when there is one.

    scripts/check_layers.py [source-root]
"""
import os
import re
import sys

# Lowest first. Folders on one rank must not include each other.
LAYERS = [
    ["platform"],
    ["platform/term"],
    ["dos"],
    ["tables"],
    ["screen"],
    ["ui"],
    ["fileops", "viewer", "tree", "submit"],
    ["nav"],
    ["startup"],
]
# Programs of their own beside the file manager, and what they stand on.
PROGRAMS = {
    "command": ["platform", "platform/term", "dos"],
    "command/filters": ["platform", "platform/term", "dos"],
}
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    folder = os.path.dirname(path)
    return folder if folder in RANK or folder in PROGRAMS else None


def sources(root):
    for folder in list(RANK) + list(PROGRAMS):
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            if name.endswith((".h", ".cpp")):
                yield f"{folder}/{name}"


def module_of(path):
    return os.path.splitext(path)[0]


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        target = m.group(1)
        if os.path.exists(os.path.join(root, target)):
            yield target, text.count("\n", 0, m.start()) + 1


def wrong_way(src, dst):
    """Why including a header of folder dst from folder src goes the wrong way."""
    if src == dst:
        return None
    if src in PROGRAMS:
        return None if dst in PROGRAMS[src] else f"{src} stands only on {', '.join(PROGRAMS[src])}"
    if dst in PROGRAMS:
        return f"{dst} is a program of its own"
    if RANK[dst] > RANK[src]:
        return f"{dst} is above {src}"
    if RANK[dst] == RANK[src]:
        return f"{src} and {dst} are on one level"
    return None


def loops(graph):
    """The strongly connected sets of more than one module (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    parent = work[-1][0]
                    low[parent] = min(low[parent], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        w = stack.pop()
                        on_stack.discard(w)
                        group.append(w)
                        if w == node:
                            break
                    if len(group) > 1:
                        found.append(sorted(group))
            elif child not in index:
                index[child] = low[child] = counter[0]
                counter[0] += 1
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(graph.get(child, ())))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = []
    graph = {}
    for path in sources(root):
        src = folder_of(path)
        for target, line in includes(root, path):
            dst = folder_of(target)
            if dst is None:
                continue
            why = wrong_way(src, dst)
            if why:
                problems.append(f"{path}:{line}: includes {target}: {why}")
            a, b = module_of(path), module_of(target)
            if a != b:
                graph.setdefault(a, set()).add(b)
    for group in loops(graph):
        problems.append("loop of modules: " + " <-> ".join(group))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) going up or forming a loop")
        return 1
    print("every include looks down; no loops")
    return 0


if __name__ == "__main__":
    sys.exit(main())

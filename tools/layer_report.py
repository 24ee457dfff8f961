#!/usr/bin/env python3
"""The layers' figures: include lines that cross the game's folders and those that run up the layer order, the
largest include cycle, folders that include each other, functions declared in a lower layer's header and defined
only above it, and uses of the network receive buffer outside the network client.

    tools/layer_report.py [--src DIR] [--build DIR] [--order a,b,...] [--counts FILE] [--check FILE]

--build names a build folder whose libraries are read (with nm) for the functions' figure; without it that figure
is left out. --counts writes the figures as "name value" lines; --check fails (exit 1) when a figure is above the
one recorded in FILE, so that the figures can only come down.
"""
import argparse
import itertools
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cpp_text import blank_comments_and_strings  # noqa: E402

# The game library's folders, from the bottom layer up (README, Layout).
GAME_ORDER = ["dynamics", "world", "universe", "units", "menus", "interface", "game"]
# The layers below them, each a library of its own, from the bottom up.
LOWER = ["lib", "core", "media", "network", "terrain"]
# The libraries of each lower layer in the build folder (src/).
LOWER_LIBS = {
    "lib": ["libxt_zurur.a", "libxt_dozuve.a", "libxt_joystick.a", "libxt_xsound.a", "libxt_video.a",
            "libxt_socket.a"],
    "core": ["libtovrels_core.a"],
    "media": ["libtovrels_media.a"],
    "network": ["libtovrels_network.a"],
    "terrain": ["libtovrels_terrain.a"],
}
# The libraries the game's folders above the dynamics are built into, one a layer.
GAME_LIBS = ["libtovrels_world.a", "libtovrels_universe.a", "libtovrels_units.a", "libtovrels_menus.a",
             "libtovrels_interface.a", "libtovrels_game.a"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(rel):
    return rel.split("/", 1)[0]


def sources(src):
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src).replace(os.sep, "/")


def read(src, rel):
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


def include_lines(src, rel):
    """(line number, the included file relative to src or None when it is not in src) of each quoted include."""
    raw = read(src, rel)
    blank = blank_comments_and_strings(raw).split("\n")
    for number, line in enumerate(raw.split("\n"), 1):
        m = INCLUDE.match(line)
        # An include inside a comment is blanked to spaces before its '#'.
        if not m or not blank[number - 1].lstrip().startswith("#"):
            continue
        name = m.group(1)
        here = os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(src, here)) and not here.startswith(".."):
            yield number, here
        elif os.path.isfile(os.path.join(src, name)):
            yield number, os.path.normpath(name).replace(os.sep, "/")
        else:
            yield number, None


def strongly_connected(nodes, edges):
    """The strongly connected components of the graph (Tarjan's, without recursion)."""
    index, low, on_stack, stack, comps = {}, {}, set(), [], []
    counter = 0
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(edges.get(root, ())))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(edges.get(nxt, ()))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    comp.append(w)
                    if w == node:
                        break
                comps.append(comp)
    return comps


def include_figures(src, order):
    rank = {f: i for i, f in enumerate(order)}
    crossing = []  # (file, line, from folder, to folder)
    # The cycles are those of the components: a header and its source file are one node.
    edges = {}
    for rel in sources(src):
        for number, target in include_lines(src, rel):
            if target is None:
                continue
            if component(target) != component(rel):
                edges.setdefault(component(rel), set()).add(component(target))
            a, b = folder_of(rel), folder_of(target)
            if a != b and a in rank and b in rank:
                crossing.append((rel, number, a, b))
    upward = [c for c in crossing if rank[c[3]] > rank[c[2]]]
    pairs = {}
    for _, _, a, b in crossing:
        pairs[(a, b)] = pairs.get((a, b), 0) + 1
    mutual = sorted(((a, b, n, pairs[(b, a)]) for (a, b), n in pairs.items() if a < b and (b, a) in pairs),
                    key=lambda p: -(p[2] + p[3]))
    # The fewest upward lines of any order of the folders.
    def up_under(o):
        at = {f: i for i, f in enumerate(o)}
        return sum(n for (a, b), n in pairs.items() if at[b] > at[a])
    best = min(itertools.permutations(order), key=up_under)
    best_up = up_under(best)
    comps = strongly_connected(sorted(edges), edges)
    largest = max(comps, key=len)
    largest = largest if len(largest) > 1 else []
    return {
        "crossing": crossing, "upward": upward, "mutual": mutual, "best": best, "best_up": best_up,
        "largest": sorted(largest), "largest_folders": sorted({folder_of(f) for f in largest}),
        "cross_layer_cycles": [c for c in comps if len({layer_of(f, order) for f in c}) > 1],
    }


def component(rel):
    """A header and the source file of the same name are one component."""
    return rel.rsplit(".", 1)[0]


def layer_of(rel, order):
    folder = folder_of(rel)
    return folder if folder in order or folder in LOWER else "other"


def receive_buffer_uses(src):
    uses = []
    word = re.compile(r"\bnet_receive_buffer\b")
    for rel in sources(src):
        if folder_of(rel) == "network":
            continue
        text = blank_comments_and_strings(read(src, rel))
        for m in word.finditer(text):
            uses.append((rel, text.count("\n", 0, m.start()) + 1))
    return sorted(set(uses))


def defined_functions(libs):
    """The demangled names of the functions the libraries define out of line (nm's "T")."""
    names = set()
    for lib in libs:
        if not os.path.isfile(lib):
            sys.exit(f"no library {lib}: build first")
        out = subprocess.run(["nm", "--defined-only", "-C", lib], capture_output=True, text=True,
                             check=True).stdout
        for line in out.split("\n"):
            parts = line.split(" ", 2)
            if len(parts) == 3 and parts[1] == "T":
                names.add(parts[2])
    return names


def lower_declarations(src):
    """For the lower layers' headers: the class or struct names each defines, and the free function names it
    declares (a name followed by "(" ending in ";" outside any class body, or any member name), by layer."""
    classes, functions = {}, {}
    class_head = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{")
    decl = re.compile(r"(?:^|[\s*&])(~?\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?;")
    for rel in sources(src):
        layer = folder_of(rel)
        if layer not in LOWER or not rel.endswith(".h"):
            continue
        text = blank_comments_and_strings(read(src, rel))
        for m in class_head.finditer(text):
            classes.setdefault(m.group(1), (layer, rel))
        for m in decl.finditer(text):
            functions.setdefault(m.group(1), (layer, rel))
    return classes, functions


def split_function(name):
    """(the class, the function's own name) of a demangled name such as "ns::Class::f(int) const"."""
    depth, cut = 0, len(name)
    for i, c in enumerate(name):
        if c in "<(":
            if c == "(" and depth == 0:
                cut = i
                break
            depth += 1
        elif c in ">)":
            depth -= 1
    path = name[:cut].split("::")
    return ("::".join(path[:-1]) or None), path[-1]


def upward_bodies(src, build):
    """Functions declared in a lower layer's header whose only body is in the game library."""
    libdir = os.path.join(build, "src")
    lower_defined = defined_functions(os.path.join(libdir, lib) for libs in LOWER_LIBS.values() for lib in libs)
    game_defined = defined_functions([os.path.join(libdir, lib) for lib in GAME_LIBS])
    classes, functions = lower_declarations(src)
    found = []
    for name in sorted(game_defined - lower_defined):
        if "(anonymous namespace)" in name or name.startswith(("typeinfo", "vtable", "non-virtual thunk")):
            continue
        owner, own = split_function(name)
        if owner is not None:
            cls = owner.split("::")[-1]
            if cls in classes:
                found.append((name, classes[cls][1]))
        elif own in functions:
            found.append((name, functions[own][1]))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--src", default=os.path.join(here, "..", "src"))
    ap.add_argument("--build")
    ap.add_argument("--order", default=",".join(GAME_ORDER))
    ap.add_argument("--counts")
    ap.add_argument("--check")
    ap.add_argument("--quiet", action="store_true", help="the figures only, without the lists")
    args = ap.parse_args()
    src = os.path.normpath(args.src)
    order = args.order.split(",")
    if sorted(order) != sorted(GAME_ORDER):
        sys.exit(f"the order must name each of {', '.join(GAME_ORDER)} once")

    inc = include_figures(src, order)
    buffer_uses = receive_buffer_uses(src)
    bodies = upward_bodies(src, args.build) if args.build else None

    figures = {
        "crossing_includes": len(inc["crossing"]),
        "upward_includes": len(inc["upward"]),
        "largest_cycle_components": len(inc["largest"]),
        "largest_cycle_folders": len(inc["largest_folders"]),
        "mutual_folder_pairs": len(inc["mutual"]),
        "receive_buffer_uses": len(buffer_uses),
    }
    if bodies is not None:
        figures["upward_bodies"] = len(bodies)

    print(f"layer order (bottom up): {' < '.join(order)}")
    print(f"include lines crossing the game's folders: {figures['crossing_includes']}")
    print(f"  of them running up the order: {figures['upward_includes']}")
    print(f"  fewest running up under any order: {inc['best_up']} ({' < '.join(inc['best'])})")
    print(f"largest include cycle: {figures['largest_cycle_components']} components (a header with its source "
          f"file) in {figures['largest_cycle_folders']} folders ({', '.join(inc['largest_folders'])})")
    print(f"include cycles spanning more than one layer: {len(inc['cross_layer_cycles'])}")
    print(f"folder pairs that include each other: {figures['mutual_folder_pairs']}")
    for a, b, ab, ba in inc["mutual"]:
        print(f"  {a} -> {b} {ab}, {b} -> {a} {ba}")
    if bodies is not None:
        print(f"functions declared in a lower layer's header, defined only in the game library: {len(bodies)}")
        if not args.quiet:
            for name, header in bodies:
                print(f"  {header}: {name}")
    print(f"lines using net_receive_buffer outside src/network: {figures['receive_buffer_uses']}")
    if not args.quiet:
        for rel, line in buffer_uses:
            print(f"  {rel}:{line}")
        by_pair = {}
        for rel, line, a, b in inc["upward"]:
            by_pair.setdefault((a, b), []).append(f"{rel}:{line}")
        print("upward include lines by folder pair:")
        for (a, b), where in sorted(by_pair.items(), key=lambda p: -len(p[1])):
            print(f"  {a} -> {b}: {len(where)}")

    if args.counts:
        with open(args.counts, "w") as f:
            f.write("# The layers' figures (tools/layer_report.py); the ratchet test fails when one grows.\n")
            for k, v in figures.items():
                f.write(f"{k} {v}\n")
    if args.check:
        recorded = {}
        with open(args.check) as f:
            for line in f:
                line = line.split("#", 1)[0].split()
                if len(line) == 2:
                    recorded[line[0]] = int(line[1])
        grown = [(k, v, recorded[k]) for k, v in figures.items() if k in recorded and v > recorded[k]]
        missing = [k for k in figures if k not in recorded]
        for k in missing:
            print(f"RATCHET: {k} has no recorded value in {args.check}", file=sys.stderr)
        for k, v, r in grown:
            print(f"RATCHET: {k} grew to {v} (recorded {r}); bring it back down", file=sys.stderr)
        lower = [(k, v, recorded[k]) for k, v in figures.items() if k in recorded and v < recorded[k]]
        for k, v, r in lower:
            print(f"note: {k} is down to {v} (recorded {r}): record the new value in {args.check}")
        if grown or missing:
            sys.exit(1)
        print(f"no figure grew above {args.check}")


if __name__ == "__main__":
    main()

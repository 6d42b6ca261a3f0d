#!/usr/bin/env python3
"""Checks the includes of src/ against the room table (rooms.txt).

Usage: check_includes.py SRC_DIR ROOMS_FILE [LAYOUT_PAGE]

Fails (status 1, one line per fault) on an include of a room that the
including file's room may not include, on a file in a room the table does
not know, on an include of a file that does not exist, on a circle in the
table itself, on a room that the table lets include a room none of its
files includes (so that the table says what the rooms do include), and on
any circle of includes between files. Given the page of the manual that
describes the layout (docs/development.md), it also fails when the table
of rooms in its section "The code's layout" names other
rooms, or lets a room include other rooms, than the room table.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_rooms(path):
    rooms = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            room, sep, allowed = line.partition(":")
            if not sep or not room.strip():
                sys.exit(f"{path}:{number}: expected 'room: rooms...'")
            rooms[room.strip()] = set(allowed.split())
    for room, allowed in rooms.items():
        for other in allowed - rooms.keys():
            sys.exit(f"{path}: {room} lists the unknown room {other}")
    return rooms


def room_of(path, rooms):
    """The room of a path under src: the longest room named by the folders
    it lies in ("lab/cli/arguments.h" is in lab/cli), or None."""
    folders = path.split("/")[:-1]
    for length in range(len(folders), 0, -1):
        room = "/".join(folders[:length])
        if room in rooms:
            return room
    return None


def find_circle(graph):
    """A circle of the directed graph as a list of nodes, or None."""
    state = {}  # 1: on the path, 2: done
    for start in sorted(graph):
        if state.get(start):
            continue
        path = [start]
        state[start] = 1
        stack = [iter(sorted(graph[start]))]
        while stack:
            node = next(stack[-1], None)
            if node is None:
                state[path.pop()] = 2
                stack.pop()
                continue
            if state.get(node) == 1:
                return path[path.index(node):] + [node]
            if not state.get(node):
                state[node] = 1
                path.append(node)
                stack.append(iter(sorted(graph.get(node, ()))))
    return None


def readme_rooms(path):
    """The rooms of the layout table of the page at PATH and what each may include:
    the first and the last cell of its rows, names in backquotes."""
    rooms = {}
    in_layout = False
    with open(path, encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                in_layout = line.strip() == "## The code's layout"
            if not in_layout or not line.startswith("| `"):
                continue
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            rooms[cells[0].strip("`")] = set(re.findall(r"`([^`]+)`", cells[-1]))
    return rooms


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    src, rooms_file = sys.argv[1], sys.argv[2]
    rooms = read_rooms(rooms_file)
    faults = []

    circle = find_circle({room: allowed for room, allowed in rooms.items()})
    if circle:
        faults.append(f"{rooms_file}: the rooms form a circle: {' -> '.join(circle)}")

    files = {}  # path under src -> included paths under src
    for directory, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(directory, name)
            files[os.path.relpath(full, src).replace(os.sep, "/")] = full

    tops = {room.split("/", 1)[0] for room in rooms}  # src/'s folders with rooms
    graph = {}
    used = {room: set() for room in rooms}  # the rooms each room includes
    for path, full in sorted(files.items()):
        room = room_of(path, rooms)
        if room is None:
            faults.append(f"src/{path}: not in a room of {rooms_file}")
            continue
        graph[path] = set()
        with open(full, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                target_room = room_of(target, rooms)
                where = f"src/{path}:{number}"
                if target_room is None:
                    if target.split("/", 1)[0] in tops and target not in files:
                        faults.append(f"{where}: includes {target}, which does not exist")
                    continue  # not one of ours
                if target not in files:
                    faults.append(f"{where}: includes {target}, which does not exist")
                    continue
                if target_room != room and target_room not in rooms[room]:
                    faults.append(f"{where}: {room} may not include {target}")
                if target_room != room:
                    used[room].add(target_room)
                graph[path].add(target)

    for room in sorted(rooms):
        for unused in sorted(rooms[room] - used[room]):
            faults.append(f"{rooms_file}: {room} may include {unused}, but none of its files does")

    circle = find_circle(graph)
    if circle:
        faults.append("the includes form a circle: " + " -> ".join(circle))

    if len(sys.argv) == 4:
        readme = readme_rooms(sys.argv[3])
        for room in sorted(rooms.keys() | readme.keys()):
            if room not in readme:
                faults.append(f"{sys.argv[3]}: the layout table lacks the room {room}")
            elif room not in rooms:
                faults.append(f"{sys.argv[3]}: the layout table has the room {room}, which {rooms_file} lacks")
            elif readme[room] != rooms[room]:
                faults.append(f"{sys.argv[3]}: the layout table lets {room} include "
                              f"{' '.join(sorted(readme[room])) or 'nothing'}, {rooms_file} "
                              f"{' '.join(sorted(rooms[room])) or 'nothing'}")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(graph)} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())

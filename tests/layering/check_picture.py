#!/usr/bin/env python3
"""Holds the picture of the rooms against the room table (rooms.txt).

Usage: check_picture.py ROOMS_FILE PICTURE_SVG PICTURE_SOURCE

The picture (docs/rooms.svg, drawn by Graphviz from docs/rooms.dot) must
show every room of the table and no other, and an arrow from each room to
each room it may include, and no other arrow. Its source must hold the same
rooms and arrows, so that drawing it again loses nothing. Fails (status 1)
with one line per difference.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import read_rooms  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"


def picture_graph(path):
    """The rooms and arrows of an SVG that Graphviz drew: each node's and
    each edge's title ("a->b")."""
    rooms, arrows = set(), set()
    for group in ElementTree.parse(path).iter(SVG + "g"):
        title = group.find(SVG + "title")
        if title is None or title.text is None:
            continue
        kind = group.get("class")
        if kind == "node":
            rooms.add(title.text)
        elif kind == "edge":
            start, _, end = title.text.partition("->")
            arrows.add((start, end))
    return rooms, arrows


NAME = r'"[^"]+"|[A-Za-z_][A-Za-z0-9_]*'


def source_graph(path):
    """The rooms and arrows of the picture's source: each statement
    'room [...]' and 'room -> room' or 'room -> {room room ...}'."""
    with open(path, encoding="utf-8") as source:
        text = re.sub(r"//[^\n]*", "", source.read())
    rooms, arrows = set(), set()
    ignore = {"graph", "node", "edge", "subgraph", "digraph", "label", "labeljust",
              "color", "style"}
    for statement in re.split(r"[;\n]", text):
        statement = statement.strip()
        arrow = re.match(rf"({NAME})\s*->\s*(\{{[^}}]*\}}|{NAME})", statement)
        if arrow:
            start = arrow.group(1).strip('"')
            for end in re.findall(NAME, arrow.group(2)):
                arrows.add((start, end.strip('"')))
            continue
        node = re.match(rf"({NAME})\s*\[", statement)
        if node and node.group(1) not in ignore:
            rooms.add(node.group(1).strip('"'))
    return rooms, arrows


def differences(name, rooms, arrows, table, table_name):
    faults = []
    for room in sorted(table.keys() - rooms):
        faults.append(f"{name}: lacks the room {room}")
    for room in sorted(rooms - table.keys()):
        faults.append(f"{name}: has the room {room}, which {table_name} lacks")
    wanted = {(room, other) for room, allowed in table.items() for other in allowed}
    for start, end in sorted(wanted - arrows):
        faults.append(f"{name}: lacks the arrow {start} -> {end}")
    for start, end in sorted(arrows - wanted):
        faults.append(f"{name}: has the arrow {start} -> {end}, which {table_name} does not allow")
    return faults


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    rooms_file, picture, source = sys.argv[1:]
    table = read_rooms(rooms_file)
    faults = differences(picture, *picture_graph(picture), table, rooms_file)
    faults += differences(source, *source_graph(source), table, rooms_file)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(table)} rooms and their arrows, as {rooms_file} has them")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes share/vellumix-icon.bin: the 80x25 screen the desktop icon is drawn
from (`endoom png` makes the picture at build time). The drawing is below:
each letter of the plan is a cell, the legend gives its character and
colours.

    scripts/icon_screen.py [-o share/vellumix-icon.bin]
"""
import argparse

# A framed window in the PC's colours, a large V of blocks with its shadow
# and the program's name in the frame.
PLAN = [
    "+==============================================================================+",
    "|                                                                              |",
    "|   ######              ######                                                 |",
    "|   ######              ######    ....................................         |",
    "|   ######ss            ######ss  ....................................         |",
    "|    ######ss          ######ss                                                |",
    "|    ######ss          ######ss   ::::::::::::::::::::::::::::::               |",
    "|     ######ss        ######ss    ::::::::::::::::::::::::::::::               |",
    "|     ######ss        ######ss                                                 |",
    "|      ######ss      ######ss     oooooooooooooooooooooooooooooooooooooooo     |",
    "|      ######ss      ######ss     oooooooooooooooooooooooooooooooooooooooo     |",
    "|       ######ss    ######ss                                                   |",
    "|       ######ss    ######ss      ;;;;;;;;;;;;;;;;;;;;;;;;;;;                  |",
    "|        ######ss  ######ss       ;;;;;;;;;;;;;;;;;;;;;;;;;;;                  |",
    "|        ######ss  ######ss                                                    |",
    "|         ######ss######ss        ,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,          |",
    "|         ######ss######ss        ,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,          |",
    "|          ##########ss                                                        |",
    "|          ##########ss           ''''''''''''''''''''''''                     |",
    "|           ########ss            ''''''''''''''''''''''''                     |",
    "|           ########ss                                                         |",
    "|            ######ss                                                          |",
    "|             ssssss                                                           |",
    "|                                                                              |",
    "+==============================================================================+",
]

LEGEND = {
    # plan letter: (character, attribute)
    " ": (0x20, 0x1F),
    "+": (None, 0x1B),   # corners, chosen by place
    "=": (0xCD, 0x1B),
    "|": (0xBA, 0x1B),
    "#": (0xDB, 0x1E),   # the V: bright yellow blocks
    "s": (0xB1, 0x18),   # its shadow: grey shade on blue
    ".": (0xDB, 0x1C),   # the strokes of a drawing: red, white, cyan, green, magenta
    ":": (0xDB, 0x1F),
    "o": (0xDB, 0x1B),
    ";": (0xDB, 0x1A),
    ",": (0xDB, 0x1D),
    "'": (0xB2, 0x1E),
}
CORNERS = {(0, 0): 0xC9, (0, 79): 0xBB, (24, 0): 0xC8, (24, 79): 0xBC}
TITLE = " VELLUMIX "


def screen():
    assert len(PLAN) == 25 and all(len(line) == 80 for line in PLAN)
    cells = bytearray()
    for row, line in enumerate(PLAN):
        for column, letter in enumerate(line):
            ch, attr = LEGEND[letter]
            if ch is None:
                ch = CORNERS[(row, column)]
            cells += bytes([ch, attr])
    start = (80 - len(TITLE)) // 2
    for i, letter in enumerate(TITLE):
        cells[(start + i) * 2] = ord(letter)
        cells[(start + i) * 2 + 1] = 0x1E if letter != " " else 0x1B
    return bytes(cells)


def main():
    parser = argparse.ArgumentParser(description="Write the icon's screen.")
    parser.add_argument("-o", "--output", default="share/vellumix-icon.bin")
    args = parser.parse_args()
    with open(args.output, "wb") as f:
        f.write(screen())


if __name__ == "__main__":
    main()

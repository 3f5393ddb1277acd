#!/usr/bin/env python3
"""Writes vga/rom_font.cpp: the 8x16 VGA font of SeaBIOS, as Debian ships it.

The font (SeaBIOS's vgasrc/vgafonts.c, public domain as Debian's copyright
file for seabios says) sits inside the package's vgabios-stdvga.bin. It is
found by its start, not by an offset, so a newer build of the package still
works:

    scripts/extract_vga_font.py [BIOS] [-o vga/rom_font.cpp]

The build never runs this; the output is committed.
"""
import argparse
import hashlib
import subprocess
import sys

DEFAULT_BIOS = "/usr/share/seabios/vgabios-stdvga.bin"
FONT_BYTES = 256 * 16
# Glyph 0 is blank; glyph 1 is the smiling face.
SIGNATURE = bytes(16) + bytes([0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E])


def package_version():
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "seabios"],
                             capture_output=True, text=True, check=True)
        return out.stdout.strip() or "unknown"
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def find_font(data):
    at = data.find(SIGNATURE)
    if at < 0:
        sys.exit("extract_vga_font: the font's start is not in the file")
    if data.find(SIGNATURE, at + 1) >= 0:
        sys.exit("extract_vga_font: the font's start is in the file more than once")
    if at + FONT_BYTES > len(data):
        sys.exit("extract_vga_font: the file ends inside the font")
    return at, data[at:at + FONT_BYTES]


def source(font, bios, at, version):
    lines = [
        "// The 8x16 VGA ROM font: 256 glyphs of 16 rows, a byte a row, bit 7 the",
        "// leftmost pixel.",
        "//",
        "// Written by scripts/extract_vga_font.py from %s" % bios,
        "// of Debian's seabios package %s, at offset 0x%X; the font's SHA-256 is" % (version, at),
        "// %s." % hashlib.sha256(font).hexdigest(),
        "// It is SeaBIOS's vgasrc/vgafonts.c, which Debian's copyright file for",
        "// seabios lists as public domain.",
        '#include "vga/rom_font.h"',
        "",
        "namespace vga {",
        "",
        "const uint8_t kRomFont[kRomFontBytes] = {",
    ]
    for glyph in range(256):
        rows = font[glyph * 16:glyph * 16 + 16]
        lines.append("    " + " ".join("0x%02X," % b for b in rows) + "  // %02X" % glyph)
    lines += ["};", "", "}  // namespace vga", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description="Extract the VGA ROM font from SeaBIOS's VGA BIOS.")
    parser.add_argument("bios", nargs="?", default=DEFAULT_BIOS)
    parser.add_argument("-o", "--output", default="vga/rom_font.cpp")
    args = parser.parse_args()
    with open(args.bios, "rb") as f:
        data = f.read()
    at, font = find_font(data)
    with open(args.output, "w", encoding="ascii") as f:
        f.write(source(font, args.bios, at, package_version()))
    print("wrote %s from offset 0x%X of %s" % (args.output, at, args.bios))


if __name__ == "__main__":
    main()

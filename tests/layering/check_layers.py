#!/usr/bin/env python3
"""Each folder's files are compiled as the build compiles them, once with an
include of a folder they may call (it must build) and once with one of a
folder above them (it must fail for want of the file)."""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# folder, a file of it, a header it may include, a header it may not.
CASES = [
    ("pc", "pc/machine.cpp", "pc/video.h", "app/start_up.h"),
    ("vga", "vga/palette.cpp", "vga/palette.h", "pc/video.h"),
    ("wad", "wad/wad_directory.cpp", "wad/wad_directory.h", "screen/file_io.h"),
    ("art", "art/ansi_reader.cpp", "vga/palette.h", "screen/screen_image.h"),
    ("letters", "letters/fig_font.cpp", "vga/cp437_text.h", "screen/colours.h"),
    ("picture", "picture/convert.cpp", "vga/rom_font.h", "screen/screen_image.h"),
    ("console", "console/keyboard.cpp", "pc/video.h", "mouse/mouse.h"),
    ("mouse", "mouse/mouse.cpp", "pc/mouse_driver.h", "console/console.h"),
    ("screen", "screen/colours.cpp", "picture/convert.h", "ui/windows.h"),
    ("ui", "ui/windows.cpp", "screen/colours.h", "modes/commands.h"),
    ("modes", "modes/fill_mode.cpp", "ui/windows.h", "app/start_up.h"),
    ("terminal", "terminal/tty.cpp", "sound/speaker.h", "screen/colours.h"),
    ("tools", "tools/sauce.cpp", "screen/file_io.h", "ui/windows.h"),
    ("tools", "tools/sauce.cpp", "letters/big_letters.h", "modes/commands.h"),
    ("window", "window/layout.cpp", "terminal/decoder.h", "screen/colours.h"),
]
# Built only with SDL2.
OPTIONAL = {"window"}


def command_for(commands, source):
    for entry in commands:
        if os.path.normpath(entry["file"]).endswith(os.sep + source):
            return entry
    return None


def compiles(entry, source, header, scratch):
    with open(source) as f:
        text = f.read()
    probe = os.path.join(scratch, os.path.basename(source))
    with open(probe, "w") as f:
        f.write('#include "%s"\n' % header + text)
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = os.path.join(scratch, "probe.o")
    fixed = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT"):
            skip = True
            continue
        if a in ("-MD", "-MMD"):
            continue
        if os.path.normpath(os.path.join(entry["directory"], a)) == os.path.normpath(entry["file"]):
            continue
        fixed.append(a)
    run = subprocess.run(fixed + ["-c", probe, "-o", out], cwd=entry["directory"], capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def main():
    build, source_root = sys.argv[1], sys.argv[2]
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for folder, source, allowed, forbidden in CASES:
            entry = command_for(commands, source)
            if entry is None and folder in OPTIONAL:
                print("skip %s: not built here" % folder)
                continue
            if entry is None:
                print("FAIL %s: no compile command for %s" % (folder, source))
                failures += 1
                continue
            path = os.path.join(source_root, source)
            ok, err = compiles(entry, path, allowed, scratch)
            if not ok:
                print("FAIL %s: including %s should build:\n%s" % (folder, allowed, err))
                failures += 1
            ok, err = compiles(entry, path, forbidden, scratch)
            if ok or "No such file" not in err:
                print("FAIL %s: including %s should fail for want of the file:\n%s" % (folder, forbidden, err))
                failures += 1
            else:
                print("ok   %s: %s builds, %s is not found" % (folder, allowed, forbidden))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

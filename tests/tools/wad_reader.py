#!/usr/bin/python3
"""A WAD reader that is not ours: omgifol's directory-level WadIO, used to
check the files that endoom and the editor write.

  wad_reader.py list FILE          kind, then NAME SIZE SHA256 for each lump
  wad_reader.py extract FILE NAME OUT   the first lump of that name to OUT
"""
import hashlib
import os
import sys

from omg.wadio import WadIO


def open_wad(path):
    # WadIO creates a file that is not there; a reader must not.
    if not os.path.isfile(path):
        sys.exit("no such file: " + path)
    return WadIO(path)


def main(argv):
    if len(argv) >= 2 and argv[0] == "list":
        wad = open_wad(argv[1])
        print(wad.header.type)
        for i, entry in enumerate(wad.entries):
            data = wad.read(i)
            if len(data) != entry.size:
                sys.exit("lump %d is cut short" % i)
            print(entry.name, entry.size, hashlib.sha256(data).hexdigest())
        return 0
    if len(argv) == 4 and argv[0] == "extract":
        wad = open_wad(argv[1])
        index = wad.find(argv[2])
        if index is None:
            sys.exit("no lump " + argv[2])
        with open(argv[3], "wb") as out:
            out.write(wad.read(index))
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

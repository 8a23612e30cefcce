#!/usr/bin/env python3
"""Writes one face of a font collection (.ttc) as a standalone OpenType file.

Usage: extract-font-face.py COLLECTION FAMILY OUTPUT

The face is found by its family name (name ID 1). Its tables are copied as they are; only the
'head' checksum is recomputed for the new file, and the modification time is kept, so the output
is the same on every run.
"""
import sys

from fontTools.ttLib import TTCollection


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    collection_path, family, output = sys.argv[1:]
    collection = TTCollection(collection_path, lazy=True, recalcTimestamp=False)
    for face in collection.fonts:
        if face["name"].getDebugName(1) == family:
            face.save(output)
            return 0
    names = ", ".join(str(face["name"].getDebugName(1)) for face in collection.fonts)
    print(f"{collection_path}: no face named {family!r} (has: {names})", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())

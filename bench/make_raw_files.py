#!/usr/bin/env python3
"""Writes camera-raw-like files for the benchmarks from JPEG previews made by
bench/make_photo_jpeg.sh: a TIFF-based raw (.cr2 layout: IFD0 with a 160 x 120
thumbnail through 513/514, a SubIFD with a 1620 x 1080 preview and one with the
full-size preview, both Compression 6 strips).
Usage: make_raw_files.py OUT.cr2 THUMB.jpg PREVIEW.jpg FULL.jpg WIDTH HEIGHT"""
import struct
import sys

out, thumb, preview, full = sys.argv[1:5]
width, height = int(sys.argv[5]), int(sys.argv[6])
blobs = [open(p, "rb").read() for p in (thumb, preview, full)]


def directory(entries, values_at):
    """entries: (tag, type, count, value-or-offset); returns bytes of the table."""
    table = struct.pack("<H", len(entries))
    for tag, typ, count, value in entries:
        table += struct.pack("<HHII", tag, typ, count, value)
    return table + struct.pack("<I", 0)


# Layout: header 8, IFD0 (7 entries), SubIFD values (8 bytes), IFD1 (5), IFD2 (5), blobs.
ifd0_at = 8
ifd0_size = 2 + 12 * 7 + 4
subs_at = ifd0_at + ifd0_size
ifd1_at = subs_at + 8
ifd_size = 2 + 12 * 5 + 4
ifd2_at = ifd1_at + ifd_size
blob_at = []
at = ifd2_at + ifd_size
for b in blobs:
    blob_at.append(at)
    at += len(b) + (len(b) & 1)

data = b"II*\0" + struct.pack("<I", ifd0_at)
data += directory([(256, 4, 1, width), (257, 4, 1, height), (271, 2, 4, 0x6E6163), (274, 3, 1, 1),
                   (330, 4, 2, subs_at), (513, 4, 1, blob_at[0]), (514, 4, 1, len(blobs[0]))], 0)
data += struct.pack("<II", ifd1_at, ifd2_at)
for i in (1, 2):
    data += directory([(254, 4, 1, 1), (259, 3, 1, 6), (262, 3, 1, 6), (273, 4, 1, blob_at[i]),
                       (279, 4, 1, len(blobs[i]))], 0)
for b in blobs:
    data += b + (b"\0" if len(b) & 1 else b"")
open(out, "wb").write(data)

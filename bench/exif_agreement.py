#!/usr/bin/env python3
"""Agreement of `voviro-tool exif --json` with `exiftool -j`, per camera maker.

Usage: bench/exif_agreement.py [--tool VOVIRO_TOOL] [--list] [SAMPLES_DIR]
(defaults build/voviro-tool and ../shared/samples; exiftool is the Debian
package libimage-exiftool-perl, a reference for this measurement only).

Every JPEG and TIFF under the folder is read by both. An entry is one
directory entry: the IFD0, Exif and GPS tags exiftool lists (groups IFD0,
ExifIFD, GPS) and the maker-note tags the reader lists at the top level of
the note. The reader's item with the same tag number is compared with
exiftool's numeric value (-n):
  - a text value must be equal (blanks at the ends aside);
  - a number, or numbers, must be found in the reader's text in the same
    order (fractions divided out, 1 % or 0.051 tolerance, so that "1/250秒",
    "F2.8" and "EV-0.7" agree with 0.004, 2.8 and -0.67);
  - a reader text without any digit (a translated setting such as "オート")
    is not comparable and left out; so are sub-record elements.
An exiftool IFD0/Exif/GPS entry that the reader does not list counts as a
disagreement ("missing"). Agreement = agreeing / (agreeing + differing +
missing). --list prints every differing and missing entry.
"""

import json
import math
import os
import re
import subprocess
import sys
from collections import defaultdict

STANDARD_GROUPS = {"IFD0": "main", "ExifIFD": "exif", "GPS": "gps"}
NOT_MAKER_GROUPS = {"IFD0", "IFD1", "ExifIFD", "GPS", "InteropIFD", "File", "System", "ExifTool", "JFIF",
                    "Composite", "IPTC", "Photoshop", "Adobe", "MPF0", "PrintIM", "ICC-header", "ICC_Profile",
                    "ICC-view", "ICC-meas", "XMP", "Ducky", "APP14", "FlashPix", "SubIFD", "GlobParamIFD"}
NUMBER = re.compile(r"-?[0-9]+(?:\.[0-9]+)?(?:/-?[0-9]+(?:\.[0-9]+)?)?")
MAKERS = [("canon", "Canon"), ("nikon", "Nikon"), ("olympus", "Olympus"), ("pentax", "Pentax"),
          ("asahi", "Pentax"), ("casio", "Casio"), ("fujifilm", "Fujifilm"), ("sony", "Sony"),
          ("panasonic", "Panasonic"), ("kodak", "Kodak"), ("minolta", "Konica Minolta"),
          ("konica", "Konica Minolta"), ("ricoh", "Ricoh"), ("samsung", "Samsung"), ("sanyo", "Sanyo"),
          ("apple", "Apple"), ("htc", "HTC"), ("motorola", "Motorola"), ("polaroid", "Polaroid")]


def maker_of(make):
    low = (make or "").lower()
    for needle, name in MAKERS:
        if needle in low:
            return name
    return make.strip().split(" ")[0].title() if make and make.strip() else "(no make)"


def numbers_in(text):
    out = []
    for m in NUMBER.findall(text):
        if "/" in m:
            n, d = m.split("/", 1)
            d = float(d)
            out.append(float(n) / d if d != 0 else math.inf)
        else:
            out.append(float(m))
    return out


def close(a, b):
    if math.isinf(a) or math.isinf(b):
        return a == b
    return abs(a - b) <= max(0.051, 0.01 * abs(b))


def compare(text, reference, coordinate=False):
    """'agree', 'differ' or None (not comparable)."""
    if reference == "undef" or (isinstance(reference, str) and reference.startswith("(Binary data")):
        return None  # exiftool shows no value
    if isinstance(reference, str) and not re.fullmatch(r"\s*-?[0-9.]+(?:\s+-?[0-9.]+)*\s*", reference):
        return "agree" if text.strip() == reference.strip() else "differ"
    wanted = [float(x) for x in str(reference).split()] if isinstance(reference, str) else [float(reference)]
    if not re.search(r"[0-9]", text):
        return None
    found = numbers_in(text)
    if coordinate and len(found) >= 3:  # degrees, minutes, seconds against decimal degrees
        found = [found[0] + found[1] / 60 + found[2] / 3600]
    if len(found) < len(wanted):
        return "differ"
    # The reference's numbers in order, anywhere in the text (a unit or a label may stand between).
    i = 0
    for value in found:
        if i < len(wanted) and close(value, wanted[i]):
            i += 1
    return "agree" if i == len(wanted) else "differ"


def exiftool_entries(files):
    out = subprocess.run(["exiftool", "-j", "-a", "-G1", "-D", "-n", "-q", "-q"] + files, capture_output=True,
                         check=False).stdout
    records = json.loads(out.decode("utf-8", "replace"), object_pairs_hook=lambda pairs: pairs)
    result = {}
    for pairs in records:
        source = dict(pairs)["SourceFile"]
        entries = []
        for key, value in pairs:
            if ":" not in key or not isinstance(value, list):
                continue
            fields = dict(value)
            if not isinstance(fields.get("id"), int):
                continue
            entries.append((key.split(":", 1)[0], fields["id"], fields.get("val")))
        result[source] = entries
    return result


def voviro_items(tool, path):
    run = subprocess.run([tool, "exif", "--json", path], capture_output=True, check=False)
    line = run.stdout.decode("utf-8", "replace").strip()
    return json.loads(line) if line else {}


def main(argv):
    tool, listing, folder = "build/voviro-tool", False, None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--tool":
            tool = args.pop(0)
        elif a == "--list":
            listing = True
        else:
            folder = a
    folder = folder or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "samples")
    files = sorted(os.path.join(d, f) for d, _, names in os.walk(folder) for f in names
                   if f.lower().endswith((".jpg", ".jpeg", ".tif", ".tiff")))
    reference = exiftool_entries(files)
    totals = defaultdict(lambda: defaultdict(int))
    for path in files:
        entries = reference.get(path, [])
        make = next((v for g, i, v in entries if g == "IFD0" and i == 271), "")
        maker = maker_of(str(make))
        mine = voviro_items(tool, path)
        counts = totals[maker]
        counts["files"] += 1
        for group, directory in STANDARD_GROUPS.items():
            items = defaultdict(list)
            for item in mine.get(directory, []):
                items[item["key"]].append(item["value"])
            for g, tag, value in entries:
                if g != group:
                    continue
                texts = items.get(tag)
                outcome = "missing" if not texts else None
                if texts:
                    results = [compare(t, value, group == "GPS" and tag in (2, 4)) for t in texts]
                    outcome = "agree" if "agree" in results else ("differ" if "differ" in results else None)
                if outcome:
                    counts[outcome] += 1
                    if listing and outcome != "agree":
                        print(f"{outcome}\t{path}\t{group}:{tag}\t{texts}\t{value!r}")
        maker_values = defaultdict(list)
        for g, tag, value in entries:
            if g not in NOT_MAKER_GROUPS and not g.startswith(("ICC", "XMP", "MPF")):
                maker_values[tag].append(value)
        for item in mine.get("maker", []):
            key = item["key"]
            if key < 65536 or key >= 0x900000 or (key & 0xFFFF) not in maker_values:
                continue
            results = [compare(item["value"], v) for v in maker_values[key & 0xFFFF]]
            outcome = "agree" if "agree" in results else ("differ" if "differ" in results else None)
            if outcome:
                counts["maker_" + outcome] += 1
                if listing and outcome != "agree":
                    print(f"maker-{outcome}\t{path}\t{key >> 16}/0x{key & 0xFFFF:04X}\t{item['value']!r}"
                          f"\t{maker_values[key & 0xFFFF]!r}")
    header = f"{'maker':16} {'files':>5} {'entries':>8} {'agree':>6} {'differ':>6} {'missing':>7} {'agree%':>7}" \
             f" {'note':>5} {'n-agree':>7} {'n-agree%':>8}"
    print(header)
    grand = defaultdict(int)
    for maker in sorted(totals):
        c = totals[maker]
        for k, v in c.items():
            grand[k] += v
        print(row(maker, c))
    print(row("all", grand))
    return 0


def row(name, c):
    entries = c["agree"] + c["differ"] + c["missing"]
    notes = c["maker_agree"] + c["maker_differ"]
    pct = 100.0 * c["agree"] / entries if entries else 0.0
    note_pct = 100.0 * c["maker_agree"] / notes if notes else 0.0
    return (f"{name:16} {c['files']:5} {entries:8} {c['agree']:6} {c['differ']:6} {c['missing']:7} {pct:6.1f}%"
            f" {notes:5} {c['maker_agree']:7} {note_pct:7.1f}%")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

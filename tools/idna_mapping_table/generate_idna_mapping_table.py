#!/usr/bin/env python3
"""Writes the C++ tables of UTS #46's IDNA Mapping Table (IdnaMappingTable.txt).

Usage: generate_idna_mapping_table.py IdnaMappingTable.txt OUTPUT.inc

The output holds kIdnaTableVersion, kIdnaRanges (first and last code point, status,
and for a mapped range the offset and length of its mapping in kIdnaMappings) sorted by
code point and covering U+0000..U+10FFFF, and kIdnaMappings. Adjacent ranges with the same
status and mapping are merged; a deviation's mapping, which only transitional processing
uses, is dropped.
"""
import re
import sys

STATUSES = {"valid": "Valid", "ignored": "Ignored", "mapped": "Mapped", "deviation": "Deviation",
            "disallowed": "Disallowed"}


def read_table(path):
    version = None
    ranges = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            match = re.match(r"#\s*IdnaMappingTable-(\d+\.\d+\.\d+)\.txt", line) or \
                re.match(r"#\s*Version:\s*(\d+\.\d+\.\d+)", line)
            if match and version is None:
                version = match.group(1)
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            fields = [field.strip() for field in data.split(";")]
            first, _, last = fields[0].partition("..")
            status = fields[1]
            if status not in STATUSES:
                sys.exit(f"unknown status {status!r} in {line.strip()!r}")
            mapping = ()
            if status == "mapped":
                mapping = tuple(int(cp, 16) for cp in fields[2].split())
            ranges.append([int(first, 16), int(last or first, 16), status, mapping])
    return version, ranges


def merged(ranges):
    out = []
    for first, last, status, mapping in sorted(ranges):
        if out and out[-1][1] + 1 == first and out[-1][2] == status and out[-1][3] == mapping:
            out[-1][1] = last
        else:
            out.append([first, last, status, mapping])
    expected = 0
    for first, last, _, _ in out:
        if first != expected:
            sys.exit(f"the table does not cover U+{expected:04X}")
        expected = last + 1
    if expected != 0x110000:
        sys.exit("the table does not end at U+10FFFF")
    return out


def main():
    version, ranges = read_table(sys.argv[1])
    if version is None:
        version = "unknown"
    rows = []
    pool = []
    offsets = {}
    for first, last, status, mapping in merged(ranges):
        offset = 0
        if mapping:
            if mapping not in offsets:
                offsets[mapping] = len(pool)
                pool.extend(mapping)
            offset = offsets[mapping]
        rows.append(f"    {{0x{first:04X}, 0x{last:04X}, IdnaStatus::{STATUSES[status]}, {offset}, {len(mapping)}}},")
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(f"// Generated from IdnaMappingTable.txt {version} by "
                  "tools/idna_mapping_table/generate_idna_mapping_table.py.\n")
        out.write(f'inline constexpr char kIdnaTableVersion[] = "{version}";\n')
        out.write("inline constexpr IdnaRange kIdnaRanges[] = {\n" + "\n".join(rows) + "\n};\n")
        out.write("inline constexpr char32_t kIdnaMappings[] = {\n")
        for start in range(0, len(pool), 12):
            out.write("    " + " ".join(f"0x{cp:04X}," for cp in pool[start:start + 12]) + "\n")
        out.write("};\n")


if __name__ == "__main__":
    main()

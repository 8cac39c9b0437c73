#!/usr/bin/env python3
"""Writes the notation's tables of characters from the Unicode Character Database.

Usage: unicode_tables.py UnicodeData.txt DerivedCoreProperties.txt Blocks.txt
                         ESCAPED_HEADER PROPERTIES_HEADER

The three files of the database (general categories, Default_Ignorable_Code_Point, blocks) as
Debian's unicode-data package installs them in /usr/share/unicode. Two C++ headers come out:

- ESCAPED_HEADER, embedding::kEscapedCharacters: the ranges of the code points the notation
  writes as \\u escapes, because a reader cannot see them or tell them from others:
    general category Cc (controls), Cf (format characters), Zl and Zp (line and paragraph
    separators), Zs except U+0020 (spaces other than the plain one), Cn (unassigned code
    points, the noncharacters among them);
    every Default_Ignorable_Code_Point;
    Mn and Me (nonspacing and enclosing marks) of the blocks of combining marks, whose names
    begin with "Combining": marks any letter can take, which make look-alikes of precomposed
    letters. The marks of a script's own block (Devanagari vowel signs, Arabic vowel marks)
    are that script's writing and stand as they are.
- PROPERTIES_HEADER, embedding::kUnicodeRuns: the raw properties (general category,
  default-ignorable, block name) of every code point in runs, for the fuzz target's oracle,
  which applies the rule above on its own.
"""

import os
import re
import sys


def read_records(path):
    """The fields of each data line of a UCD file, comments and blanks left out."""
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_range(text):
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)


def general_categories(path):
    """A list of 0x110000 categories; code points UnicodeData.txt does not name are Cn."""
    categories = ["Cn"] * 0x110000
    range_start = None
    for fields in read_records(path):
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            range_start = code
            continue
        if name.endswith(", Last>"):
            categories[range_start:code + 1] = [category] * (code + 1 - range_start)
            continue
        categories[code] = category
    return categories


def default_ignorables(path):
    flags = [False] * 0x110000
    for fields in read_records(path):
        if fields[1] == "Default_Ignorable_Code_Point":
            first, last = code_range(fields[0])
            flags[first:last + 1] = [True] * (last + 1 - first)
    return flags


def blocks(path):
    names = [""] * 0x110000
    for fields in read_records(path):
        first, last = code_range(fields[0])
        names[first:last + 1] = [fields[1]] * (last + 1 - first)
    return names


def is_escaped(code, category, ignorable, block):
    if category in ("Cc", "Cf", "Zl", "Zp", "Cn"):
        return True
    if category == "Zs" and code != 0x20:
        return True
    return ignorable or (category in ("Mn", "Me") and block.startswith("Combining"))


def runs(values):
    """(first, last, value) for each run of equal values."""
    start = 0
    for code in range(1, len(values) + 1):
        if code == len(values) or values[code] != values[start]:
            yield start, code - 1, values[start]
            start = code


def version(path):
    with open(path, encoding="utf-8") as data:
        found = re.search(r"-(\d+\.\d+\.\d+)\.txt", data.readline())
    return found.group(1) if found else "of unknown version"


def write(path, guard, database, body):
    text = ("// Written by cmake/unicode_tables.py from the Unicode Character Database %s\n"
            "// (%s) at build time: not to be edited.\n"
            "#ifndef %s\n#define %s\n\n%s\n#endif  // %s\n" %
            (version(database), os.path.dirname(database), guard, guard, body, guard))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main(unicode_data, derived_core_properties, block_list, escaped_header, properties_header):
    categories = general_categories(unicode_data)
    ignorable = default_ignorables(derived_core_properties)
    block = blocks(block_list)

    escaped = [is_escaped(code, categories[code], ignorable[code], block[code])
               for code in range(0x110000)]
    ranges = ["    {0x%04x, 0x%04x}," % (first, last) for first, last, on in runs(escaped) if on]
    write(escaped_header, "EMBEDDING_ESCAPED_CHARACTERS_H_", derived_core_properties,
          "namespace embedding {\n\n"
          "struct CodeRange {\n  char32_t first;\n  char32_t last;\n};\n\n"
          "// The code points the notation writes as \\u escapes, in ascending order.\n"
          "constexpr CodeRange kEscapedCharacters[] = {\n%s\n};\n\n"
          "}  // namespace embedding\n" % "\n".join(ranges))

    properties = list(zip(categories, ignorable, block))
    lines = ['    {0x%04x, 0x%04x, "%s", %s, "%s"},' %
             (first, last, category, "true" if flag else "false", name)
             for first, last, (category, flag, name) in runs(properties)]
    write(properties_header, "EMBEDDING_UNICODE_PROPERTIES_H_", derived_core_properties,
          "namespace embedding {\n\n"
          "struct UnicodeRun {\n  char32_t first;\n  char32_t last;\n"
          "  const char* general_category;\n  bool default_ignorable;\n"
          "  const char* block;  // empty outside every block\n};\n\n"
          "// Every code point, in ascending runs of the same properties.\n"
          "constexpr UnicodeRun kUnicodeRuns[] = {\n%s\n};\n\n"
          "}  // namespace embedding\n" % "\n".join(lines))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit("usage: unicode_tables.py UnicodeData.txt DerivedCoreProperties.txt Blocks.txt "
                 "ESCAPED_HEADER PROPERTIES_HEADER")
    sys.exit(main(*sys.argv[1:]))

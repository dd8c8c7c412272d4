#!/usr/bin/env python3
"""Fails on a screen that reads or writes a person's numbers by hand.

Every typed number is read, and every amount of money shown is written, by
the one number module (src/core/utils/number_text.h, money_cents.h). A product
file of src/presentation/ may therefore not:
  * swap a comma for a point (`replace(',', '.')` in any of its spellings),
    the first step of a reading of its own;
  * call toDouble/toFloat on a field's text (`->text().toDouble(`);
  * format money itself: QLocale's toCurrencyString, or a "R$ " literal glued
    to a number.
Readers of the service's answers and of devices live below presentation/ and
keep their own rules; they are outside this check.

A file still waiting to be moved onto the module is listed in PENDING (with no
new entries: the list only shrinks); a listed file that is clean fails too, so
the list is mended when a file is.

Usage:
    check_number_text.py [--root DIR]       check DIR/src/presentation
    check_number_text.py --self-test DIR    DIR/bad must give exactly the
                                            findings of DIR/bad/EXPECTED
                                            ("file:line: rule"), DIR/good none
Exit code 0 when clean, 1 with one line per finding otherwise.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")

_QUOTE = r"""(?:u8?|QLatin1Char\(|QChar\(|QStringLiteral\(|QLatin1String\(|QLatin1StringView\()?\s*["']"""
RULES = [
    ("comma-swap", re.compile(r"replace\(\s*" + _QUOTE + r",[\"']\)?(?:_s|_L1)?\s*,\s*" + _QUOTE + r"\.[\"']")),
    ("text-to-double", re.compile(r"(?:->|\.)(?:text|displayText)\(\)(?:\s*\.\s*trimmed\(\))?\s*\.\s*to(?:Double|Float)\(")),
    ("money-format", re.compile(r"toCurrencyString\(|R\$\s?[\"'](?:_s|_L1)?\s*\)?\s*\+")),
]

_INLINE_BLOCK = re.compile(r"/\*.*?\*/")

# Files of src/ not yet moved onto the number module, each with why.
PENDING = {
    "presentation/features/employees/state/ponto_historico_rules.cpp":
        "the fraction of a second in a punch's time, not a number a person types",
}


def strip_comment(line):
    """The code of a line, without a // comment (string literals kept)."""
    out = []
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            out.append(c)
            if c == "\\" and i + 1 < len(line):
                out.append(line[i + 1])
                i += 2
                continue
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def scan_file(path):
    findings = []
    with open(path, encoding="utf-8", errors="replace") as handle:
        in_block = False
        for number, raw in enumerate(handle, 1):
            line = raw
            if in_block:
                end = line.find("*/")
                if end < 0:
                    continue
                line = line[end + 2:]
                in_block = False
            line = _INLINE_BLOCK.sub(" ", line)
            start = line.find("/*")
            if start >= 0 and "*/" not in line[start:]:
                line = line[:start]
                in_block = True
            code = strip_comment(line)
            for name, pattern in RULES:
                if pattern.search(code):
                    findings.append((number, name))
    return findings


def scan(root, pending=None):
    pending = PENDING if pending is None else pending
    src = os.path.join(root, "src")
    base = os.path.join(src, "presentation")
    found = []
    seen = set()
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace("\\", "/")
            findings = scan_file(path)
            if rel in pending:
                seen.add(rel)
                if not findings:
                    found.append(f"src/{rel}:0: pending-but-clean (remove it from PENDING)")
                continue
            for number, rule in findings:
                found.append(f"src/{rel}:{number}: {rule}")
    for rel in sorted(set(pending) - seen):
        found.append(f"src/{rel}:0: pending-but-missing (remove it from PENDING)")
    return found


def self_test(folder):
    ok = True
    with open(os.path.join(folder, "bad", "EXPECTED"), encoding="utf-8") as handle:
        expected = [line.strip() for line in handle if line.strip() and not line.startswith("#")]
    flagged = scan(os.path.join(folder, "bad"), pending={})
    if sorted(flagged) != sorted(expected):
        print("bad fixture: flagged\n  " + "\n  ".join(sorted(flagged)) + "\nexpected\n  " + "\n  ".join(sorted(expected)))
        ok = False
    clean = scan(os.path.join(folder, "good"), pending={})
    if clean:
        print("good fixture flagged:\n  " + "\n  ".join(clean))
        ok = False
    print("self-test " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


def main(argv):
    if len(argv) == 2 and argv[0] == "--self-test":
        return self_test(argv[1])
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if len(argv) == 2 and argv[0] == "--root":
        root = argv[1]
    elif argv:
        print(__doc__)
        return 2
    found = scan(root)
    for line in found:
        print(line)
    if found:
        print(f"check_number_text: {len(found)} number(s) read or written by hand", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

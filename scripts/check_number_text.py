#!/usr/bin/env python3
"""Fails on a screen that reads or writes a person's numbers by hand.

Every typed number is read, and every amount of money shown is written, by
the one number module (src/core/utils/number_text.h, money_cents.h). A product
file of src/presentation/ may therefore not:
  * swap a comma for a point (`replace(',', '.')` in any of its spellings),
    the first step of a reading of its own;
  * call toDouble/toFloat on a field's text (`->text().toDouble(`);
  * format money itself: QLocale's toCurrencyString, or a "R$ " literal glued
    to a number;
  * write a fractional number with QString::number(value, 'f', n) (any of the
    floating formats) into a text a person reads: glued to a text literal
    ("91.2" + '%'), set as a label's text, or given its comma by hand with
    replace('.', ','). Such a number is written with the module's
    quantityText (or its money and rate writers). Keys, style sheets and
    log lines keep the point and are no finding.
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

# QString::number of a floating value: its format argument is one of the
# floating formats.
_FLOAT_NUMBER_CALL = "QString::number("
_FLOAT_FORMAT = re.compile(r"""^\s*(?:QLatin1Char\(|QChar\()?\s*u?'[fFgGeE]'\s*\)?\s*$""")
# A literal holding something a person reads (a letter or a sign such as %),
# not a bare separator of a key ('|', ';').
_LITERAL = r"""(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QLatin1Char|QChar)\(\s*)?u?8?(?P<q>["'])(?P<body>(?:\\.|(?!(?P=q)).)*)(?P=q)(?:_s|_L1)?\s*\)?"""
_LITERAL_AFTER = re.compile(r"^\s*\+\s*" + _LITERAL)
_LITERAL_BEFORE = re.compile(_LITERAL + r"\s*\+\s*$")
_SHOWN_SETTER_BEFORE = re.compile(r"(?:setText|setPlaceholderText|setToolTip|drawText|showMessage|addItem)\([^()]*$")
_COMMA_BY_HAND_AFTER = re.compile(r"^\s*\.\s*replace\(\s*" + _QUOTE + r"\.[\"']\)?(?:_s|_L1)?\s*,\s*" + _QUOTE + r",")
_READ_BODY = re.compile(r"[A-Za-z%\u00C0-\u017F]")
# The start of a statement that only writes to the log.
_LOG_STATEMENT = re.compile(r"^\s*(?:debugPrint|qDebug|qInfo|qWarning|qCritical|logger\(\)|\w+[Ll]og\(\)\s*\.)\b|^\s*\w*(?:[Ll]og|logger)\w*\s*(?:\.|->)\s*(?:debug|info|warning|error)\(")


def _pieces(text, start=0):
    """The text from start, piece by piece, with whether each piece lies in a
    string literal (its quotes included); an escape comes with the character
    it escapes as one piece."""
    quote = None
    i = start
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\" and i + 1 < len(text):
                yield i, text[i:i + 2], True
                i += 2
                continue
            if c == quote:
                quote = None
            yield i, c, True
        elif c in "\"'":
            quote = c
            yield i, c, True
        else:
            yield i, c, False
        i += 1


def _call_arguments(code, start):
    """The top-level arguments of the call whose "(" is at start, and the index after its ")"."""
    depth = 0
    args = []
    current = []
    for i, c, quoted in _pieces(code, start):
        if quoted:
            current.append(c)
        elif c in "([{":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return args, i + 1
            current.append(c)
        elif c == "," and depth == 1:
            args.append("".join(current))
            current = []
        else:
            current.append(c)
    return None, len(code)


def _reads_as_text(match):
    return match is not None and _READ_BODY.search(match.group("body")) is not None


def floating_number_in_shown_text(code):
    """Whether the line writes QString::number of a floating value into a shown text."""
    at = code.find(_FLOAT_NUMBER_CALL)
    while at >= 0:
        args, end = _call_arguments(code, at + len(_FLOAT_NUMBER_CALL) - 1)
        if args and len(args) >= 2 and _FLOAT_FORMAT.match(args[1]):
            before = code[:at]
            after = code[end:]
            if (_reads_as_text(_LITERAL_AFTER.match(after)) or _reads_as_text(_LITERAL_BEFORE.search(before))
                    or _SHOWN_SETTER_BEFORE.search(before) or _COMMA_BY_HAND_AFTER.match(after)):
                return True
        at = code.find(_FLOAT_NUMBER_CALL, at + 1)
    return False

# Files of src/ not yet moved onto the number module, each with why.
PENDING = {
    "presentation/features/employees/state/ponto_historico_rules.cpp":
        "the fraction of a second in a punch's time, not a number a person types",
}


def strip_comment(line):
    """The code of a line, without a // comment (string literals kept)."""
    out = []
    for i, c, quoted in _pieces(line):
        if not quoted and line.startswith("//", i):
            break
        out.append(c)
    return "".join(out)


def scan_file(path):
    findings = []
    # Whether the line continues a statement begun above, and that statement's first line.
    statement = False
    statement_start = ""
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
            if code.strip() and not statement:
                statement_start = code
            for name, pattern in RULES:
                if pattern.search(code):
                    findings.append((number, name))
            if floating_number_in_shown_text(code) and not _LOG_STATEMENT.search(statement_start):
                findings.append((number, "float-number-text"))
            if code.strip():
                statement = not code.rstrip().endswith((";", "{", "}"))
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

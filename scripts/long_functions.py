#!/usr/bin/env python3
"""Lists the long functions and files of src/.

The rule, a brace scan: a function is a definition that opens a brace at the
depth of its namespace (a line whose code, after comments and string literals
are blanked, holds ")" ... "{" with no ";" before the brace, or continues such
a header from the lines before it), counted from its first line to the line of
its closing brace. Lambdas and local classes are inside their function and
count with it; class bodies are scanned for their inline member functions.

Usage:
    long_functions.py [--root DIR] [--over N] [--fail-over M] [--files-over K]
prints "file:line: name (L lines)" for each function over N lines (default
100), then a count; exits 1 when a function has more than M lines (when
--fail-over is given) or a product file more than K lines (--files-over).
Generated data (src/utils/address/br_municipios_data.cpp) is not a product file.
"""

import argparse
import os
import re
import sys

from source_text import strip_comments_and_strings  # noqa: E402

GENERATED = {"src/utils/address/br_municipios_data.cpp"}
SOURCE_SUFFIXES = (".cpp", ".h")
_SCOPE_OPENERS = re.compile(r"^\s*(?:template\s*<.*>\s*)?(?:namespace\b|extern\s+\"C\"|(?:class|struct|union)\b[^;(]*$|enum\b)")


def code_of(text):
    """The text with comments and string and character literals blanked (the
    line breaks kept), so braces inside them do not count."""
    return strip_comments_and_strings(text)


def functions(text):
    """(first line, last line, name) of each function definition."""
    code = code_of(text)
    lines = code.split("\n")
    found = []
    # A stack of scopes: "scope" for a namespace or class body, "function".
    stack = []
    header = []  # the lines since the last ";", "{" or "}" at scope depth
    start = None
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if stripped.startswith("#"):
            continue
        in_function = any(kind == "function" for kind, _, _ in stack)
        if not in_function and stripped:
            if not header:
                start = number
            header.append(stripped)
        for pos, ch in enumerate(line):
            if ch == "{":
                if in_function:
                    stack.append(("block", number, None))
                    continue
                text_before = " ".join(header)
                head = text_before[: text_before.rfind("{")] if "{" in text_before else text_before
                if _SCOPE_OPENERS.match(head) or ")" not in head or head.rstrip().endswith("="):
                    stack.append(("scope", number, None))
                else:
                    m = re.search(r"([~\w:]+(?:operator\s*\S+)?)\s*\(", head)
                    name = m.group(1) if m else "?"
                    stack.append(("function", start or number, name))
                    in_function = True
                header = []
            elif ch == "}":
                if not stack:
                    continue
                kind, first, name = stack.pop()
                if kind == "function":
                    found.append((first, number, name))
                in_function = any(k == "function" for k, _, _ in stack)
                header = []
            elif ch == ";" and not in_function:
                header = []
    return found


def scan(root, over):
    long_ones = []
    files = []
    src = os.path.join(root, "src")
    for folder, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace("\\", "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            if rel not in GENERATED:
                files.append((text.count("\n"), rel))
            for first, last, fname in functions(text):
                length = last - first + 1
                if length > over:
                    long_ones.append((length, rel, first, fname))
    return long_ones, files


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--over", type=int, default=100)
    parser.add_argument("--fail-over", type=int, default=0)
    parser.add_argument("--files-over", type=int, default=0)
    args = parser.parse_args(argv)
    long_ones, files = scan(args.root, args.over)
    for length, rel, first, name in sorted(long_ones, reverse=True):
        print(f"{rel}:{first}: {name} ({length} lines)")
    print(f"{len(long_ones)} function(s) over {args.over} lines")
    status = 0
    if args.fail_over and any(length > args.fail_over for length, *_ in long_ones):
        status = 1
    if args.files_over:
        for count, rel in sorted(files, reverse=True):
            if count > args.files_over:
                print(f"{rel}: {count} lines")
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Lists the long functions and files of src/, and holds the house's sizes.

The limits (--check): no file of src/ over 1,000 lines, no function of src/
over 150. The tests and the benchmarks are outside them; the generated data
(src/utils/address/br_municipios_data.cpp) is the one named exception.

The rule, a brace scan over the code with its comments and string literals
blanked: a brace opened at the depth of a namespace or a class body opens a
function when the text before it, since the last ";", "{" or "}" of that
depth, is a function's head: a parameter list followed by nothing but
qualifiers ("const", "noexcept", "override", ...), a trailing return type or
a constructor's initializer list. The function counts from the first line of
that head (its template line included) to the line of its closing brace.
Lambdas and local classes are inside their function and count with it; class
bodies are scanned for the member functions defined in them. Everything else
opened at that depth is data, a scope or a type: a constant table
("... kTable[] = {", "... kRows{"), a class, an enum, a namespace; its
entries are not functions (a lambda among them is one).

Usage:
    long_functions.py [--root DIR] [--over N] [--fail-over M] [--files-over K]
        prints "file:line: name (L lines)" for each function over N lines
        (default 100), then a count; exits 1 when a function has more than M
        lines (when --fail-over is given) or a file more than K lines
        (--files-over).
    long_functions.py --check [--root DIR]
        the house's limits: exits 1, naming each, when a file of src/ is over
        1,000 lines or a function over 150.
    long_functions.py --self-test DIR
        DIR/bad/src must give exactly the findings DIR/bad/EXPECTED names
        ("src/path: name" for a function, "src/path" for a file), DIR/good
        none.
"""

import argparse
import os
import re
import sys

from source_text import self_test_verdict, strip_comments_and_strings  # noqa: E402

GENERATED = {"src/utils/address/br_municipios_data.cpp"}
SOURCE_SUFFIXES = (".cpp", ".h")
MAX_FUNCTION_LINES = 150
MAX_FILE_LINES = 1000

_SCOPE_OPENERS = re.compile(
    r"^\s*(?:template\s*<.*>\s*)?(?:(?:inline\s+)?namespace\b|extern\s+\"\s*\"|(?:class|struct|union)\b[^;(]*$|enum\b)")
# What may stand between a parameter list and the body of a function.
_QUALIFIERS = re.compile(r"(?:\s*(?:const|volatile|noexcept|override|final|mutable|constexpr|&&|&|try))*\s*")
# A constructor's initializer list: ") :" but not "::".
_INITIALIZER_LIST = re.compile(r"\)\s*(?:noexcept\s*)?:(?!:)")
# Lines that end a head without a ";": access specifiers and the class macros.
_HEAD_BREAKS = re.compile(r"^(?:(?:public|protected|private)(?:\s+(?:Q_SLOTS|slots))?|signals|Q_SIGNALS)\s*:\s*$|^Q_[A-Z_]+$")


def code_of(text):
    """The text with comments and string and character literals blanked (the
    line breaks kept), so braces inside them do not count."""
    return strip_comments_and_strings(text)


def _function_name(head):
    m = re.search(r"([~\w:]+(?:operator\s*[^\s(]+)?)\s*\(", head)
    return m.group(1) if m else "?"


def _opens_function(head):
    """Whether a brace after this head (at namespace or class depth) opens a
    function's body."""
    h = head.strip()
    if ")" not in h or h.endswith("=") or _SCOPE_OPENERS.match(h):
        return False
    tail = h[h.rfind(")") + 1:]
    if _QUALIFIERS.fullmatch(tail):
        return True
    return tail.lstrip().startswith("->")


def _brace_in_head(head):
    """Whether a brace after this head belongs to the head itself: inside its
    parentheses (a default argument "= {}", a lambda passed in a member's
    initializer) or a member's brace initializer in a constructor's
    initializer list ("... ) : m_a(1), m_b{")."""
    h = head.rstrip()
    if h.count("(") > h.count(")"):
        return True
    return bool(_INITIALIZER_LIST.search(h)) and bool(re.search(r"[\w>]$", h)) and not h.endswith("->")


def functions(text):
    """(first line, last line, name) of each function definition."""
    lines = code_of(text).split("\n")
    found = []
    # The braces open outside a function: "scope" for a namespace, a class or
    # data, "init" for a brace that is part of a head.
    stack = []
    head = []  # the code since the last ";", "{" or "}" at scope depth
    parens = 0  # "(" less ")" in that head
    start = None  # the line where that head starts
    function = None  # (first line, name) of the function whose body is open
    depth = 0  # the braces open in that body
    continued = False  # a preprocessor line continued by a backslash
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if continued or stripped.startswith("#"):
            continued = stripped.endswith("\\")
            continue
        if function is None and _HEAD_BREAKS.match(stripped):
            head, parens, start = [], 0, None
            continue
        for ch in line:
            if function is not None:
                if ch == "{":
                    depth += 1
                elif ch == "}":
                    depth -= 1
                    if depth == 0:
                        found.append((function[0], number, function[1]))
                        function = None
                        head, parens, start = [], 0, None
                continue
            if ch == "{":
                text_before = "".join(head)
                if parens > 0 or _brace_in_head(text_before):
                    stack.append("init")
                    head.append(ch)
                elif _opens_function(text_before):
                    function, depth = (start or number, _function_name(text_before)), 1
                else:
                    stack.append("scope")
                    head, parens, start = [], 0, None
            elif ch == "}":
                if not stack:
                    continue
                if stack.pop() == "init":
                    head.append(ch)
                else:
                    head, parens, start = [], 0, None
            elif ch == ";" and not (stack and stack[-1] == "init"):
                head, parens, start = [], 0, None
            else:
                if start is None and not ch.isspace():
                    start = number
                if ch == "(":
                    parens += 1
                elif ch == ")":
                    parens -= 1
                head.append(ch)
        if function is None:
            head.append(" ")
    return found


def line_count(text):
    return len(text.splitlines())


def scan(root, over):
    """The functions of root/src over `over` lines, as (length, path, first
    line, name), and every file as (lines, path); the generated data is left
    out of both."""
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
            if rel in GENERATED:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            files.append((line_count(text), rel))
            for first, last, fname in functions(text):
                length = last - first + 1
                if length > over:
                    long_ones.append((length, rel, first, fname))
    return long_ones, files


def over_the_limits(root):
    """What breaks the house's limits under root: (kind, path, line, name,
    lines) with kind "function" or "file"."""
    long_ones, files = scan(root, MAX_FUNCTION_LINES)
    found = [("function", rel, first, name, length) for length, rel, first, name in long_ones]
    found += [("file", rel, 0, "", count) for count, rel in files if count > MAX_FILE_LINES]
    return sorted(found, key=lambda f: (f[1], f[2]))


def report(found):
    for kind, rel, first, name, length in found:
        if kind == "function":
            print(f"{rel}:{first}: {name} has {length} lines (the limit is {MAX_FUNCTION_LINES})")
        else:
            print(f"{rel}: {length} lines (the limit is {MAX_FILE_LINES})")


def check(root):
    found = over_the_limits(root)
    report(found)
    if found:
        print("split each along its own seams; see 'Sizes' in src/README.md")
        return 1
    print(f"no file of src/ over {MAX_FILE_LINES} lines, no function over {MAX_FUNCTION_LINES}")
    return 0


def self_test(folder):
    def keys(found):
        return {f"{rel}: {name}" if kind == "function" else rel for kind, rel, _, name, _ in found}

    bad = over_the_limits(os.path.join(folder, "bad"))
    good = over_the_limits(os.path.join(folder, "good"))
    with open(os.path.join(folder, "bad", "EXPECTED"), encoding="utf-8") as handle:
        expected = {line.strip() for line in handle if line.strip() and not line.startswith("#")}
    return self_test_verdict(expected, keys(bad), good, report)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--over", type=int, default=100)
    parser.add_argument("--fail-over", type=int, default=0)
    parser.add_argument("--files-over", type=int, default=0)
    parser.add_argument("--check", action="store_true", help="hold the house's limits")
    parser.add_argument("--self-test", metavar="DIR", help="run on the planted fixtures in DIR")
    args = parser.parse_args(argv)
    if args.self_test:
        return self_test(args.self_test)
    if args.check:
        return check(args.root)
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

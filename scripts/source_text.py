"""What the source checkers share: C++ text with its comments and literals
blanked, so a brace, a call or a keyword inside them is never taken for code."""

import re


def strip_comments_and_strings(text):
    """The text with comments and string/char literals blanked (lengths kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def self_test_verdict(planted, flagged, good, report, ok=True):
    """The end of a checker's self-test: each planted finding flagged, nothing
    flagged that was not planted, nothing in the good fixture; prints each
    miss, the good fixture's findings through `report`, and the verdict.
    Returns the exit code (0 when it passed)."""
    for missing in sorted(planted - flagged):
        print(f"bad fixture: {_named(missing)} is planted and not flagged")
        ok = False
    for extra in sorted(flagged - planted):
        print(f"bad fixture: {_named(extra)} is flagged and not planted")
        ok = False
    if good:
        print("good fixture flagged:")
        report(good)
        ok = False
    print("self-test " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


def _named(finding):
    """A finding as the self-test names it: "path:line" for a (path, line)
    pair, else its text."""
    if isinstance(finding, tuple) and len(finding) == 2:
        return "%s:%d" % finding
    return str(finding)

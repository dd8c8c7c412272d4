#!/usr/bin/env python3
"""Flags member coroutines of QObject classes that touch their object after a
co_await without a guard.

A coroutine of a widget or controller may resume after its object was
destroyed (the screen was closed while it waited). After every co_await, code
that touches the object (`this`, an `m_` member, Q_EMIT, or a call of one of
the class's own member functions) must be guarded:

- the awaited task goes through guarded(), withErrorBoundary() or submitForm()
  (directly, or through a variable made from one of them), or
- a QPointer to the object, made before, is checked before the first touch.

A coroutine must also not `co_return` a data member by name (`co_return
m_value;`): QCoro 0.8's promise takes any lvalue through a forwarding
reference and moves from it, so the member is left empty. Return a copy
(`co_return T(m_value);`) or a local.

An object that lives for the whole process says so in a comment just above
the coroutine's definition: "coroutine guard: not needed, ..." with the reason.

In every coroutine, member or not, a co_await never stands inside the
parentheses of an if, while, for or switch, nor in an operand of ?:, && or ||
(a condition written over several lines included): GCC 12 mishandles the
temporaries of a task awaited there (its frame leaks, or the coroutine crashes
when it resumes). The await goes into a named local first:

    const bool saved = co_await guarded(this, save());
    if (!saved) {

Initializers, statements and assignments (`x = co_await f();`) are the clean
forms.

A heuristic, not a proof: it reads the text, not the program. A touch it
cannot see (a member of a base class called without `this->`) passes; a
pattern it cannot follow can be rewritten into one of the forms above.

Usage:
    check_coroutine_guards.py DIR...          check the sources under DIR
    check_coroutine_guards.py --awaits-only DIR... [--skip DIR]...
                                              only the co_await placement, for
                                              tests and benchmarks
    check_coroutine_guards.py --self-test DIR  DIR/bad must be flagged (each
                                               function named in DIR/bad/EXPECTED,
                                               each line marked "// planted"),
                                               DIR/good must pass
"""

import os
import re
import sys

from source_text import self_test_verdict, strip_comments_and_strings  # noqa: E402

MEMBER_RETURN_RE = re.compile(r"\bco_return\s+((?:this->)?m_\w+)\s*;")
GUARD_CALLS = ("guarded(", "withErrorBoundary(", "submitForm(")
# Qt classes that are not QObjects (a class deriving only from these is not one).
NOT_QOBJECTS = {"QRunnable", "QSharedData", "QGraphicsItem", "QStyleOption", "QTextObjectInterface"}


def matching(text, open_pos, open_char="{", close_char="}"):
    depth = 0
    for i in range(open_pos, len(text)):
        if text[i] == open_char:
            depth += 1
        elif text[i] == close_char:
            depth -= 1
            if depth == 0:
                return i
    return len(text) - 1


# --- classes -----------------------------------------------------------------

CLASS_RE = re.compile(r"\b(?:class|struct)\s+(?:Q_\w+\s+)?(\w+)\s*(?:final\s*)?(:[^;{]*)?\{")


def read_classes(sources):
    """name -> (bases, has Q_OBJECT, member function names) for every class."""
    classes = {}
    for text in sources.values():
        for m in CLASS_RE.finditer(text):
            name = m.group(1)
            bases = []
            if m.group(2):
                for base in m.group(2)[1:].split(","):
                    base = re.sub(r"\b(public|protected|private|virtual)\b", "", base)
                    base = re.sub(r"<.*", "", base).strip()
                    if base:
                        bases.append(base.split("::")[-1])
            end = matching(text, m.end() - 1)
            body = text[m.end():end]
            members = set(re.findall(r"\b([a-z_]\w*)\s*\(", body))
            members -= {"if", "for", "while", "switch", "return", "sizeof", "decltype", "static_cast",
                        "Q_PROPERTY", "Q_SIGNALS", "signals"}
            old = classes.get(name)
            if old:
                bases = bases or old[0]
                members |= old[2]
            classes[name] = (bases, "Q_OBJECT" in body or (old and old[1]), members)
    return classes


def is_qobject(name, classes, seen=None):
    seen = seen or set()
    if name in seen:
        return False
    seen.add(name)
    if name == "QObject":
        return True
    info = classes.get(name)
    if info is None:
        return bool(re.match(r"Q[A-Z]\w*$", name)) and name not in NOT_QOBJECTS
    bases, has_macro, _ = info
    return has_macro or any(is_qobject(b, classes, seen) for b in bases)


# --- coroutines ----------------------------------------------------------------

DEF_RE = re.compile(r"(?:^|\n)[ \t]*(?:[\w:<>,\s*&]*?\s)?QCoro::Task<[^{;]*?>\s+(\w+)::(\w+)\s*\(")


def statement_end(text, pos):
    """End of the statement or condition that holds the expression at pos."""
    depth = 0
    for i in range(pos, len(text)):
        c = text[i]
        if c in "([":
            depth += 1
        elif c in ")]":
            if depth == 0:
                return i
            depth -= 1
        elif c == "{" and depth == 0:
            return i
        elif c == ";" and depth == 0:
            return i
    return len(text)


def qpointer_names(body):
    names = set(re.findall(r"QPointer<[\w:]+>\s+(\w+)\s*(?:\(\s*this\s*\)|\{\s*this\s*\}|=\s*this\b)", body))
    return names


def skip_block_chain(segment, i):
    """From i (just after a closing brace), past any else branches that follow."""
    while True:
        m = re.match(r"\s*else\b", segment[i:])
        if not m:
            return i
        j = i + m.end()
        brace = segment.find("{", j)
        if brace < 0:
            return len(segment)
        semicolon = segment.find(";", j)
        if 0 <= semicolon < brace and not re.match(r"\s*if\b", segment[j:]):
            return semicolon + 1  # else without braces
        i = matching(segment, brace) + 1


def reachable(segment):
    """The part of segment that runs after the await, roughly: code after a
    co_return of the await's own block is dropped, and so are the other
    branches of an if/else or switch the await sits in."""
    out = []
    depth = floor = 0
    i, n = 0, len(segment)
    while i < n:
        c = segment[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth < floor:
                floor = depth
                out.append(c)
                i = skip_block_chain(segment, i + 1)
                continue
        elif depth == floor and re.match(r"co_return\b|return\b|throw\b", segment[i:]) and (
                i == 0 or not (segment[i - 1].isalnum() or segment[i - 1] == "_")):
            break
        elif depth == floor and re.match(r"(break|continue)\s*;", segment[i:]) and (
                i == 0 or not (segment[i - 1].isalnum() or segment[i - 1] == "_")):
            # Out of the loop or switch: past its end, and past any case labels.
            while i < n:
                if segment[i] == "{":
                    depth += 1
                elif segment[i] == "}":
                    depth -= 1
                    if depth < floor:
                        floor = depth
                        if re.match(r"\s*(case\b|default\s*:)", segment[i + 1:]):
                            i += 1
                            continue
                        break
                i += 1
            out.append(" ")
            i += 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def first_touch(segment, members):
    touches = [r"\bthis\b", r"\bm_\w+", r"\bQ_EMIT\b", r"\bemit\b"]
    if members:
        names = "|".join(sorted(re.escape(m) for m in members))
        # A bare call of a member function (not x.f(), x->f(), X::f()).
        touches.append(r"(?<![\w.>:])(?:%s)\s*\(" % names)
    found = [m.start() for t in touches for m in re.finditer(t, segment)]
    return min(found) if found else None


def first_check(segment, names):
    found = []
    for name in names:
        n = re.escape(name)
        for pattern in (r"!\s*%s\b" % n, r"\bif\s*\(\s*%s\b(?!\s*(?:->|\.))" % n, r"\b%s\s*&&" % n,
                        r"&&\s*%s\b(?!\s*(?:->|\.))" % n, r"\b%s\s*\?" % n):
            found += [m.start() for m in re.finditer(pattern, segment)]
    return min(found) if found else None


def guarded_expression(expression, body_before):
    if any(call in expression for call in GUARD_CALLS):
        return True
    # A signal of the object itself resumes only while the object lives.
    if re.search(r"\bqCoro\(\s*this\s*,", expression):
        return True
    m = re.match(r"\s*co_await\s+std::move\(\s*(\w+)\s*\)", expression)
    if m:
        made = re.search(r"\b%s\s*=\s*([^;]*)" % re.escape(m.group(1)), body_before)
        return bool(made and any(call in made.group(1) for call in GUARD_CALLS))
    return False


def check_function(cls, member, body, members):
    """Findings for one member coroutine: (line offset in body, text)."""
    awaits = [m.start() for m in re.finditer(r"\bco_await\b", body)]
    pointers = qpointer_names(body)
    findings = []
    for k, pos in enumerate(awaits):
        end = statement_end(body, pos + len("co_await"))
        expression = body[pos:end]
        following_end = len(body)
        if k + 1 < len(awaits):
            following_end = statement_end(body, awaits[k + 1] + len("co_await"))
        segment = reachable(body[end:following_end])
        touch = first_touch(segment, members)
        if touch is None:
            continue
        if guarded_expression(expression, body[:pos]):
            continue
        check = first_check(segment, pointers)
        if check is not None and check < touch:
            continue
        findings.append((body[:end + touch].count("\n"), segment[touch:touch + 40].split("\n")[0].strip()))
    return findings


OPT_OUT = re.compile(r"coroutine guard: not needed")


def opted_out(original, start):
    """Whether the comment lines just above the definition at start opt out."""
    above = original[:start].rstrip("\n").split("\n")[-3:]
    return any(OPT_OUT.search(line) for line in above if line.strip().startswith("//"))


# --- where a co_await may stand -------------------------------------------------

AWAIT_RE = re.compile(r"\bco_await\b")
CONDITION_KEYWORD_RE = re.compile(r"\b(if(?:\s+constexpr)?|while|for|switch)\s*$")
OPENERS = "([{"
CLOSERS = ")]}"


def _openers_outward(text, pos, stop=0):
    """Positions of the brackets that enclose pos, innermost first, down to stop."""
    depth = 0
    for i in range(pos - 1, stop - 1, -1):
        c = text[i]
        if c in CLOSERS:
            depth += 1
        elif c in OPENERS:
            if depth:
                depth -= 1
                continue
            yield i


def enclosing_openers(text, pos, stop=0):
    """Positions of the brackets that enclose pos, innermost first, up to and
    including the first enclosing brace (a block, a lambda's body)."""
    chain = []
    for i in _openers_outward(text, pos, stop):
        chain.append(i)
        if text[i] == "{":
            break
    return chain


def skip_back(text, close_pos):
    """The position of the bracket that the one at close_pos closes."""
    depth = 0
    for i in range(close_pos, -1, -1):
        if text[i] in CLOSERS:
            depth += 1
        elif text[i] in OPENERS:
            depth -= 1
            if depth == 0:
                return i
    return 0


def statement_span(text, pos, chain):
    """Start and end of the statement that holds the co_await at pos, within
    its block; chain holds the (round and square) brackets around it."""
    outer = chain[-1] if chain else pos
    start = 0
    i = outer - 1
    while i >= 0:
        c = text[i]
        if c in ")]":
            i = skip_back(text, i) - 1
            continue
        if c in ";{}":
            start = i + 1
            break
        i -= 1
    depth = len(chain)
    end = len(text)
    for i in range(pos, len(text)):
        c = text[i]
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            depth -= 1
            if depth < 0:
                end = i
                break
        if depth == 0 and c in ";{}":
            end = i
            break
    return start, end


def operand_end(text, pos):
    """End of the operand of the co_await whose keyword starts at pos."""
    i = pos + len("co_await")
    n = len(text)
    while i < n and text[i].isspace():
        i += 1
    while i < n and text[i] in "!*&-+~":
        i += 1
    last_word = False
    while i < n:
        j = i
        while j < n and text[j].isspace():
            j += 1
        c = text[j] if j < n else ""
        if c.isalnum() or c == "_":
            if last_word:
                break
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            last_word = True
        elif text.startswith("::", j) or text.startswith("->", j) or c == ".":
            j += 1 if c == "." else 2
            last_word = False
        elif c in OPENERS:
            j = matching(text, j, c, CLOSERS[OPENERS.index(c)]) + 1
            last_word = False
        elif c == "<" and last_word:
            m = re.match(r"<[\w\s:,<>*&]*>\s*(?=\(|::|\{)", text[j:])
            if not m:
                break
            j += m.end()
            last_word = False
        else:
            break
        i = j
    return i


def innermost_opener(text, pos, start):
    return next(_openers_outward(text, pos, start), None)


ASSIGNMENT_RE = re.compile(r"(?<![=!<>])(?:[-+*/%&|^]|<<|>>)?=(?!=)")


def operator_holding(text, pos, chain, start, end):
    """The &&, || or ?: of which the co_await at pos is (part of) an operand."""
    levels = set(chain)
    own_end = operand_end(text, pos)
    assignments = [m.start() for m in ASSIGNMENT_RE.finditer(text, start, end)
                   if m.start() < pos and innermost_opener(text, m.start(), start) in levels | {None}]
    for m in re.finditer(r"&&|\|\||\?", text[start:end]):
        q = start + m.start()
        if pos <= q < own_end:
            continue
        if innermost_opener(text, q, start) not in levels | {None}:
            continue
        if any(q < a < pos for a in assignments):
            continue  # the left side of an assignment or a declaration
        return "?:" if m.group(0) == "?" else m.group(0)
    return None


def misplaced_awaits(text):
    """(line, what) for every co_await inside a condition or an operand of
    ?:, && or || in text (comments and literals already blanked)."""
    found = []
    for m in AWAIT_RE.finditer(text):
        pos = m.start()
        chain = enclosing_openers(text, pos)
        brackets = [i for i in chain if text[i] != "{"]
        line = text.count("\n", 0, pos) + 1
        keyword = None
        for i in brackets:
            if text[i] == "(":
                k = CONDITION_KEYWORD_RE.search(text, max(0, i - 40), i)
                if k:
                    keyword = k.group(1).split()[0]
                    break
        if keyword:
            found.append((line, "co_await inside the parentheses of %s" % keyword))
            continue
        start, end = statement_span(text, pos, brackets)
        operator = operator_holding(text, pos, brackets, start, end)
        if operator:
            found.append((line, "co_await in an operand of %s" % operator))
    return found


PLACEMENT = "co_await placement"


def scan(roots, guards=True, skip=()):
    raw = {}
    original = {}
    skipped = [os.path.normpath(d) for d in skip]
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs[:] = sorted(d for d in dirs if os.path.normpath(os.path.join(folder, d)) not in skipped)
            for f in files:
                if f.endswith((".h", ".hpp", ".cpp")):
                    path = os.path.join(folder, f)
                    with open(path, encoding="utf-8", errors="replace") as handle:
                        original[path] = handle.read()
                        raw[path] = strip_comments_and_strings(original[path])
    problems = []
    for path, text in sorted(raw.items()):
        for line, what in misplaced_awaits(text):
            problems.append((path, line, PLACEMENT, what))
    if not guards:
        return problems
    classes = read_classes(raw)
    for path, text in sorted(raw.items()):
        if not path.endswith(".cpp"):
            continue
        for m in DEF_RE.finditer(text):
            cls, member = m.group(1), m.group(2)
            if not is_qobject(cls, classes):
                continue
            definition = text.rfind("\n", 0, text.index("QCoro::Task", m.start())) + 1
            if opted_out(original[path], definition):
                continue
            paren = text.index("(", m.end() - 1)
            close = matching(text, paren, "(", ")")
            brace = text.find("{", close)
            if brace < 0 or ";" in text[close:brace]:
                continue
            end = matching(text, brace)
            body = text[brace:end + 1]
            start_line = text[:brace].count("\n") + 1
            for offset, what in check_function(cls, member, body, classes.get(cls, ((), False, set()))[2]):
                problems.append((path, start_line + offset, "%s::%s" % (cls, member), what))
    for path, text in sorted(raw.items()):
        for m in MEMBER_RETURN_RE.finditer(text):
            line = text[:m.start()].count("\n") + 1
            problems.append((path, line, "co_return " + m.group(1),
                             "returns a data member by name; QCoro moves from it: return a copy"))
    return problems


def report(problems):
    for path, line, function, what in problems:
        if function == PLACEMENT:
            print("%s:%d: %s: await into a named local first (const bool ok = co_await ...; if (!ok))"
                  % (path, line, what))
        elif function.startswith("co_return "):
            print("%s:%d: %s (%s)" % (path, line, function, what))
        else:
            print("%s:%d: %s touches its object after co_await without a guard (%s)" % (path, line, function, what))


def self_test(folder):
    bad = scan([os.path.join(folder, "bad")])
    good = scan([os.path.join(folder, "good")])
    with open(os.path.join(folder, "bad", "EXPECTED")) as handle:
        expected = {line.strip() for line in handle if line.strip()}
    flagged = {function for _, _, function, _ in bad if function != PLACEMENT}
    ok = True
    if flagged != expected:
        print("bad fixture: flagged %s, expected %s" % (sorted(flagged), sorted(expected)))
        ok = False
    # Each line marked "// planted" holds one misplaced co_await, and no other
    # line of the bad fixture does.
    planted = set()
    for name in sorted(os.listdir(os.path.join(folder, "bad"))):
        path = os.path.join(folder, "bad", name)
        if name.endswith((".h", ".hpp", ".cpp")):
            with open(path, encoding="utf-8") as handle:
                for number, text in enumerate(handle, 1):
                    if "// planted" in text:
                        planted.add((path, number))
    placed = {(path, line) for path, line, function, _ in bad if function == PLACEMENT}
    return self_test_verdict(planted, placed, good, report, ok)


def main(argv):
    if len(argv) == 2 and argv[0] == "--self-test":
        return self_test(argv[1])
    guards = True
    roots, skip = [], []
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--awaits-only":
            guards = False
        elif arg == "--skip" and args:
            skip.append(args.pop(0))
        elif arg.startswith("-"):
            roots = []
            break
        else:
            roots.append(arg)
    if not roots:
        print(__doc__)
        return 2
    problems = scan(roots, guards, skip)
    report(problems)
    if problems:
        print("%d coroutine problem(s): unguarded touches after co_await, or co_await in a condition"
              % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

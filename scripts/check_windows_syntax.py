#!/usr/bin/env python3
"""Compiles every *_win.cpp of src/ for syntax with the MinGW-w64 cross compiler.

The Windows files are not part of the Linux build; this keeps them honest. Each
file gets the include folders and definitions of a file of its own folder (or
layer) from the build's compile_commands.json, so it sees the same project and
Qt headers (Linux Qt's headers: Q_OS_WIN follows from the cross compiler's
_WIN32), plus the Windows SDK headers of MinGW-w64.

Usage: check_windows_syntax.py --build DIR [--root DIR] [--compiler NAME]
Warnings count as failures (Qt's headers are system headers and stay quiet).
Exit code 0 when every file compiles, 1 when one does not, 77 (skipped) when the
cross compiler is not installed.
"""

import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys

SKIP = 77

# Files that need Windows SDK headers MinGW-w64 does not ship, with the headers.
# They are preprocessed instead (their own includes and conditionals are still
# checked), and the missing headers are named in the output.
NEEDS_WINDOWS_SDK = {
    "src/services/notifications/desktop_notifier_win.cpp": (
        "windows.ui.notifications.h", "windows.data.xml.dom.h"),
}

# Windows 10, wide-character API, as a Qt application on Windows is built.
WINDOWS_DEFINES = ["-DUNICODE", "-D_UNICODE", "-DWIN32", "-D_WIN32_WINNT=0x0A00", "-DWINVER=0x0A00"]


def find_compiler(name):
    for candidate in ([name] if name else ["x86_64-w64-mingw32-g++-posix", "x86_64-w64-mingw32-g++"]):
        path = shutil.which(candidate)
        if path:
            return path
    return None


def flags_of(command):
    """The include folders and definitions of one compile command."""
    args = shlex.split(command) if isinstance(command, str) else list(command)
    kept = []
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("-I", "-isystem", "-D", "-iquote"):
            kept += [a, args[i + 1]]
            i += 2
            continue
        if a.startswith(("-I", "-D", "-isystem", "-iquote")):
            kept.append(a)
        i += 1
    return kept


def reference_flags(entries, root, rel):
    """Flags of a compiled file in the same folder, else of any file of the same
    layer's library (a unity build compiles generated files of the library)."""
    folder = os.path.dirname(rel)
    layer = rel.split("/")[1] if rel.startswith("src/") else ""
    target_dir = f"CMakeFiles/qv_{layer}.dir/"
    same_layer = None
    for e in entries:
        f = os.path.relpath(os.path.join(e["directory"], e["file"]), root).replace("\\", "/")
        command = e.get("command") or e.get("arguments")
        if os.path.dirname(f) == folder:
            return flags_of(command)
        text = command if isinstance(command, str) else " ".join(command)
        if same_layer is None and ((f.startswith("src/") and f.split("/")[1] == layer) or target_dir in text):
            same_layer = flags_of(command)
    return same_layer


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder (with compile_commands.json)")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--compiler", default="")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)

    compiler = find_compiler(args.compiler)
    if not compiler:
        print("check_windows_syntax: no MinGW-w64 C++ compiler (g++-mingw-w64-x86-64-posix); skipped")
        return SKIP
    with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)

    files = []
    for folder, dirs, names in os.walk(os.path.join(root, "src")):
        dirs.sort()
        files += [os.path.join(folder, n) for n in sorted(names) if n.endswith("_win.cpp")]

    failed = 0
    for path in files:
        rel = os.path.relpath(path, root).replace("\\", "/")
        flags = reference_flags(entries, root, rel)
        if flags is None:
            print(f"{rel}: no compiled file of its layer to take flags from")
            failed += 1
            continue
        missing = NEEDS_WINDOWS_SDK.get(rel)
        mode = ["-E", "-o", os.devnull] if missing else ["-fsyntax-only", "-Wall", "-Wextra", "-Werror"]
        command = [compiler, "-std=c++20", *mode, *WINDOWS_DEFINES, *flags]
        if missing:
            # Each missing SDK header becomes an empty one, so the rest is read.
            stub = os.path.join(args.build, "windows_syntax_stubs")
            os.makedirs(stub, exist_ok=True)
            for header in missing:
                open(os.path.join(stub, header), "w").close()
            command += ["-isystem", stub]
        command.append(path)
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            failed += 1
            print(f"FAIL {rel}")
            print(result.stderr)
        elif missing:
            print(f"ok   {rel} (preprocessed only: MinGW-w64 lacks {', '.join(missing)})")
        else:
            print(f"ok   {rel}")
    if not files:
        print("check_windows_syntax: no _win.cpp files")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

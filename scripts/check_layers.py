#!/usr/bin/env python3
"""Fails on an include that runs against the layers of src/.

Four rules, each over every file of src/ (tests may include anything):
  * a project header ("folder/file.h") comes from a layer the including file's
    layer may use (LAYERS below, the same graph src/CMakeLists.txt links), or,
    for a module of src/modules/, is the interface it implements
    (MODULE_INTERFACES);
  * a Qt header (<QWidget>, <QtGui/QImage>) comes from a Qt module the layer may
    use (QT_MODULES below), so a widget below the widgets' layers is caught even
    where the build would let a header-only use through;
  * platform code: a shared header holds no Q_OS_WIN / _WIN32 conditional, and a
    Windows header (*_win.h) is included only by a .cpp file, inside a Q_OS_WIN
    block unless that file is itself a _win file;
  * the UI-free half of a feature: a file under a feature's or section's
    state/, controller/ or utils/ folder (src/presentation/features/...)
    includes no widget header: nothing of a view/ or widgets/ folder, of
    presentation/widgets/, presentation/shell/ or core_ui/, and no Qt module
    beyond the services layer's (utils/ may add Gui, Pdf and Svg). A file
    that must break it is listed in UI_FREE_EXCEPTIONS with its reason;
  * the features' graph: a feature (src/presentation/features/<feature>/)
    includes another feature only where FEATURE_DEPENDS declares it, nothing
    of presentation/routing/ (the composition that builds the features: the
    application router and what it alone uses; the features and the shell
    take the navigation interface of presentation/navigation/), and of
    presentation/shell/ only the
    SHARED_SHELL_HEADERS; the table itself has no ring. Inside a feature with
    sections (FEATURE_SECTIONS), a section includes no sibling section and the
    feature's own shell includes no section.

Usage: check_layers.py [--root DIR] [--qt-include-dirs DIR,DIR...] [--features FILE.json]
Exit code 0 when clean, 1 with one line per violation otherwise.
"""

import argparse
import json
import os
import re
import sys

# Which top folders of src/ each layer may include, lowest layer first (the
# graph src/CMakeLists.txt links). utils sits under infrastructure: the
# service's clients read and write the session and preference stores kept
# there, and services use its start-up and PIX helpers (the single-instance
# guard's channel, the PIX reference cache).
LAYERS = {
    "core": {"core"},
    "core_ui": {"core_ui", "core"},
    "domain": {"domain", "core"},
    "utils": {"utils", "domain", "core"},
    "infrastructure": {"infrastructure", "utils", "domain", "core"},
    "offline": {"offline", "infrastructure", "utils", "domain", "core"},
    "services": {"services", "offline", "infrastructure", "utils", "domain", "core"},
    "presentation": {"presentation", "services", "offline", "infrastructure", "utils", "domain",
                     "core_ui", "core"},
    "app": {"app", "presentation", "services", "offline", "infrastructure", "utils", "domain",
            "core_ui", "core"},
    # Libraries of the program's own loaded on first use (src/modules/): each
    # is built alone and knows only the interface header it implements.
    "modules": {"modules", "utils", "domain", "core"},
}

# The headers above the modules' layers that a module may include, each the
# interface a module implements, with the reason it sits there. Nothing else
# of those layers is open to a module.
MODULE_INTERFACES = {
    "presentation/widgets/dvr/dvr_video_surface.h":
        "the DVR's OpenGL surface (modules/dvr_gl) is a widget of the live views, which declare its interface",
}

_BASE = {"Core", "Network", "Concurrent"}
# The Qt modules whose headers each layer may include (None: any).
QT_MODULES = {
    "core": _BASE,
    "core_ui": _BASE | {"Gui", "Widgets"},
    "domain": {"Core"},
    # Images, QR codes and PDF documents are drawn here; no widgets.
    "utils": _BASE | {"Gui", "Pdf", "Svg"},
    "infrastructure": _BASE | {"Sql"},
    "offline": _BASE | {"Sql"},
    "services": _BASE | {"Sql", "DBus", "Positioning"},
    "presentation": None,
    "app": None,
    # Qt Pdf for the PDF pages; Widgets and OpenGLWidgets for the DVR's OpenGL
    # surface, a QOpenGLWidget, which the program itself does not link.
    "modules": _BASE | {"Gui", "Pdf", "Widgets", "OpenGLWidgets"},
}

# The role folders of a feature that hold no widget, and the Qt modules each may use.
UI_FREE_ROLES = {
    "state": _BASE | {"Sql", "DBus"},
    "controller": _BASE | {"Sql", "DBus"},
    "utils": _BASE | {"Sql", "DBus", "Gui", "Pdf", "Svg"},
}
# Project folders whose headers are widgets (or need them).
WIDGET_FOLDERS = ("presentation/widgets/", "presentation/shell/", "core_ui/")
WIDGET_ROLES = ("view", "widgets")
# Files of those folders that must include a widget header, with the reason.
# Paths relative to src/.
UI_FREE_EXCEPTIONS = {
    "presentation/features/sales/cacambas/controller/cacambas_rotas_service.cpp":
        "opens links through the state container's LinkOpener entry (presentation/widgets/link_opener.h), "
        "which declares no widget: tests put their recorder in its place",
    "presentation/features/offline/utils/offline_theme.h":
        "the offline look is the monochrome theme of core_ui, put on the offline screens' widgets",
    "presentation/features/offline/utils/offline_theme.cpp":
        "the offline look is the monochrome theme of core_ui, put on the offline screens' widgets",
}

# Which other features each feature may include. A feature's level is one
# above the highest of the features it declares (the base features, BASE_FEATURES,
# aside); the levels, as --write-levels writes them here and in src/README.md:
# level table begins
#   base: auth, org
#   0: coletas, dashboard, fiscal, payments, pesagem, receipts, splash, supplies, update
#   1: employees, finance, inventory, materials, velmora
#   2: clients, produtos_recuperados, sales
#   3: caixa, offline
#   4: orders, settings
#   5: administracao
# level table ends
# auth (the session) and org (the unit context) are base features any feature
# may declare. A feature that needs one of its own level or above is a sign that
# something must move down: into a shared layer, or into the lower feature
# whose concept it is. A new feature takes its place here when it is added.
FEATURE_DEPENDS = {
    "auth": set(),
    "org": {"auth"},
    "receipts": {"auth", "org"},
    "clients": {"auth", "org", "materials", "payments", "receipts"},
    "supplies": {"auth", "org"},
    "dashboard": {"auth", "org"},
    "fiscal": {"auth", "org"},
    "velmora": {"auth", "org", "receipts"},
    "update": {"auth", "org"},
    "materials": {"auth", "org", "receipts"},
    "payments": {"auth", "org"},
    "pesagem": {"auth", "org"},
    "splash": {"auth", "org"},
    "inventory": {"auth", "org", "receipts"},
    "employees": {"auth", "org", "receipts"},
    "finance": {"auth", "org", "receipts"},
    "coletas": {"auth", "org"},
    "caixa": {"auth", "org", "clients", "receipts", "velmora", "payments"},
    "sales": {"auth", "org", "receipts", "supplies", "velmora", "materials", "payments", "pesagem"},
    "offline": {"auth", "org", "receipts", "materials", "payments", "sales"},
    "orders": {"auth", "org", "receipts", "fiscal", "velmora", "caixa", "clients", "sales"},
    "settings": {"auth", "org", "receipts", "velmora", "payments", "pesagem", "offline", "fiscal"},
    "administracao": {"auth", "org", "settings"},
    "produtos_recuperados": {"auth", "org", "receipts", "materials"},
}
# The headers of presentation/shell/ that are shared widgets a feature may use;
# the rest of the shell (and the router) hands features what they need as hooks.
SHARED_SHELL_HEADERS = {
    "presentation/shell/feature_unavailable_page.h",
    "presentation/shell/drawer_entry_tile.h",
    "presentation/shell/unidade_atual_selector.h",
    "presentation/shell/drawer_brand_header.h",
    "presentation/shell/recuperados_beta_selo.h",
}
APP_ROUTER_HEADER = "presentation/routing/app_router.h"
# The composition above the features: the application router, the field
# collection's router and the settings pages' access rule include features, so
# neither a feature nor the shell includes anything here. The router, the
# full-page route, the drawer's entries and the offline entry's hooks, which
# they do include, are the navigation interface below them (NAVIGATION_FOLDER).
COMPOSITION_FOLDER = "presentation/routing/"
NAVIGATION_FOLDER = "presentation/navigation/"
# Features split into sections: each section includes its feature's shell (the
# feature's own role folders) and the shared layers, never a sibling section.
FEATURE_SECTIONS = {
    "sales": {"purchase", "sale", "partner", "balanceiro", "cacambas"},
    "settings": {"balanca", "caixa", "company", "cupom", "funcoes_especiais", "pix_cadastro",
                 "point_server", "ponto", "theme", "users", "velmora"},
}
FEATURES_PREFIX = "presentation/features/"
BASE_FEATURES = {"auth", "org"}
# The folders a feature, a section or a part of a section may hold (besides its
# declared sections and parts); no source file lies loose beside them.
ROLE_FOLDERS = {"view", "widgets", "state", "controller", "utils"}
# Parts of a section: a folder of role folders inside a section, by
# "feature/section".
SECTION_PARTS = {
    "sales/purchase": {"finalize"},
    "sales/sale": {"finalize"},
}
# Source files at a feature's root, with the reason (every other one goes into
# the role folder of what it holds).
ROOT_FILES = {
    "presentation/features/payments/pix_chave_transferencia.h":
        "the PIX key transfer flow, which the payees and the purchase open by this place",
    "presentation/features/caixa/caixa_payment_by_code.h":
        "the payment by order code, the cash desk's entry that other screens open by this place",
    "presentation/features/caixa/caixa_payment_by_code.cpp": "its header's place",
    "presentation/features/offline/offline_access_launcher.h":
        "the way into the offline mode, which the entry screens are handed by this place",
    "presentation/features/offline/offline_access_launcher.cpp": "its header's place",
}
# Files of a feature's shell that build its sections' screens, with the reason.
SECTION_ASSEMBLERS = {
    "presentation/features/settings/view/settings_hub_targets.cpp":
        "the settings hub's cards: each card opens its section's screen",
}
README_TABLE_BEGIN = "<!-- level table: written by scripts/check_layers.py --write-levels -->"
README_TABLE_END = "<!-- end of the level table -->"
COMMENT_TABLE_BEGIN = "# level table begins"
COMMENT_TABLE_END = "# level table ends"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CONDITIONAL = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)")
WINDOWS_MACRO = re.compile(r"\b(Q_OS_WIN|_WIN32)\b")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")


class QtHeaders:
    """Maps a Qt header name to the module(s) that ship it."""

    def __init__(self, include_dirs):
        self.root = None
        self.modules = {}
        for d in include_dirs:
            for candidate in (d, os.path.dirname(d.rstrip("/"))):
                if os.path.isdir(os.path.join(candidate, "QtCore")):
                    self.root = candidate
                    break
            if self.root:
                break
        if not self.root:
            return
        for entry in sorted(os.listdir(self.root)):
            folder = os.path.join(self.root, entry)
            if not entry.startswith("Qt") or not os.path.isdir(folder):
                continue
            module = entry[2:]
            for name in os.listdir(folder):
                self.modules.setdefault(name, set()).add(module)

    def module_of(self, header):
        """The modules of a header, or None when it is not a Qt header."""
        if "/" in header:
            first, rest = header.split("/", 1)
            if first.startswith("Qt") and (not self.root or os.path.isdir(os.path.join(self.root, first))):
                return {first[2:]}
            return None
        return self.modules.get(header)


def layer_of(relative_path):
    """The top folder of a path relative to src/."""
    return relative_path.replace("\\", "/").split("/", 1)[0]


def ui_free_role(relative_path):
    """The UI-free role folder a file of a feature lies in (state, controller,
    utils), or None."""
    parts = relative_path.replace("\\", "/").split("/")
    if parts[:2] != ["presentation", "features"]:
        return None
    for part in parts[2:-1]:
        if part in UI_FREE_ROLES:
            return part
    return None


def is_widget_header(resolved):
    """Whether a project header (relative to src/) is a widget's."""
    if resolved.startswith(WIDGET_FOLDERS):
        return True
    parts = resolved.split("/")
    return parts[:2] == ["presentation", "features"] and any(p in WIDGET_ROLES for p in parts[2:-1])


def is_windows_file(path):
    base = os.path.splitext(os.path.basename(path))[0]
    return base.endswith("_win")


def feature_of(relative_path):
    """(feature, section) of a path relative to src/ under presentation/features/;
    section is None for the feature's own shell. None outside the features."""
    if not relative_path.startswith(FEATURES_PREFIX):
        return None
    parts = relative_path[len(FEATURES_PREFIX):].split("/")
    if len(parts) < 2:
        return None
    feature = parts[0]
    sections = FEATURE_SECTIONS.get(feature, set())
    section = parts[1] if len(parts) > 2 and parts[1] in sections else None
    return feature, section


def check_interface_include(rel, resolved, number):
    """The shell and the navigation interface stand below the composition:
    neither includes presentation/routing/, and the navigation interface,
    below the features too, includes neither a feature nor the shell."""
    if rel.startswith(NAVIGATION_FOLDER):
        if resolved.startswith(COMPOSITION_FOLDER):
            yield number, (f'"{resolved}" is of the composition above the features, which the '
                           f"navigation interface ({NAVIGATION_FOLDER}) does not include")
        elif resolved.startswith(FEATURES_PREFIX) or resolved.startswith("presentation/shell/"):
            yield number, (f'"{resolved}" stands above the navigation interface ({NAVIGATION_FOLDER}), '
                           "which the features and the shell include; take it as a hook")
    elif rel.startswith("presentation/shell/") and resolved.startswith(COMPOSITION_FOLDER):
        yield number, (f'"{resolved}" is of the composition that builds the shell ({COMPOSITION_FOLDER}); '
                       f"the shell includes the navigation interface ({NAVIGATION_FOLDER}) only")


def check_feature_include(rel, resolved, features, number):
    """The features' graph rules for one include of a feature's file."""
    own = feature_of(rel)
    if own is None:
        return
    feature, section = own
    if resolved == APP_ROUTER_HEADER:
        yield number, f'"{resolved}" is the application router, which no feature includes'
        return
    if resolved.startswith(COMPOSITION_FOLDER):
        yield number, (f'"{resolved}" is of the composition that builds the features '
                       f"({COMPOSITION_FOLDER}), which no feature includes; the navigation "
                       f"interface is {NAVIGATION_FOLDER}")
        return
    if resolved.startswith("presentation/shell/") and resolved not in SHARED_SHELL_HEADERS:
        yield number, (f'"{resolved}" is of the shell, which a feature includes only for its shared '
                       "widgets (SHARED_SHELL_HEADERS); take it as a hook")
        return
    target = feature_of(resolved)
    if target is None:
        return
    other, other_section = target
    if other == feature:
        if other_section and other_section != section:
            if section is None and rel in SECTION_ASSEMBLERS:
                return
            if section is None:
                yield number, (f"the {feature} shell includes its section '{other_section}' "
                               f'("{resolved}"); what the shell needs of a section moves into the shell')
            else:
                yield number, (f"section '{feature}/{section}' includes its sibling section "
                               f"'{other_section}' (\"{resolved}\"); move what both use into the {feature} shell")
        return
    if other not in features.get(feature, set()):
        yield number, (f"feature '{feature}' includes feature '{other}' (\"{resolved}\"), which "
                       "FEATURE_DEPENDS does not declare for it")


def feature_table_faults(features, src_root):
    """Lines for the table itself: a ring (named), an undeclared feature folder."""
    faults = []
    for feature, deps in sorted(features.items()):
        for dep in sorted(deps):
            if dep not in features:
                faults.append(f"FEATURE_DEPENDS: '{feature}' declares '{dep}', which is not in the table")
    ring = find_ring(features)
    if ring:
        faults.append("FEATURE_DEPENDS: a ring of features: " + " -> ".join(ring))
    folder = os.path.join(src_root, *FEATURES_PREFIX.strip("/").split("/"))
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if os.path.isdir(os.path.join(folder, name)) and name not in features:
                faults.append(f"{FEATURES_PREFIX}{name}: feature not in FEATURE_DEPENDS of scripts/check_layers.py")
    return faults


def find_ring(features):
    """The first ring of the table as [a, b, ..., a], or None."""
    state = {}
    path = []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for dep in sorted(features.get(node, ())):
            if state.get(dep) == "open":
                return path[path.index(dep):] + [dep]
            if dep not in state and dep in features:
                found = visit(dep)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(features):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def feature_levels(features, base=None):
    """{feature: level}: a feature with no declared feature but the base ones
    is 0, any other one above the highest it declares; base features apart."""
    base = BASE_FEATURES if base is None else base
    levels = {}

    def level(feature, seen=()):
        if feature in levels:
            return levels[feature]
        if feature in seen:
            return 0  # a ring, reported on its own
        deps = [d for d in features.get(feature, ()) if d not in base and d in features]
        value = 1 + max(level(d, seen + (feature,)) for d in deps) if deps else 0
        levels[feature] = value
        return value

    for feature in features:
        if feature not in base:
            level(feature)
    return levels


def level_rows(features, base=None):
    """The level table as (level, [features]) rows, the base features first."""
    base = BASE_FEATURES if base is None else base
    levels = feature_levels(features, base)
    rows = [("base", sorted(f for f in features if f in base))]
    for value in sorted(set(levels.values())):
        rows.append((str(value), sorted(f for f, v in levels.items() if v == value)))
    return [(name, names) for name, names in rows if names]


def readme_level_table(features, base=None):
    lines = ["| level | features |", "|---|---|"]
    lines += [f"| {name} | {', '.join(names)} |" for name, names in level_rows(features, base)]
    return "\n".join(lines)


def comment_level_table(features, base=None):
    return "\n".join(f"#   {name}: {', '.join(names)}" for name, names in level_rows(features, base))


def between(text, begin, end):
    """The text between two marker lines, or None when either is missing."""
    start = text.find(begin)
    stop = text.find(end, start + len(begin)) if start >= 0 else -1
    if start < 0 or stop < 0:
        return None
    return text[start + len(begin):stop].strip("\n")


def replace_between(text, begin, end, body):
    start = text.index(begin) + len(begin)
    stop = text.index(end, start)
    return text[:start] + "\n" + body + "\n" + text[stop:]


def level_table_faults(root, features, own_script=None):
    """Lines where src/README.md's level table (and, for the tree's own table,
    this script's level comment) disagree with the feature table."""
    faults = []
    readme = os.path.join(root, "src", "README.md")
    if os.path.isfile(readme):
        with open(readme, encoding="utf-8") as f:
            table = between(f.read(), README_TABLE_BEGIN, README_TABLE_END)
        if table is None:
            faults.append("src/README.md: no level table between its markers")
        elif table.strip() != readme_level_table(features):
            faults.append("src/README.md: the level table disagrees with FEATURE_DEPENDS "
                          "(scripts/check_layers.py --write-levels rewrites it)")
    if own_script:
        with open(own_script, encoding="utf-8") as f:
            comment = between(f.read(), COMMENT_TABLE_BEGIN, COMMENT_TABLE_END)
        if comment is None or comment.strip() != comment_level_table(features).strip():
            faults.append("scripts/check_layers.py: the level comment disagrees with FEATURE_DEPENDS "
                          "(--write-levels rewrites it)")
    return faults


def write_levels(root, own_script):
    readme = os.path.join(root, "src", "README.md")
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    with open(readme, "w", encoding="utf-8") as f:
        f.write(replace_between(text, README_TABLE_BEGIN, README_TABLE_END, readme_level_table(FEATURE_DEPENDS)))
    with open(own_script, encoding="utf-8") as f:
        text = f.read()
    with open(own_script, "w", encoding="utf-8") as f:
        f.write(replace_between(text, COMMENT_TABLE_BEGIN, COMMENT_TABLE_END, comment_level_table(FEATURE_DEPENDS)))


def folder_faults(src_root, features):
    """Lines for a folder of a feature that is neither a role folder nor a
    declared section or part, and for a source file loose at the root of a
    feature, a section or a part."""
    faults = []
    top = os.path.join(src_root, *FEATURES_PREFIX.strip("/").split("/"))
    if not os.path.isdir(top):
        return faults

    def visit(folder, rel, declared):
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isdir(path):
                if name in ROLE_FOLDERS:
                    continue
                if name in declared:
                    inner = SECTION_PARTS.get(f"{rel}/{name}", set()) if rel.count("/") == 0 else set()
                    visit(path, f"{rel}/{name}", inner)
                    continue
                faults.append(f"src/{FEATURES_PREFIX}{rel}/{name}/: a folder that is no role folder "
                              f"({', '.join(sorted(ROLE_FOLDERS))}) nor a declared section or part")
            elif name.endswith(SOURCE_SUFFIXES) and f"{FEATURES_PREFIX}{rel}/{name}" not in ROOT_FILES:
                faults.append(f"src/{FEATURES_PREFIX}{rel}/{name}: a source file loose beside the role folders; "
                              "it goes into the role folder of what it holds")

    for feature in sorted(os.listdir(top)):
        path = os.path.join(top, feature)
        if os.path.isdir(path) and feature in features:
            visit(path, feature, FEATURE_SECTIONS.get(feature, set()))
    return faults


def scan_file(src_root, path, qt, features=None):
    """Yields (line number, message) for each violation in one file of src/."""
    features = FEATURE_DEPENDS if features is None else features
    rel = os.path.relpath(path, src_root).replace("\\", "/")
    layer = layer_of(rel)
    allowed = LAYERS.get(layer)
    if allowed is None:
        yield 0, f"folder '{layer}' is not in the layer table of scripts/check_layers.py"
        return
    allowed_qt = QT_MODULES[layer]
    role = None if rel in UI_FREE_EXCEPTIONS else ui_free_role(rel)
    is_header = path.endswith((".h", ".hpp"))
    windows_file = is_windows_file(path)
    # One entry per open conditional: "win" where its branch holds only on
    # Windows, "other" where only elsewhere, None where it says nothing of it.
    stack = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            cond = CONDITIONAL.match(line)
            if cond:
                kind, rest = cond.group(1), cond.group(2)
                windows = bool(WINDOWS_MACRO.search(rest))
                negated = kind == "ifndef" or rest.strip().startswith("!")
                if kind in ("if", "ifdef", "ifndef", "elif") and windows and is_header and not windows_file:
                    yield number, "a shared header holds a Windows conditional; put Windows declarations in a _win.h"
                state = ("other" if negated else "win") if windows else None
                if kind in ("if", "ifdef", "ifndef"):
                    stack.append(state)
                elif kind == "elif" and stack:
                    stack[-1] = state
                elif kind == "else" and stack:
                    stack[-1] = {"win": "other", "other": "win"}.get(stack[-1])
                elif kind == "endif" and stack:
                    stack.pop()
                continue
            inc = INCLUDE.match(line)
            if not inc:
                continue
            quoted, target = inc.group(1) == '"', inc.group(2)
            if quoted:
                yield from check_project_include(src_root, path, rel, layer, allowed, target, number,
                                                 is_header, windows_file, "win" in stack)
                resolved = resolve_project_include(src_root, path, target)
                if resolved and not resolved.startswith(".."):
                    yield from check_feature_include(rel, resolved, features, number)
                    yield from check_interface_include(rel, resolved, number)
                if role:
                    if resolved and is_widget_header(resolved):
                        yield number, (f'"{target}" is a widget header, which a feature\'s {role}/ folder '
                                       "may not include")
            elif qt is not None:
                modules = qt.module_of(target)
                if allowed_qt is not None and modules and not (modules & allowed_qt):
                    names = "/".join("Qt" + m for m in sorted(modules))
                    yield number, f"<{target}> is {names}, which layer '{layer}' does not use"
                elif role and modules and not (modules & UI_FREE_ROLES[role]):
                    names = "/".join("Qt" + m for m in sorted(modules))
                    yield number, f"<{target}> is {names}, which a feature's {role}/ folder does not use"


def resolve_project_include(src_root, path, target):
    """A quoted include as a path relative to src/ (it may start with ".."),
    or None for a generated header, which belongs to no layer."""
    local = os.path.normpath(os.path.join(os.path.dirname(path), target))
    if os.path.exists(local):
        return os.path.relpath(local, src_root).replace("\\", "/")
    if os.path.exists(os.path.join(src_root, target)):
        return target
    return None


def check_project_include(src_root, path, rel, layer, allowed, target, number, is_header,
                          windows_file, in_windows_block):
    resolved = resolve_project_include(src_root, path, target)
    if resolved is None:
        # Generated headers (qv_build_config.h, *.moc) belong to no layer.
        return
    if resolved.startswith(".."):
        yield number, f'"{target}" lies outside src/'
        return
    target_layer = layer_of(resolved)
    if target_layer not in allowed and not (layer == "modules" and resolved in MODULE_INTERFACES):
        yield number, f'"{target}" is layer \'{target_layer}\', which layer \'{layer}\' may not include'
    if is_windows_file(resolved):
        if is_header and not windows_file:
            yield number, f'"{target}" is a Windows header; only .cpp files include it'
        elif not windows_file and not in_windows_block:
            yield number, f'"{target}" is a Windows header; include it inside #ifdef Q_OS_WIN'


def scan(root, qt, features=None):
    features = FEATURE_DEPENDS if features is None else features
    src_root = os.path.join(root, "src")
    violations = list(feature_table_faults(features, src_root))
    violations += folder_faults(src_root, features)
    own_script = os.path.abspath(__file__) if features is FEATURE_DEPENDS else None
    violations += level_table_faults(root, features, own_script)
    for folder, dirs, files in os.walk(src_root):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            for number, message in scan_file(src_root, path, qt, features):
                rel = os.path.relpath(path, root).replace("\\", "/")
                violations.append(f"{rel}:{number}: {message}")
    return violations


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the project folder (holding src/)")
    parser.add_argument("--qt-include-dirs", default="",
                        help="Qt's include folders, ';'- or ','-separated; without them Qt headers are not checked")
    parser.add_argument("--features", default="",
                        help="a JSON object {feature: [features it may include]} in place of FEATURE_DEPENDS")
    parser.add_argument("--write-levels", action="store_true",
                        help="rewrite the level table of src/README.md and of this script from FEATURE_DEPENDS")
    args = parser.parse_args(argv)
    if args.write_levels:
        write_levels(args.root, os.path.abspath(__file__))
        return 0
    features = None
    if args.features:
        with open(args.features, encoding="utf-8") as f:
            features = {k: set(v) for k, v in json.load(f).items()}
    dirs = [d for d in re.split(r"[;,]", args.qt_include_dirs) if d]
    qt = QtHeaders(dirs) if dirs else None
    if qt is not None and qt.root is None:
        print("check_layers: no QtCore folder among --qt-include-dirs", file=sys.stderr)
        return 2
    if not os.path.isdir(os.path.join(args.root, "src")):
        print(f"check_layers: no src/ under {args.root}", file=sys.stderr)
        return 2
    violations = scan(args.root, qt, features)
    for v in violations:
        print(v)
    if violations:
        print(f"check_layers: {len(violations)} violation(s) of the layer rules", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The layer checker finds each violation planted in tests/fixtures/layers, and
only those."""

import contextlib
import io
import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "layers")
FEATURES = os.path.join(FIXTURE, "features.json")
RING = os.path.join(FIXTURE, "features_ring.json")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import check_layers  # noqa: E402


def load_features(path):
    with open(path, encoding="utf-8") as f:
        return {k: set(v) for k, v in json.load(f).items()}


class CheckLayersTest(unittest.TestCase):
    def violations(self):
        qt = check_layers.QtHeaders([os.path.join(FIXTURE, "qt")])
        return check_layers.scan(FIXTURE, qt, load_features(FEATURES))

    def test_finds_exactly_the_planted_violations(self):
        expected = [
            ("src/README.md:", "the level table disagrees with FEATURE_DEPENDS"),
            ("src/core/platform/leak.h:2:", "only .cpp files include it"),
            ("src/core/platform/thing.h:3:", "Windows conditional"),
            ("src/core/platform/user.cpp:2:", "inside #ifdef Q_OS_WIN"),
            ("src/domain/planted.cpp:2:", "layer 'presentation', which layer 'domain' may not include"),
            ("src/domain/planted.cpp:4:", "<QWidget> is QtWidgets"),
            ("src/extras/stray.cpp:0:", "not in the layer table"),
            ("src/modules/gl/surface.cpp:1:", "layer 'presentation', which layer 'modules' may not include"),
            ("src/modules/gl/surface.cpp:2:", "layer 'presentation', which layer 'modules' may not include"),
            ("src/presentation/features/demo/controller/loader.cpp:2:", "which a feature's controller/ folder does not use"),
            ("src/presentation/features/demo/data/:", "a folder that is no role folder"),
            ("src/presentation/features/demo/loose.cpp:", "a source file loose beside the role folders"),
            ("src/presentation/features/demo/state/rules.h:3:", "widget header, which a feature's state/ folder"),
            ("src/presentation/features/demo/utils/drawing.cpp:1:", "widget header, which a feature's utils/ folder"),
            ("src/presentation/features/demo/view/uses.cpp:2:", "feature 'demo' includes feature 'other'"),
            ("src/presentation/features/demo/view/uses.cpp:3:", "the application router, which no feature includes"),
            ("src/presentation/features/demo/view/uses.cpp:4:", "is of the shell"),
            ("src/presentation/features/demo/view/uses.cpp:7:", "is of the composition that builds the features"),
            ("src/presentation/features/sales/controller/shell_controller.cpp:2:", "the sales shell includes its section 'sale'"),
            ("src/presentation/features/sales/purchase/view/purchase_page.cpp:2:", "section 'sales/purchase' includes its sibling section 'sale'"),
            ("src/presentation/navigation/full_page_route.cpp:2:", "which the navigation interface (presentation/navigation/) does not include"),
            ("src/presentation/navigation/full_page_route.cpp:3:", "stands above the navigation interface"),
            ("src/presentation/shell/drawer.cpp:2:", "is of the composition that builds the shell"),
            ("src/utils/images.cpp:2:", "<QtWidgets/QLabel> is QtWidgets"),
        ]
        found = self.violations()
        self.assertEqual(len(found), len(expected), "\n".join(found))
        for line, (where, what) in zip(sorted(found), expected):
            self.assertTrue(line.startswith(where) and what in line, f"{line!r} is not {where} {what}")

    def test_exit_code_and_report(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            code = check_layers.main(["--root", FIXTURE, "--qt-include-dirs", os.path.join(FIXTURE, "qt"),
                                      "--features", FEATURES])
        self.assertEqual(code, 1)
        self.assertEqual(len(out.getvalue().splitlines()), 24)

    def test_without_qt_folders_only_project_rules_apply(self):
        found = check_layers.scan(FIXTURE, None, load_features(FEATURES))
        self.assertFalse([v for v in found if "Qt" in v.split(": ", 1)[1]], found)
        self.assertEqual(len(found), 21)

    def test_a_ring_in_the_feature_table_is_refused_and_named(self):
        found = check_layers.scan(FIXTURE, None, load_features(RING))
        rings = [v for v in found if "ring" in v]
        self.assertEqual(rings, ["FEATURE_DEPENDS: a ring of features: base -> other -> demo -> base"], found)

    def test_a_feature_folder_missing_from_the_table_is_refused(self):
        features = load_features(FEATURES)
        del features["other"]
        found = check_layers.scan(FIXTURE, None, features)
        self.assertIn("presentation/features/other: feature not in FEATURE_DEPENDS of scripts/check_layers.py",
                      found)

    def test_the_project_feature_table_has_no_ring_and_names_only_features(self):
        self.assertIsNone(check_layers.find_ring(check_layers.FEATURE_DEPENDS))
        for feature, deps in check_layers.FEATURE_DEPENDS.items():
            self.assertNotIn(feature, deps)
            self.assertLessEqual(deps, set(check_layers.FEATURE_DEPENDS), feature)

    def test_a_listed_exception_is_not_reported(self):
        listed = "presentation/features/demo/state/rules.h"
        check_layers.UI_FREE_EXCEPTIONS[listed] = "a planted exception"
        try:
            found = self.violations()
        finally:
            del check_layers.UI_FREE_EXCEPTIONS[listed]
        self.assertFalse([v for v in found if v.startswith("src/" + listed)], found)
        self.assertEqual(len(found), 23)

    def test_a_module_includes_of_the_layers_above_only_a_listed_interface(self):
        listed = "presentation/widgets/surface.h"
        check_layers.MODULE_INTERFACES[listed] = "a planted interface"
        try:
            found = [v for v in self.violations() if v.startswith("src/modules/")]
        finally:
            del check_layers.MODULE_INTERFACES[listed]
        # The listed header passes; the module's other widget header does not.
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith("src/modules/gl/surface.cpp:2:"), found)
        # The project's own entries name headers that exist.
        for header in check_layers.MODULE_INTERFACES:
            self.assertTrue(os.path.isfile(os.path.join(ROOT, "src", header)), header)

    def test_the_level_table_is_written_from_the_feature_table(self):
        features = load_features(FEATURES)
        # base has no feature of its own below it; demo declares base.
        self.assertEqual(check_layers.level_rows(features, base=set()),
                         [("0", ["base", "other", "sales"]), ("1", ["demo"])])
        # With the tree's base features, the tree's table is what the README and the comment hold.
        rows = dict(check_layers.level_rows(check_layers.FEATURE_DEPENDS))
        self.assertEqual(rows["base"], ["auth", "org"])
        self.assertIn("administracao", rows[max(k for k in rows if k != "base")])
        self.assertEqual(check_layers.level_table_faults(ROOT, check_layers.FEATURE_DEPENDS,
                                                         os.path.join(ROOT, "scripts", "check_layers.py")), [])

    def test_a_declared_section_and_its_parts_pass_and_a_stray_folder_inside_them_does_not(self):
        sections = check_layers.FEATURE_SECTIONS.get("sales")
        found = [v for v in self.violations() if "/sales/" in v and "folder" in v]
        self.assertEqual(found, [])
        check_layers.FEATURE_SECTIONS["sales"] = set()
        try:
            found = [v for v in self.violations() if "no role folder" in v]
        finally:
            check_layers.FEATURE_SECTIONS["sales"] = sections
        self.assertIn("src/presentation/features/sales/purchase/", " ".join(found))

    def test_the_layer_tables_agree(self):
        self.assertEqual(set(check_layers.LAYERS), set(check_layers.QT_MODULES))
        for layer, allowed in check_layers.LAYERS.items():
            self.assertIn(layer, allowed)
            # Every layer a layer may use may use no more than it (no cycles).
            for lower in allowed - {layer}:
                self.assertLess(check_layers.LAYERS[lower], allowed, f"{layer} -> {lower}")


if __name__ == "__main__":
    unittest.main()

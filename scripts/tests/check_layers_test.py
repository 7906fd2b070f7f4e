#!/usr/bin/env python3
"""The layer check on small fixture trees: each fault it must refuse, and a clean tree it must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")

TABLE = """# Layers
| rank | layer | modules |
|---|---|---|
| 0 | low | `c/low`, `c/low2` |
| 1 | high | `c/high`, `c/low/up` |
"""


# A tree whose layers are folders: a module's layer is the first part of its path below src.
FOLDER_TABLE = """# Layers
| rank | layer | modules |
|---|---|---|
| 0 | low | `p/src/unten/` |
| 1 | high | `p/src/oben/` |
"""

FOLDER_CLEAN = {
    "p/src/unten/satz/a.hpp": "#pragma once\n",
    "p/src/unten/satz/teil/t.hpp": '#pragma once\n#include "p/src/unten/satz/a.hpp"\n',
    "p/src/oben/fenster/f.cpp": '#include "p/src/unten/satz/teil/t.hpp"\n',
}


# A program without layer folders: a module's folder names its group and concept, its row gives its layer.
PROGRAM_TABLE = """# Layers
| rank | layer | modules |
|---|---|---|
| 2 | records | `ortval-study/src/store/canonical` |
| 3 | model | `ortval-study/src/store`, `ortval-study/src/hygro`, `ortval-study/src/engine/acoustics` |
| 5 | entry | `ortval-study/src/ui/frame`, `ortval-study/src/ui/pages`, `ortval-study/src/ui/pages/hygro` |
"""

PROGRAM_CLEAN = {
    "ortval-study/src/store/canonical/c.hpp": "#pragma once\n",
    "ortval-study/src/store/s.hpp": '#pragma once\n#include "ortval-study/src/store/canonical/c.hpp"\n'
                                    '#include "ortval-study/src/engine/acoustics/a.hpp"\n',
    "ortval-study/src/engine/acoustics/a.hpp": "#pragma once\n",
    "ortval-study/src/hygro/h.hpp": '#pragma once\n#include "ortval-study/src/store/s.hpp"\n',
    "ortval-study/src/ui/pages/p.hpp": "#pragma once\n",
    "ortval-study/src/ui/pages/hygro/v.hpp": '#pragma once\n#include "ortval-study/src/hygro/h.hpp"\n',
    "ortval-study/src/ui/frame/f.hpp": '#pragma once\n#include "ortval-study/src/ui/pages/p.hpp"\n',
}


# A planner-like tree with a window layer in its three floors: kit, panels, shell.
FLOOR_TABLE = """# Layers
| rank | layer | modules |
|---|---|---|
| 0 | low | `p/src/unten/` |
| 1 | window | `p/src/fenster/` |
"""

FLOOR_CLEAN = {
    "p/src/unten/satz/a.hpp": "#pragma once\n#include <vector>\n",
    "p/src/unten/teil/t.hpp": '#pragma once\n#include "p/src/unten/satz/a.hpp"\n',
    "p/src/fenster/bausatz/farben.hpp": '#pragma once\n#include <imgui.h>\n#include "p/src/unten/satz/a.hpp"\n',
    "p/src/fenster/tafeln/raum/raum.hpp": '#pragma once\n#include "p/src/fenster/bausatz/farben.hpp"\n',
    "p/src/fenster/tafeln/raum/liste/liste.hpp": '#pragma once\n#include "p/src/fenster/tafeln/raum/raum.hpp"\n',
    "p/src/fenster/tafeln/treppe/treppe.hpp": '#pragma once\n#include "p/src/fenster/bausatz/farben.hpp"\n',
    "p/src/fenster/studio/rahmen.hpp": "#pragma once\n",
    "p/src/fenster/studio/rahmen.cpp": '#include "p/src/fenster/tafeln/raum/raum.hpp"\n'
                                       '#include "p/src/fenster/tafeln/treppe/treppe.hpp"\n',
}


def check(files, table, *args):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {"docs/layers.md": table, **files}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return subprocess.run([sys.executable, CHECK, "--root", root, *args], capture_output=True, text=True)


def run(files, table=TABLE, *args):
    done = check(files, table, *args)
    return done.returncode, done.stderr


CLEAN = {
    "c/low/a.hpp": "#pragma once\n",
    "c/low2/b.hpp": '#pragma once\n#include "c/low/a.hpp"\n',
    "c/high/h.cpp": '#include "c/low/a.hpp"\n#include "c/high/h.hpp"\n#include <vector>\n',
    "c/high/h.hpp": "#pragma once\n",
    "c/low/CMakeLists.txt": "ortval_add_module(NAME low)\n",
    "c/high/CMakeLists.txt": "# the top\nortval_add_module(NAME high SOURCES h.cpp USES low)\n",
}


class LayerCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run(CLEAN), (0, ""))

    def test_each_fault_is_refused_with_where_and_why(self):
        cases = [
            ("upward include",
             {"c/low/a.hpp": '#pragma once\n#include "c/high/h.hpp"\n'},
             "c/low/a.hpp:2: upward include: c/low in layer 0 'low' includes c/high/h.hpp of layer 1 'high'"),
            ("cycle inside a layer",
             {"c/low/a.hpp": '#pragma once\n#include "c/low2/b.hpp"\n'},
             "module cycle: c/low → c/low2 → c/low"),
            ("top folders tied by a nested module of a higher layer",
             {"c/low/up/u.hpp": '#pragma once\n#include "c/high/h.hpp"\n',
              "c/high/h.hpp": '#pragma once\n#include "c/low/a.hpp"\n'},
             "folder cycle: c/high → c/low → c/high"),
            ("folder missing from the table",
             {"c/low/extra/x.hpp": "#pragma once\n"},
             "c/low/extra: source folder missing from the layer table"),
            ("two targets in one folder",
             {"c/high/CMakeLists.txt": "ortval_add_module(NAME high SOURCES h.cpp USES low)\n"
                                       "ortval_add_module(NAME high2 SOURCES h.cpp)\n"},
             "c/high: one module, several targets: high, high2"),
            ("target using a higher one",
             {"c/low/CMakeLists.txt": "ortval_add_module(NAME low USES high)\n"},
             "low (c/low, layer 0 'low') uses high (c/high, layer 1 'high')"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                code, errors = run({**CLEAN, **change})
                self.assertEqual(code, 1)
                self.assertIn(message, errors)

    def test_layer_folders(self):
        self.assertEqual(run(FOLDER_CLEAN, FOLDER_TABLE), (0, ""))
        cases = [
            ("a folder beside the layers",
             {"p/src/extra/x.hpp": "#pragma once\n"},
             "p/src/extra: not a layer folder"),
            ("a source beside the layers",
             {"p/src/main.cpp": "int main() {}\n"},
             "p/src/main.cpp: not a layer folder"),
            ("upward include between layer folders",
             {"p/src/unten/satz/a.hpp": '#pragma once\n#include "p/src/oben/fenster/f.hpp"\n',
              "p/src/oben/fenster/f.hpp": "#pragma once\n"},
             "upward include: p/src/unten/satz in layer 0 'low' includes p/src/oben/fenster/f.hpp of layer 1"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                code, errors = run({**FOLDER_CLEAN, **change}, FOLDER_TABLE)
                self.assertEqual(code, 1)
                self.assertIn(message, errors)

    def test_program_concepts(self):
        # store/ holds a module of a lower layer, and hygro/ above store/ has a top folder of its own: fine. A
        # module nested in a concept still belongs to it.
        self.assertEqual(run(PROGRAM_CLEAN, PROGRAM_TABLE), (0, ""))
        knot = {"ortval-study/src/ui/pages/hygro/v.hpp": '#pragma once\n#include "ortval-study/src/ui/frame/f.hpp"\n'}
        code, errors = run({**PROGRAM_CLEAN, **knot}, PROGRAM_TABLE)
        self.assertEqual(code, 1)
        self.assertIn("concept cycle: ortval-study/src/ui/frame → ortval-study/src/ui/pages → ortval-study/src/ui/frame",
                      errors)
        # Top folders form no knot either: engine/ holding a module that includes store/, which includes engine/.
        nested = {("ortval-study/src/engine/hygro/h.hpp" if k == "ortval-study/src/hygro/h.hpp" else k):
                  v.replace("ortval-study/src/hygro/", "ortval-study/src/engine/hygro/") for k, v in PROGRAM_CLEAN.items()}
        code, errors = run(nested, PROGRAM_TABLE.replace("ortval-study/src/hygro", "ortval-study/src/engine/hygro"))
        self.assertEqual(code, 1)
        self.assertIn("folder cycle: ortval-study/src/engine → ortval-study/src/store → ortval-study/src/engine", errors)

    def test_floors(self):
        self.assertEqual(run(FLOOR_CLEAN, FLOOR_TABLE), (0, ""))
        cases = [
            ("concept folders of a layer folder in a cycle",
             {"p/src/unten/satz/neben/n.hpp": '#pragma once\n#include "p/src/unten/teil/t.hpp"\n'},
             "concept cycle: p/src/unten/satz → p/src/unten/teil → p/src/unten/satz"),
            ("a folder beside the floors",
             {"p/src/fenster/extra/x.hpp": "#pragma once\n"},
             "p/src/fenster/extra: the window layer holds only its floors bausatz, tafeln and studio"),
            ("a source directly in the window layer",
             {"p/src/fenster/f.cpp": "int f() { return 0; }\n"},
             "p/src/fenster/f.cpp: a source directly in the window layer"),
            ("a source directly among the panels",
             {"p/src/fenster/tafeln/f.cpp": "int f() { return 0; }\n"},
             "p/src/fenster/tafeln/f.cpp: a source directly in tafeln"),
            ("the kit including a panel",
             {"p/src/fenster/bausatz/teil.hpp": '#pragma once\n#include "p/src/fenster/tafeln/raum/raum.hpp"\n'},
             "p/src/fenster/bausatz/teil.hpp:2: the widget kit includes p/src/fenster/tafeln/raum/raum.hpp of "
             "the panel tafeln/raum"),
            ("a panel including another panel",
             {"p/src/fenster/tafeln/treppe/treppe.hpp": '#pragma once\n#include "p/src/fenster/tafeln/raum/raum.hpp"\n'},
             "p/src/fenster/tafeln/treppe/treppe.hpp:2: the panel tafeln/treppe includes "
             "p/src/fenster/tafeln/raum/raum.hpp of the panel tafeln/raum"),
            ("a lower layer naming a type only the window layer defines",
             {"p/src/fenster/tafeln/raum/raum.hpp": '#pragma once\nnamespace o::raum {\n\nstruct Fenster {\n  int x;\n};\n\n}  // namespace o::raum\n',
              "p/src/unten/teil/t.hpp": '#pragma once\nnamespace o::raum {\nstruct Fenster;\n}\nnamespace o::teil {\nstruct Eigen;\nstruct Eigen {};\n}\n'},
             "p/src/unten/teil/t.hpp:3: p/src/unten/teil in layer 0 'low' names o::raum::Fenster of "
             "p/src/fenster/tafeln/raum in layer 1 'window'"),
            ("a panel including the shell",
             {"p/src/fenster/tafeln/raum/liste/liste.hpp": '#pragma once\n#include "p/src/fenster/studio/rahmen.hpp"\n'},
             "p/src/fenster/tafeln/raum/liste/liste.hpp:2: the panel tafeln/raum includes "
             "p/src/fenster/studio/rahmen.hpp of the shell"),
        ]
        for header in ("<imgui.h>", '"imgui_internal.h"', "<implot.h>", '"Plattform/gui/fonts.hpp"'):
            cases.append((f"the GUI toolkit below the window layer: {header}",
                          {"p/src/unten/teil/t.hpp": f'#pragma once\n#include "p/src/unten/satz/a.hpp"\n#include {header}\n'},
                          f"p/src/unten/teil/t.hpp:3: the GUI toolkit ({header[1:-1]}) below the window layer"))
        for name, change, message in cases:
            with self.subTest(name):
                code, errors = run({**FLOOR_CLEAN, **change}, FLOOR_TABLE)
                self.assertEqual(code, 1)
                self.assertIn(message, errors)

    def test_window_namespaces_follow_folders(self):
        clean = {**FLOOR_CLEAN,
                 "p/src/fenster/tafeln/raum/liste/liste.hpp": "#pragma once\nnamespace ortval::raum {\n}\n"
                 "namespace ortval::raum::liste {\nnamespace {\n}\n}\nnamespace grundlage::json {\n}\n",
                 "p/src/fenster/studio/rahmen.hpp": "#pragma once\nnamespace ortval::studio {\n}\n"}
        self.assertEqual(run(clean, FLOOR_TABLE), (0, ""))
        cases = [
            ("a folder left out", "p/src/fenster/tafeln/raum/liste/liste.hpp", "ortval::liste",
             "use ortval::raum or ortval::raum::liste"),
            ("the panels' floor kept", "p/src/fenster/tafeln/treppe/treppe.hpp", "ortval::tafeln::treppe",
             "use ortval::treppe"),
            ("another folder's name", "p/src/fenster/studio/rahmen.hpp", "ortval::raum", "use ortval::studio"),
        ]
        for name, path, namespace, use in cases:
            with self.subTest(name):
                code, errors = run({**clean, path: f"#pragma once\nnamespace {namespace} {{\n}}\n"}, FLOOR_TABLE)
                self.assertEqual(code, 1)
                self.assertIn(f"{path}:2: namespace {namespace} does not follow the folder; {use}", errors)

    def test_concepts_names_one_include_per_edge(self):
        knot = {"p/src/unten/satz/neben/n.hpp": '#pragma once\n#include "p/src/unten/teil/t.hpp"\n'}
        out = check({**FLOOR_CLEAN, **knot}, FLOOR_TABLE, "--concepts").stdout
        self.assertIn("p/src/unten/satz → p/src/unten/teil  p/src/unten/satz/neben/n.hpp:2", out)
        self.assertIn("p/src/unten/teil → p/src/unten/satz  p/src/unten/teil/t.hpp:2", out)


if __name__ == "__main__":
    unittest.main()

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


def run(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {"docs/layers.md": table, **files}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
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


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The window-part check on a small fixture tree: a part some window draws passes, one nothing reaches fails
until the list of known ones names it, and a listed part that is drawn now must leave the list."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-window-parts")

TREE = {
    "ortval-plan/src/fenster/teil/teil.hpp": (
        "namespace ortval::teil {\n"
        "void show_drawn_row(int n);\n"
        "void show_lonely_row(int n);\n"
        "void show_helper_row();\n"
        "}\n"),
    "ortval-plan/src/fenster/teil/teil.cpp": (
        "namespace ortval::teil {\n"
        "void show_helper_row() { ImGui::Text(\"x\"); }\n"
        "void show_drawn_row(int n) {\n"
        "  ImGui::Text(\"%d\", n);\n"
        "}\n"
        "// show_lonely_row(1) in a comment calls nothing, and neither does \"show_lonely_row\".\n"
        "void show_lonely_row(int n) {\n"
        "  if (n > 0) show_lonely_row(n - 1);\n"
        "  show_helper_row();\n"
        "}\n"
        "}\n"),
    "ortval-plan/src/programm/main.cpp": (
        "int main() {\n"
        "  ortval::teil::show_drawn_row(3);\n"
        "}\n"),
    "ortval-study/src/ui/leer.cpp": "\n",
    # A test that calls a part does not make it reached.
    "ortval-plan/tests/teil_test.cpp": "void t() { ortval::teil::show_lonely_row(1); }\n",
}


def run(root, listed=None):
    args = [sys.executable, CHECK, "--root", root]
    if listed is not None:
        path = os.path.join(root, "liste.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(listed)
        args += ["--list", path]
    return subprocess.run(args, capture_output=True, text=True)


class WindowPartCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        for path, text in TREE.items():
            full = os.path.join(self.tmp.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def tearDown(self):
        self.tmp.cleanup()

    def test_only_the_part_nothing_reaches_fails(self):
        r = run(self.tmp.name)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("show_lonely_row wird von keinem Fenster erreicht", r.stderr)
        # Its own recursion does not reach it; a part it alone calls is not reached either.
        self.assertIn("show_helper_row wird von keinem Fenster erreicht", r.stderr)
        self.assertNotIn("show_drawn_row", r.stderr)

    def test_listed_parts_pass_and_the_list_only_shrinks(self):
        lonely = "ortval-plan/src/fenster/teil/teil.cpp show_lonely_row: noch ohne Fenster\n"
        helper = "ortval-plan/src/fenster/teil/teil.cpp show_helper_row: nur von show_lonely_row gerufen\n"
        self.assertEqual(run(self.tmp.name, lonely + helper).returncode, 0)
        drawn = "ortval-plan/src/fenster/teil/teil.cpp show_drawn_row: veraltet\n"
        r = run(self.tmp.name, lonely + helper + drawn)
        self.assertEqual(r.returncode, 1)
        self.assertIn("show_drawn_row ist erreicht oder fehlt", r.stderr)


if __name__ == "__main__":
    unittest.main()

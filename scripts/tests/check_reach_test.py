#!/usr/bin/env python3
"""The reach check on small fixture trees: what a `main` reaches through calls passes, a function that only
unreached code calls fails, names resolve by scope and not bare across namespaces or programs, and the list of
known unreached functions only shrinks."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-reach")

TREE = {
    "ortval-plan/src/fenster/teil/teil.hpp": (
        "namespace ortval::teil {\n"
        "void show_drawn_row(int n);\n"
        "void lonely_actions(int n);\n"
        "void kit_heading();\n"
        "struct Panel { void draw_body(); void unused_member(); };\n"
        "}\n"),
    "ortval-plan/src/fenster/teil/teil.cpp": (
        "namespace ortval::teil {\n"
        "// A piece that draws through a kit helper only, with a name no drawing rule knows.\n"
        "void kit_heading() { kit::heading(\"x\"); }\n"
        "int build_up() { return 1; }\n"
        "int scale() { return 2; }\n"
        "void show_drawn_row(int n) {\n"
        "  if (n > build_up()) return;\n"
        "  int twice = n * scale();\n"
        "  Panel p;\n"
        "  p.draw_body();\n"
        "}\n"
        "void Panel::draw_body() {}\n"
        "void Panel::unused_member() {}\n"
        "// lonely_actions(1) in a comment calls nothing, and neither does \"lonely_actions\".\n"
        "void lonely_actions(int n) {\n"
        "  if (n > 0) lonely_actions(n - 1);\n"
        "  kit_heading();\n"
        "}\n"
        "}\n"),
    # Two functions of one bare name in two namespaces: only the qualified one is called.
    "ortval-plan/src/fenster/zeilen/zeilen.cpp": (
        "namespace ortval::zeilen {\n"
        "void draw_table_row() {}\n"
        "}\n"
        "namespace ortval::tabelle {\n"
        "void fill_cell() {}\n"
        "// A table at file scope keeps what it names.\n"
        "using Fill = void (*)();\n"
        "const Fill fills[] = {&fill_cell};\n"
        "}\n"),
    "ortval-plan/src/fenster/pdf/pdf.cpp": (
        "namespace ortval::pdf {\n"
        "void draw_table_row() {}\n"
        "void page() { draw_table_row(); }\n"
        "}\n"),
    "ortval-plan/src/fenster/basis/basis.cpp": (
        "namespace ortval::basis {\n"
        "struct App : plattform::App {\n"
        "  void after_render() override { helper_of_override(); }\n"
        "};\n"
        "void helper_of_override() {}\n"
        "}\n"),
    "ortval-plan/src/programm/main.cpp": (
        "namespace z = ortval::zeilen;\n"
        "int main() {\n"
        "  ortval::teil::show_drawn_row(3);\n"
        "  ortval::pdf::page();\n"
        "}\n"),
    # The study's own function of the same name does not make the planner's reached.
    "ortval-study/src/ui/tabelle.cpp": (
        "namespace ortval::study {\n"
        "void draw_table_row() {}\n"
        "void lonely_study() { draw_table_row(); }\n"
        "}\n"),
    "ortval-study/src/main.cpp": "int main() { ortval::pdf::page(); }\n",
    # A test that calls a function does not make it reached.
    "ortval-plan/tests/teil_test.cpp": "void t() { ortval::teil::lonely_actions(1); }\n",
}

UNREACHED = {
    ("ortval-plan/src/fenster/teil/teil.cpp", "lonely_actions"),
    ("ortval-plan/src/fenster/teil/teil.cpp", "kit_heading"),
    ("ortval-plan/src/fenster/teil/teil.cpp", "unused_member"),
    ("ortval-plan/src/fenster/zeilen/zeilen.cpp", "draw_table_row"),
    ("ortval-study/src/ui/tabelle.cpp", "draw_table_row"),
    ("ortval-study/src/ui/tabelle.cpp", "lonely_study"),
}


def run(root, listed=None, *extra):
    args = [sys.executable, CHECK, "--root", root, *extra]
    if listed is not None:
        path = os.path.join(root, "liste.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(listed)
        args += ["--list", path]
    return subprocess.run(args, capture_output=True, text=True)


def listing(keys, reason="noch ohne Aufrufer"):
    return "".join(f"{path} {name}: {reason}\n" for path, name in sorted(keys))


class ReachCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        for path, text in TREE.items():
            full = os.path.join(self.tmp.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def tearDown(self):
        self.tmp.cleanup()

    def test_exactly_the_unreached_functions_are_found(self):
        r = run(self.tmp.name, None, "--print")
        self.assertEqual(r.returncode, 1, r.stderr)
        found = {tuple(line.split(" ", 1)) for line in r.stdout.splitlines()}
        # The qualified call reaches the pdf row only; a member call reaches the member; the override and
        # what it calls, and the table's entry at file scope, count as reached.
        self.assertEqual(found, UNREACHED)
        self.assertIn("lonely_actions wird von keinem main erreicht", r.stderr)

    def test_listed_functions_pass_and_the_list_only_shrinks(self):
        self.assertEqual(run(self.tmp.name, listing(UNREACHED)).returncode, 0)
        drawn = ("ortval-plan/src/fenster/teil/teil.cpp", "show_drawn_row")
        r = run(self.tmp.name, listing(UNREACHED | {drawn}))
        self.assertEqual(r.returncode, 1)
        self.assertIn("show_drawn_row ist erreicht oder fehlt", r.stderr)

    def test_a_line_without_its_reason_is_refused(self):
        r = run(self.tmp.name, listing(UNREACHED) + "ortval-plan/src/x.cpp f\n")
        self.assertEqual(r.returncode, 1)
        self.assertIn("erwartet", r.stderr)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The unity grouping on small programs: which sources may share a unity source and which must not."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

GROUPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "unity-groups")

HEAD = "#include <gtest/gtest.h>\n\n"


def run(programs, batch=8):
    """programs: {target: [(file name, text), ...]}; returns {target: [[file names of one unity source in
    its order], ...]} and {target: [the lines after each file, one list per unity source]}."""
    with tempfile.TemporaryDirectory() as root:
        lines = []
        for target, files in programs.items():
            folder = os.path.join(root, target.split("/")[0])
            os.makedirs(folder, exist_ok=True)
            paths = []
            for name, text in files:
                path = os.path.join(folder, name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                if name.endswith(".cpp"):  # others are headers beside the sources
                    paths.append(path)
            lines.append(f"{target.split('/')[-1]}\t{folder}\t{'|'.join(paths)}\n")
        manifest, output = os.path.join(root, "programs.txt"), os.path.join(root, "groups.cmake")
        with open(manifest, "w", encoding="utf-8") as f:
            f.write("".join(lines))
        unity = os.path.join(root, "build", "unity")
        command = [sys.executable, GROUPS, "--batch", str(batch), "--root", root, "--unity", unity, manifest, output]
        subprocess.run(command, check=True)
        with open(output, encoding="utf-8") as f:
            text = f.read()
        groups, after = {}, {}
        for target, path in re.findall(r'target_sources\((\S+) PRIVATE "([^"]*)"\)', text):
            with open(path, encoding="utf-8") as f:
                code = f.read()
            # Included relative to the source folder, which is on the include path.
            names = re.findall(r'#include "([^"]*)"', code)
            relative = all(os.path.exists(os.path.join(root, n)) and not os.path.isabs(n) for n in names)
            assert relative, code
            groups.setdefault(target, []).append([os.path.basename(n) for n in names])
            after.setdefault(target, []).append([l for l in code.splitlines() if l.startswith("#undef")])
    return groups, after


def together(first, second, batch=8):
    headers = [
        ("rows.hpp", "// The rows of a table, where it is included.\n1, 2,\n"),
        ("gl.hpp", "#ifndef GL_HPP\n#define GL_HPP\n#define GL_GLEXT_PROTOTYPES 1\n#include <GL/gl.h>\n#endif\n"),
        ("gpu.hpp", '#pragma once\n#include "gl.hpp"\n'),
        ("row.hpp", "#ifndef ROW_HPP\n#define ROW_HPP\n#include <vector>\nstruct Row {};\n#endif\n"),
    ]
    groups, _ = run({"p": [("a.cpp", HEAD + first), ("b.cpp", HEAD + second)] + headers}, batch)
    return groups.get("p") == [["a.cpp", "b.cpp"]]


PLAIN = "namespace {\nint seven() { return 7; }\n}  // namespace\n\nTEST(Plain, Seven) { EXPECT_EQ(seven(), 7); }\n"


class UnityGroups(unittest.TestCase):
    def test_sources_that_would_meet_stay_apart(self):
        cases = [
            (
                "overloads of one name",
                "namespace {\nbool near(double a, double b) { return a - b < 1e-9; }\n}  // namespace\n",
                "namespace {\nbool near(float a, float b) { return a - b < 1e-4f; }\n}  // namespace\n",
            ),
            (
                "a function the other calls from elsewhere",
                "namespace {\nbool near(float a, float b) { return a == b; }\n}  // namespace\n",
                "TEST(Near, Header) { EXPECT_TRUE(ortval::testing::near(1.0, 1.0)); }\n",
            ),
            (
                "a function template",
                "namespace {\ntemplate <typename T>\nT twice(T v) {\n  return v + v;\n}\n}  // namespace\n",
                "namespace {\nint twice(int v) { return 2 * v; }\n}  // namespace\n",
            ),
            (
                "two output operators",
                "namespace {\nstd::ostream& operator<<(std::ostream& os, const A& a) { return os; }\n}  // namespace\n",
                "namespace {\nstd::ostream& operator<<(std::ostream& os, const B& b) { return os; }\n}  // namespace\n",
            ),
            (
                "a type of the same name",
                "namespace {\nstruct Frames {\n  int n;\n};\n}  // namespace\n",
                "namespace {\nusing Frames = std::vector<int>;\n}  // namespace\n",
            ),
            (
                "a table of the same name",
                "namespace {\nconst auto rows = std::vector<int>{1, 2};\n}  // namespace\n",
                "namespace {\nconst std::array<Row, 2> rows{{{1}, {2}}};\n}  // namespace\n",
            ),
            (
                "a type in a named namespace hiding the other's",
                "namespace ortval::plan {\nnamespace {\nstruct Row {};\n}  // namespace\n}  // namespace ortval::plan\n",
                "namespace ortval::plan {\nTEST(B, C) { Row r; }\n}  // namespace ortval::plan\n",
            ),
            (
                "a using-declaration in a named namespace",
                "namespace ortval::bezug {\nnamespace {\nusing geometriekern::Point3;\n}  // namespace\n}  // namespace ortval::bezug\n",
                "namespace ortval::bezug {\nPoint3 top(const House& h) { return {}; }\n}  // namespace ortval::bezug\n",
            ),
            (
                "an enumerator and a variable",
                "namespace {\nenum Kind { wall, slab };\n}  // namespace\n",
                "namespace {\nconstexpr int slab = 3;\n}  // namespace\n",
            ),
            (
                "using-directives that do not nest",
                "using namespace ortval;\n" + PLAIN,
                "using namespace ortval::plan;\nTEST(B, C) { EXPECT_TRUE(true); }\n",
            ),
            (
                "namespace aliases naming different namespaces",
                "namespace fs = std::filesystem;\n",
                "namespace fs = boost::filesystem;\n",
            ),
            (
                "a macro undefined that the file did not define",
                "#include <X11/Xlib.h>\n#undef None\n",
                "TEST(B, C) { EXPECT_EQ(None, 0L); }\n",
            ),
            (
                "a variable defined under its qualified name",
                "const int ortval::plan::limit = 3;\n",
                "TEST(B, C) { EXPECT_EQ(ortval::plan::limit, 3); }\n",
            ),
            ("a pragma", "#pragma GCC optimize(\"O3\")\n" + PLAIN, "TEST(B, C) {}\n"),
            ("a header without include guard", 'const int table[] = {\n#include "rows.hpp"\n};\n', "TEST(B, C) {}\n"),
            ("a header that configures an include", '#include "gpu.hpp"\n', "TEST(B, C) {}\n"),
            (
                "a declaration the extraction cannot read",
                "namespace {\nvoid (*hook)(int) = nullptr;\n}  // namespace\n",
                "TEST(B, C) { hook = nullptr; }\n",
            ),
        ]
        for name, first, second in cases:
            with self.subTest(name):
                self.assertFalse(together(first, second))

    def test_sources_without_shared_names_share_one(self):
        cases = [
            ("plain tests", PLAIN, "namespace {\nint eight() { return 8; }\n}  // namespace\n\nTEST(B, Eight) {}\n"),
            ("a file-scope type the other names from a header", "namespace {\nstruct Row {};\n}  // namespace\n", "TEST(B, C) { ortval::Row r; }\n"),
            ("a local variable of a type's name elsewhere", "namespace {\nstruct Row {};\n}  // namespace\n", "TEST(B, C) { int Row = 1; }\n"),
            ("a guarded header", '#include "row.hpp"\n', '#include "row.hpp"\nTEST(B, C) {}\n'),
            (
                "the same using-declaration in a named namespace",
                "namespace ortval {\nnamespace {\nusing fixtures::Painter;\n}  // namespace\n}  // namespace ortval\n",
                "namespace ortval {\nnamespace {\nusing fixtures::Painter;\n}  // namespace\nTEST(B, C) { Painter p; }\n}  // namespace ortval\n",
            ),
            ("the same alias", "namespace fs = std::filesystem;\n" + PLAIN, "namespace fs = std::filesystem;\nTEST(B, C) { fs::path p; }\n"),
            ("the first file's directives in the second", PLAIN, "using namespace ortval;\nTEST(B, C) {}\n"),
            (
                "names only inside literals and comments",
                'namespace {\nconst char* text = R"(\n# near\nnamespace {\n)";\n}  // namespace\n',
                "// near() is the header's\nTEST(B, C) { EXPECT_EQ(\"text\", std::string(\"text\")); }\n",
            ),
            (
                "members defined outside their classes",
                "namespace ortval {\nWall::Wall() {}\nWall::~Wall() {}\nint Wall::size() const { return 1; }\n"
                "bool Wall::operator==(const Wall&) const = default;\n}  // namespace ortval\n",
                "namespace ortval {\nint Slab::size() const { return 2; }\nbool Slab::operator==(const Slab&) const { return true; }\n"
                "}  // namespace ortval\nTEST(B, C) { ortval::Wall w; EXPECT_EQ(w.size(), 1); }\n",
            ),
            (
                "a macro defined after the includes",
                "#define WALL_JSON \"{}\"\nTEST(A, B) { EXPECT_EQ(WALL_JSON, std::string(\"{}\")); }\n",
                "TEST(B, C) {}\n",
            ),
        ]
        for name, first, second in cases:
            with self.subTest(name):
                self.assertTrue(together(first, second))

    def test_a_file_with_more_using_directives_comes_later(self):
        # The first file's directive would reach into the second: the second goes first.
        first = HEAD + "using namespace ortval;\n" + PLAIN
        second = HEAD + "TEST(B, C) {}\n"
        groups, _ = run({"p": [("a.cpp", first), ("b.cpp", second), ("c.cpp", HEAD)]})
        self.assertEqual(groups["p"], [["b.cpp", "c.cpp", "a.cpp"]])

    def test_macros_are_undefined_and_configuring_ones_stay_alone(self):
        groups, after = run({"p": [("a.cpp", HEAD + "#define WALL_JSON \"{}\"\n"), ("b.cpp", HEAD)]})
        self.assertEqual(groups["p"], [["a.cpp", "b.cpp"]])
        self.assertEqual(after["p"], [["#undef WALL_JSON"]])
        groups, _ = run({"p": [("a.cpp", "#define GL_GLEXT_PROTOTYPES\n" + HEAD), ("b.cpp", HEAD), ("c.cpp", HEAD)]})
        self.assertEqual(groups["p"], [["b.cpp", "c.cpp"]])

    def test_batch_size_and_shared_sources(self):
        files = [(f"s{i}.cpp", HEAD + f"TEST(S, T{i}) {{}}\n") for i in range(5)]
        groups, _ = run({"p": files}, batch=2)
        self.assertEqual(groups["p"], [["s0.cpp", "s1.cpp"], ["s2.cpp", "s3.cpp"]])
        # A source two programs of one folder compile has one group property for both: it stays out.
        groups, _ = run({"d/p": files[:3], "d/q": files[2:4]})
        self.assertEqual(groups, {"p": [["s0.cpp", "s1.cpp"]]})


if __name__ == "__main__":
    unittest.main()

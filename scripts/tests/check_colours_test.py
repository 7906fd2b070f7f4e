#!/usr/bin/env python3
"""The colour check on a small fixture tree: the kit may name colours, a window part may not."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-colours")
WINDOW = "ortval-plan/src/fenster/"

CLEAN = {
    # The kit's look names the colours.
    WINDOW + "bausatz/look/look.hpp": "inline constexpr Rgb teal{0, 120, 140};\n",
    WINDOW + "bausatz/look/look.cpp": "static_assert(col32(teal) == IM_COL32(0, 120, 140, 255));\n",
    # A part takes names, computes colours from data and may mention numbers in comments and strings.
    WINDOW + "teil/teil.cpp": (
        "// Drawn like IM_COL32(0, 120, 140, 255).\n"
        "const ImU32 ink = studio::col32(studio::teal, 128);\n"
        "ImU32 stored(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }\n"
        "const ImVec4 clip(0, 0, 640, 480);\n"
        "const char* hint = \"rgb(1, 2, 3)\";\n"
        "const std::uint32_t seed = ImHashStr(key, 0, 0x5c4011u);\n"),
    # Literals outside the window layer are not this check's business.
    "ortval-plan/src/zustand/app/farbe.cpp": "const ImU32 c = IM_COL32(1, 2, 3, 255);\n",
}

# Each colour literal form a part might write, one per line.
LITERALS = [
    "const ImU32 a = IM_COL32(0, 120, 140, 255);",
    "const ImU32 b = IM_COL32(0x00, 0x78, 0x8C, alpha);",
    "const ImVec4 c = ImVec4(0, 120 / 255.f, 140 / 255.f, 1);",
    "const ImVec4 d(0.97f, 0.98f, 0.99f, 1);",
    "const ImU32 e = rgb(16, 27, 44);",
    "constexpr studio::Rgb f{80, 101, 123};",
    "constexpr Ink g{1, 2, 3}, h{4, 5, 6};",
    "const auto i = studio::Rgb{174, 54, 34};",
    "  studio::Rgb colour{80, 101, 123};",
    "inline constexpr std::uint32_t ink_colour = 0x112033;",
    "dl->AddText(at, IM_COL32_WHITE, text);",
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stderr


class ColourCheck(unittest.TestCase):
    def test_kit_names_and_runtime_colours_pass(self):
        self.assertEqual(run(CLEAN), (0, ""))

    def test_each_literal_form_in_a_part_is_refused_where_it_stands(self):
        code, err = run({**CLEAN, WINDOW + "teil/farben.cpp": "\n".join(LITERALS) + "\n"})
        self.assertEqual(code, 1)
        lines = sorted(int(l.split(":")[1]) for l in err.splitlines())
        self.assertEqual(lines, [1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 10, 11], err)
        self.assertTrue(all(l.startswith(WINDOW + "teil/farben.cpp:") for l in err.splitlines()), err)


if __name__ == "__main__":
    unittest.main()

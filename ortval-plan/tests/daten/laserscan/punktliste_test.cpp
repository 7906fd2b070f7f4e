// The control-point pair list: what a list may hold, how each fault is reported, and the written form.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"

namespace {
using namespace ortval::laserscan;
using duzurazoruz::passung::Role;

const std::string header = "Name;Art;X_B_m;Y_B_m;Z_B_m;X_A_m;Y_A_m;Z_A_m\n";
// Gives n valid rows after the header, so the last one is line n + 1.
std::string rows(int n) {
  std::string s = header;
  for (int i = 0; i < n; ++i) s += "P" + std::to_string(i) + ";p;1;2;3;4;5;6\n";
  return s;
}

TEST(ControlPointList, ReadsAndRefuses) {
  const std::string row3 = "Zeile 3 · Name, Pass oder Kontrolle und sechs Zahlen in Metern angeben.";
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: read
  };
  const Case cases[] = {
      {"bom_crlf",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "Name;Art;X_B_m;Y_B_m;Z_B_m;X_A_m;Y_A_m;Z_A_m\r\nA;P;1;2;3;4;5;6\r\n",
       ""},
      {"blank_lines", "\n \n" + header + "\nA;Kontrolle;1,5;2;3;4;5;6\n\nB;k;1;2;3;4;5;6\n", ""},
      {"bad_row_after_blank", header + "A;p;1;2;3;4;5;6\n\nB;p;1;2;3;4;5\n", row3},
      {"header_trailing_semicolon",
       "Name;Art;X_B_m;Y_B_m;Z_B_m;X_A_m;Y_A_m;Z_A_m;\nA;p;1;2;3;4;5;6\n",
       "Die erste Zeile muss den Spalten der CSV-Vorlage entsprechen."},
      {"header_other_order",
       "Art;Name;X_B_m;Y_B_m;Z_B_m;X_A_m;Y_A_m;Z_A_m\n",
       "Die erste Zeile muss den Spalten der CSV-Vorlage entsprechen."},
      {"nothing", "  \n", "Die erste Zeile muss den Spalten der CSV-Vorlage entsprechen."},
      {"header_only", header, "Die Punktliste ist leer."},
      {"role_leading_space", header + "A;p;1;2;3;4;5;6\nB; p;1;2;3;4;5;6\n", row3},
      {"role_full_word", header + "A;p;1;2;3;4;5;6\nB;Passpunkt;1;2;3;4;5;6\n", row3},
      {"role_capital", header + "A;PASS;1;2;3;4;5;6\nB;Kontrolle;1;2;3;4;5;6\n", ""},
      {"thousands_and_comma", header + "A;p;1;2;3;4;5;6\nB;p;1.000,5;2;3;4;5;6\n", row3},
      {"name_equals", header + "A;p;1;2;3;4;5;6\n=B;p;1;2;3;4;5;6\n", row3},
      {"seven_cells", header + "A;p;1;2;3;4;5;6\nB;p;1;2;3;4;5\n", row3},
      {"nine_cells", header + "A;p;1;2;3;4;5;6\nB;p;1;2;3;4;5;6;7\n", row3},
      {"out_of_range", header + "A;p;1;2;3;4;5;6\nB;p;1;2;3;4;5;1e9\n", row3},
      {"not_a_number", header + "A;p;1;2;3;4;5;6\nB;p;nan;2;3;4;5;6\n", row3},
      {"hexadecimal", header + "A;p;1;2;3;4;5;6\nB;p;0x10;2;3;4;5;6\n", row3},
      {"number_leading_space", header + "A;p;1;2;3;4;5;6\nB;p; 1;2;3;4;5;6\n", row3},
      {"number_underflows_to_zero", header + "A;p;1e-400;2;3;4;5;6\n", ""},
      {"rows_256", rows(256), ""},
      {"rows_257", rows(257), "Zeile 258 · Name, Pass oder Kontrolle und sechs Zahlen in Metern angeben."},
      {"too_large", header + std::string(262'144, ' '), "Die Punktliste ist größer als 256 KiB."},
  };
  for (const Case& c : cases) {
    auto r = read_control_point_pairs_csv(c.text);
    EXPECT_EQ(r ? std::string() : r.error().text, c.error) << c.name;
  }
  auto marks = read_control_point_pairs_csv(header + "A;Kontrolle;1,5;-2;3e-3;4;5;6\n").value();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].id, "A");
  EXPECT_EQ(marks[0].role, Role::check);
  // The columns marked B, which come first, fill the source and those marked A the target.
  // Swapping them would reverse the direction of the fit.
  EXPECT_EQ(marks[0].source, (std::array<double, 3>{1.5, -2, 0.003}));
  EXPECT_EQ(marks[0].target, (std::array<double, 3>{4, 5, 6}));
}

TEST(ControlPointList, WrittenListReadsBack) {
  // The second target uses large whole numbers, which ten decimals reproduce exactly, so it can be
  // compared without tolerance below.
  std::vector<duzurazoruz::passung::Mark> marks = {{"P1", Role::anchor, {1.25, -2, 3}, {0.1, 0.2, 0.3}},
                                                   {"K 1 · Süd", Role::check, {0, 0, 0}, {1e7, -1e7, 0}}};
  std::string out;
  write_mark_list_csv(out, marks);
  // The written header ends in \r\n and is one byte longer than `header`. Searching from
  // header.size() therefore starts on its \n, skips that line end and finds the end of the first
  // row.
  EXPECT_EQ(out.substr(0, out.find("\r\n", header.size())),
            "Name;Art;X_B_m;Y_B_m;Z_B_m;X_A_m;Y_A_m;Z_A_m\r\n"
            "P1;Pass;1.2500000000;-2.0000000000;3.0000000000;0.1000000000;0.2000000000;0.3000000000");
  auto back = read_control_point_pairs_csv(out).value();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].id, "K 1 · Süd");
  EXPECT_EQ(back[1].role, Role::check);
  EXPECT_EQ(back[1].target, marks[1].target);
}

TEST(PointNames, Rule) {
  // Spreadsheets may read a cell that begins with =, +, - or @ as a formula, and a semicolon or
  // quote would disturb the columns. The escapes cover direction marks and control characters that
  // don't show on screen. The last literal is split because a hex escape takes in all hex digits
  // that follow, and b is one.
  for (const char* bad : {"",
                          " M",
                          "M ",
                          "-1",
                          "+1",
                          "=A",
                          "@a",
                          "a;b",
                          "a\"b",
                          "a\tb",
                          "a\u202Eb",
                          "a\u2066b",
                          "a\u0085b",
                          "a\x7f"
                          "b"})
    EXPECT_FALSE(is_valid_point_name(bad)) << bad;
  // Spaces and characters beyond ASCII are fine inside a name; only its edges must not be blank.
  EXPECT_TRUE(is_valid_point_name("Passpunkt 7 · Süd"));
  // 96 characters is the longest accepted name.
  EXPECT_TRUE(is_valid_point_name(std::string(96, 'x')));
  EXPECT_FALSE(is_valid_point_name(std::string(97, 'x')));
}

}  // namespace

// The transition point list: written and read back bit for bit, the reader's limits and refusals, and the
// file opener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/uebergaenge/liste/liste.hpp"

namespace {
using namespace ortval::uebergaenge;

// The reader also takes plain LF. The CRLF here matters for the writer, whose output must begin
// with exactly these bytes.
const std::string kHead = "Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z\r\n";

// Folds success and failure into one string, so a table row can state its outcome as text: empty
// means the list was read, anything else is the exact refusal message.
std::string text_of(const grundlage::Result<Atlas>& r) {
  return r ? std::string() : r.error().text;
}

TEST(TransitionPointList, WrittenListReadsBackEqual) {
  Atlas draft = example_transition_atlas();
  // Coordinates that expose lost digits: 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer
  // that rounds to 0.3 would break the equality with the draft further down. The second value is
  // tiny and negative, the third has a large whole part with an exact fraction.
  draft.nodes[2].ties[0].point = {0.1 + 0.2, -1e-7, 12345678.125};
  draft.bindings[3] = std::string("Messprotokoll 7");
  auto text = write_transition_point_list(draft);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with(kHead));
  // The leading line break pins the text to the start of a row, so a match in the middle of
  // another row does not count.
  EXPECT_NE(text->find("\r\nFassade · Bildserie;Beispiel;rel;F01;Passpunkt;"), std::string::npos);
  EXPECT_NE(text->find("Keller;Messprotokoll 7;m;K07;Passpunkt;0.52;3.64;-1.18\r\n"), std::string::npos);
  auto back = parse_transition_point_list(*text);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, draft);

  Atlas with_scan = draft;
  // A binding is either a note or a scan. The same draft was written while binding 3 held a note,
  // so the refusal comes from the scan alone.
  with_scan.bindings[3] = Scan{std::string(64, 'a'), ortval::laserscan::Unit::metre};
  EXPECT_FALSE(write_transition_point_list(with_scan));
  Atlas empty_area = draft;
  // Each row carries one tie and repeats its area's name, so an area without ties would have no
  // row and would be lost on reading back. The writer refuses it instead.
  empty_area.nodes[3].ties.clear();
  EXPECT_FALSE(write_transition_point_list(empty_area));
}

TEST(TransitionPointList, ReaderAcceptsAndRefuses) {
  const std::string line2 = "Projektachsen;Projekt;m;T01;Passpunkt;0;0;0\n";
  const std::string line3 = "Keller;Band;m;T01;Passpunkt;1;1;1\n";
  const std::string lines = "\n" + line2 + line3;  // file lines 2 (blank), 3 and 4
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // empty: read
  };
  const Case cases[] = {
      {"lf_only", "Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z\n" + lines, ""},
      {"boms_and_spaces",
       "\xEF\xBB\xBF\xEF\xBB\xBF  Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z \r\n" + lines,
       ""},
      {"no_break_spaces_around_header_and_cells",
       "\xC2\xA0"
       "Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z\xE2\x80\x83\n\n" +
           line2 + "Keller\xC2\xA0;Band;m;T01;Passpunkt;1;1;1\n",
       ""},
      {"header_case",
       "bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z\n" + lines,
       "Erwartete Kopfzeile   Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z"},
      {"empty", "", "Erwartete Kopfzeile   Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z"},
      {"nine_cells",
       kHead + lines + "\n\nKeller;Band;m;T02;Passpunkt;2;1;1;9\n",
       "Zeile 7 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen."},
      {"unit_changes",
       kHead + lines + "Keller;Band;rel;T02;Passpunkt;2;1;1\n",
       "Zeile 5 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen."},
      {"binding_changes",
       kHead + lines + "Keller;Band 2;m;T02;Passpunkt;2;1;1\n",
       "Zeile 5 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen."},
      {"unknown_role",
       kHead + lines + "Keller;Band;m;T02;Pass;2;1;1\n",
       "Zeile 5 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen."},
      {"unknown_unit",
       kHead + lines + "Keller;Band;cm;T02;Passpunkt;2;1;1\n",
       "Zeile 5 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen."},
      {"thousands_point_and_comma",
       kHead + lines + "Keller;Band;m;T02;Passpunkt;1.002,5;1;1\n",
       "Zeile 5 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen."},
      {"not_a_number",
       kHead + lines + "Keller;Band;m;T02;Passpunkt;nan;1;1\n",
       "Zeile 5 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen."},
      {"only_project_axes",
       kHead + line2,
       "Erst die Projektachsen, danach mindestens einen Aufnahmebereich angeben."},
      {"first_area_not_project", kHead + line3 + line2, "Bereiche und Belege stimmen nicht überein."},
      {"empty_binding_is_an_empty_note",
       kHead + line2 + "Keller;;m;T01;Passpunkt;1;1;1\n",
       "Keller · Die Herkunft der Punkte ist nicht eindeutig."},
      {"draft_rules_apply",
       kHead + lines + "Keller;Band;m;T02;Passpunkt;1;1;1.0005\n",
       "Keller · T02 belegt einen bereits verwendeten Ort."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_of(parse_transition_point_list(c.text)), c.message) << c.name;
  }
  // Cells are split at semicolons, which leaves the comma free as a decimal sign: 1,5 and 1.5 must
  // give the same atlas. Mixing both signs in one number is refused in the table above.
  auto comma = parse_transition_point_list(kHead + line2 + "Keller;Band;m;K1;Kontrolle;1,5;-2,25;3\n");
  auto point = parse_transition_point_list(kHead + line2 + "Keller;Band;m;K1;Kontrolle;1.5;-2.25;3\n");
  ASSERT_TRUE(comma);
  ASSERT_TRUE(point);
  EXPECT_EQ(*comma, *point);
  EXPECT_EQ(comma->nodes[1].ties[0].role, TieRole::check);
  EXPECT_EQ(comma->bindings[1], Binding{std::string("Band")});
}

TEST(TransitionPointList, SizeAndLineLimits) {
  // Padding with blank lines: they count as lines but carry nothing.
  const std::string body =
      kHead + "Projektachsen;Projekt;m;T01;Passpunkt;0;0;0\r\nKeller;Band;m;T01;Passpunkt;1;1;1\r\n";
  // Pads with spaces to exactly the limit, which must still be read; one byte more is refused
  // because of the size, since a trailing blank line carries no data.
  std::string exact = body + std::string(kPointListMaxBytes - body.size(), ' ');
  ASSERT_EQ(exact.size(), kPointListMaxBytes);
  EXPECT_EQ(text_of(parse_transition_point_list(exact)), "");
  EXPECT_EQ(text_of(parse_transition_point_list(exact + " ")), "Die Punktliste ist größer als 2 MiB.");

  std::string many = body;  // data lines 0 and 1 used
  for (int i = 2; i < 5001; ++i) many += "\n";
  EXPECT_EQ(text_of(parse_transition_point_list(many + "Keller;Band;m;T02;Passpunkt;2;1;1\n")),
            "Zeile 5003 · Name, Beleg, Einheit, Marke, Rolle und Koordinaten prüfen.");
  EXPECT_EQ(text_of(parse_transition_point_list(many.substr(0, many.size() - 1) +
                                                "Keller;Band;m;T02;Passpunkt;2;1;1\n")),
            "");
}

TEST(TransitionPointList, FileReading) {
  const auto dir = ortval::test_files::make_temp_folder("punktliste");
  const auto write = [&](const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens the returned path. Binary mode keeps the line ends as given.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  const std::string good =
      kHead + "Projektachsen;Projekt;m;T01;Passpunkt;0;0;0\r\nKeller;Band;m;T01;Passpunkt;1;1;1\r\n";
  auto read = read_transition_point_list_file(write("gut.csv", good));
  ASSERT_TRUE(read) << read.error().text;
  EXPECT_EQ(read->nodes.size(), 2u);
  // The byte E4 followed by a semicolon is an incomplete UTF-8 sequence. The rest of the list is
  // valid, so the encoding alone causes the refusal.
  EXPECT_EQ(text_of(read_transition_point_list_file(
                write("latin1.csv", good + "Hof;\xE4;m;T01;Passpunkt;2;2;2\r\n"))),
            "Lokales Mediendepot · stream did not contain valid UTF-8");
  EXPECT_EQ(text_of(read_transition_point_list_file(
                write("gross.csv", good + std::string(kPointListMaxBytes, ' ')))),
            "Die Punktliste ist größer als 2 MiB.");
  EXPECT_FALSE(read_transition_point_list_file(dir.string()));  // a folder is no list
  // The link leads to the list that was read successfully above, so the refusal is about the link
  // and not about the content.
  std::filesystem::create_symlink(dir / "gut.csv", dir / "link.csv");
  EXPECT_FALSE(read_transition_point_list_file((dir / "link.csv").string()));
  std::filesystem::remove_all(dir);
}

}  // namespace

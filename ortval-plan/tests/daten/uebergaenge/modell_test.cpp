// The transitions draft: the whole check in its order, the edits on a copy, the example and the texts shown.
#include <gtest/gtest.h>

#include <string>

#include "Duzurazoruz/src/uebergang/network.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"

namespace {
using namespace ortval::uebergaenge;

// An empty string stands for success, so an expected "" in the tests below means the check passed.
std::string text_of(const grundlage::Result<void>& r) {
  return r ? std::string() : r.error().text;
}

// Shows which message wins when several rules are broken: first the match of areas and bindings,
// then the area rules, then the origin rules.
TEST(TransitionDraft, SourcesCheckRunsItsStepsInOrder) {
  EXPECT_EQ(text_of(check_transition_sources({})), "");
  // A lone project binding without its area already fails the first step, while the wholly empty
  // atlas above passes.
  EXPECT_EQ(text_of(check_transition_sources(Atlas{{}, {Binding{Project{}}}})),
            "Bereiche und Belege stimmen nicht überein.");
  EXPECT_EQ(text_of(check_transition_sources(new_transition_atlas())), "");
  struct Case {
    const char* name;
    void (*edit)(Atlas&);
    std::string message;
  };
  // Notes are refused as a whole word, not by prefix: "Projekte" passes, although "Projekt" is
  // refused by the binding rules. A leading equals sign or a semicolon is refused too. Two areas
  // may share a note, whereas a scan used twice is an error.
  const Case cases[] = {
      {"note_projekte_passes", [](Atlas& a) { a.bindings[1] = std::string("Projekte"); }, ""},
      {"note_beispiel",
       [](Atlas& a) { a.bindings[1] = std::string("Beispiel"); },
       "Keller · Die Herkunft der Punkte ist nicht eindeutig."},
      {"note_formula",
       [](Atlas& a) { a.bindings[1] = std::string("=A1"); },
       "Keller · Die Herkunft der Punkte ist nicht eindeutig."},
      {"note_semicolon",
       [](Atlas& a) { a.bindings[1] = std::string("Band;1"); },
       "Keller · Die Herkunft der Punkte ist nicht eindeutig."},
      {"same_note_twice", [](Atlas& a) { a.bindings[2] = a.bindings[1]; }, ""},
      // The area rules come before the origin rules.
      {"label_twice_and_second_project",
       [](Atlas& a) {
         // "keller" collides with "Keller", so labels are compared without regard to case. The
         // second project set alongside would break an origin rule, yet the area message is the
         // one returned.
         a.nodes[2].label = "keller";
         a.bindings[2] = Project{};
       },
       "Eindeutige Bereichsnamen und höchstens 128 Punkte je Bereich verwenden."},
      {"relative_reference",
       [](Atlas& a) { a.nodes[0].relative = true; },
       "Ein metrischer Projektbezug und höchstens 47 weitere Bereiche mit insgesamt 4.096 Punkten sind "
       "möglich."},
  };
  // Valid as it stands and without ties, so each case fails only through its own edit.
  const Atlas base{
      {Station{"Projektachsen", false, {}}, Station{"Keller", false, {}}, Station{"Hof", false, {}}},
      {Binding{Project{}}, Binding{std::string("Maßband")}, Binding{Example{}}}};
  for (const Case& c : cases) {
    Atlas a = base;
    c.edit(a);
    EXPECT_EQ(text_of(check_transition_sources(a)), c.message) << c.name;
  }
}

TEST(TransitionDraft, EditsReplaceTheDraftOnlyWhenTheCopyPasses) {
  // A new draft holds just the project reference at index 0, which is why the first added area
  // gets index 1.
  Atlas draft = new_transition_atlas();
  auto added = add_transition_area(draft, "Keller", std::string("Maßband"), false);
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, 1u);
  // Taken before the refused edit, to prove that a failed add leaves neither an area nor a binding
  // behind.
  const Atlas before = draft;
  auto second_project = add_transition_area(draft, "Hof", Project{}, false);
  ASSERT_FALSE(second_project);
  EXPECT_EQ(second_project.error().text, "Hof · Die Herkunft der Punkte ist nicht eindeutig.");
  EXPECT_EQ(draft, before);

  // The third member is the optional point number, empty here as a hand-measured area requires;
  // the last holds the coordinates.
  const Tie t01{"T01", TieRole::anchor, std::nullopt, {1, 2, 3}};
  ASSERT_TRUE(set_transition_mark(draft, 1, false, 99, t01));  // appending ignores the index
  // With `true` the mark at the index is replaced, so the index must exist. The area has one mark,
  // at 0, and 1 is already past the end.
  EXPECT_EQ(text_of(set_transition_mark(draft, 1, true, 1, t01)), "Punkt fehlt.");
  EXPECT_EQ(text_of(set_transition_mark(draft, 9, false, 0, t01)), "Bereich fehlt.");
  Tie numbered = t01;
  numbered.at = 4;  // a hand-measured area carries no point numbers
  // The index is valid and the edit itself possible; the refusal comes from the check of the
  // edited copy.
  EXPECT_EQ(text_of(set_transition_mark(draft, 1, true, 0, numbered)),
            "Keller · Die Herkunft der Punkte ist nicht eindeutig.");
  Tie moved = t01;
  moved.point = {5, 5, 5};
  ASSERT_TRUE(set_transition_mark(draft, 1, true, 0, moved));
  // Still one mark: the edit replaced it and did not append a second.
  ASSERT_EQ(draft.nodes[1].ties.size(), 1u);
  EXPECT_EQ(draft.nodes[1].ties[0], moved);

  ASSERT_TRUE(add_transition_area(draft, "Hof", Example{}, false));
  ASSERT_TRUE(add_transition_area(draft, "Dach", std::string("Tachymeter"), false));
  const Atlas four = draft;
  // Index 0 is the project reference, which must stay, and 4 is one past the last of four areas.
  // Both give the same message and leave the draft as it was.
  for (std::size_t bad : {0u, 4u}) {
    EXPECT_EQ(text_of(remove_transition_area(draft, bad)), "Der Projektbezug bleibt erhalten.");
    EXPECT_EQ(draft, four);
  }
  // Area and binding have to go together. Removing Hof at 2 moves Dach from 3 to 2, and its note
  // "Tachymeter" must move with it, or the area would inherit the origin of another.
  ASSERT_TRUE(remove_transition_area(draft, 2));
  ASSERT_EQ(draft.nodes.size(), 3u);
  EXPECT_EQ(draft.nodes[2].label, "Dach");
  EXPECT_EQ(draft.bindings[2], Binding{std::string("Tachymeter")});
}

TEST(TransitionDraft, ExampleAtlasIsCheckedAndComplete) {
  const Atlas example = example_transition_atlas();
  // Guards the fixed indices below, which reach up to 3, and the four flags passed to the network
  // check.
  ASSERT_EQ(example.nodes.size(), 4u);
  EXPECT_EQ(example.bindings[0], Binding{Project{}});
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(example.bindings[i], Binding{Example{}});
  ASSERT_TRUE(check_transition_sources(example));
  // The example has to hold beyond the source check: with all four flags set, its ties must also
  // yield a complete network.
  auto net = duzurazoruz::uebergang::check_transition_network(example.nodes, std::vector<bool>(4, true));
  ASSERT_TRUE(net);
  EXPECT_TRUE(duzurazoruz::uebergang::network_is_complete(*net));
}

TEST(TransitionDraft, TextsShown) {
  // 16 + 48 = 64 characters. The first sixteen differ from one another, so the shortened form
  // shows exactly where it was cut: after twelve, at "0123456789ab".
  const std::string hash = "0123456789abcdef" + std::string(48, 'a');
  struct Case {
    Binding binding;
    std::string text;
  };
  const Case cases[] = {
      {Project{}, "Projektachsen · X rechts · Y oben im Plan · Z Höhe"},
      {std::string("Protokoll 3"), "Manuell · Protokoll 3"},
      {Example{}, "Synthetische Messreihe"},
      {Photo{hash, hash}, "Bildfolge · 0123456789ab …"},
      {Scan{hash, ortval::laserscan::Unit::centimetre}, "Scan in cm · 0123456789ab …"},
      {Scan{hash, ortval::laserscan::Unit::foot}, "Scan in ft · 0123456789ab …"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_binding(c.binding), c.text);

  // Three kinds of number text follow. The decimal-comma forms are for display, with either a
  // fixed number of places or trailing zeros dropped; plain_number keeps every digit needed and
  // uses no exponent; fixed_number keeps the point and a fixed number of places.
  EXPECT_EQ(format_decimal_comma(-1.25, 3), "-1,250");
  EXPECT_EQ(format_short_decimal(1.5), "1,5");
  EXPECT_EQ(format_short_decimal(2), "2");
  // Rounded to nothing, the value also loses its minus sign, while plain_number keeps both digits
  // and sign of the same value.
  EXPECT_EQ(format_short_decimal(-0.0000001), "0");
  EXPECT_EQ(plain_number(2), "2");
  EXPECT_EQ(plain_number(0.5), "0.5");
  EXPECT_EQ(plain_number(-1e-7), "-0.0000001");
  EXPECT_EQ(plain_number(1e20), "100000000000000000000");
  EXPECT_EQ(plain_number(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(fixed_number(-1.23456789, 6), "-1.234568");
  // -0.4 millionths rounds to zero and must not appear as "-0.000000".
  EXPECT_EQ(fixed_number(-0.0000004, 6), "0.000000");
  EXPECT_EQ(fixed_number(-0.0, 9), "0.000000000");
  // Just over half a millionth rounds away from zero, so the sign stays. Together with -0.0000004
  // this shows that the sign is decided after rounding.
  EXPECT_EQ(fixed_number(-0.0000005001, 6), "-0.000001");
}

}  // namespace

// The Boolean link change check: its guard, its refusals in order, and the record it returns.
#include "ortval-plan/src/zustand/journal/ausstattung/link_check.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;
using fixtures::message;

// The body's name is its sketch key, not the key it is stored under. Refusals that name a body
// therefore say "s-1", while the sources of the record say "Wand".
profil::Body body_on(const std::string& sketch) {
  profil::Body b;
  b.name = sketch;
  b.sketch = sketch;
  b.form = {0, geometriekern::Extrude{2.5, {}}};
  return b;
}

// The outline runs from (x, y) through the other three corners, and its fourth line returns to the
// start, which closes it.
profil::Drawing rect(double x, double y, double w, double h) {
  using geometriekern::Line;
  profil::Drawing d{.title = "Profil", .floor = "0"};
  d.shape.outside = {{x, y}, {Line{{x + w, y}}, Line{{x + w, y + h}}, Line{{x, y + h}}, Line{{x, y}}}};
  return d;
}

// The operation keeps its default, a difference; a test that needs another one sets it afterwards.
profil::Link link(const std::string& tool, std::vector<std::string> targets) {
  profil::Link l;
  l.name = "V1";
  l.tool = tool;
  l.targets = std::move(targets);
  return l;
}

// The tool s-2 covers x 1 to 2 and y -0.1 to 0.4, so it crosses the full 0.3 thickness of s-1. s-3
// starts at x 10, well clear of s-1, which ends at x 4.
app::EditorState with_bodies() {
  app::EditorState s;
  projekt::Book m;
  m.sketches["s-1"] = rect(0, 0, 4, 0.3);
  m.sketches["s-2"] = rect(1, -0.1, 1, 0.5);
  m.sketches["s-3"] = rect(10, 0, 1, 1);
  m.solids["Wand"] = body_on("s-1");
  m.solids["ausschnitt"] = body_on("s-2");
  m.solids["fern"] = body_on("s-3");
  app::install_project(s, fixtures::four_walls(1), m, "Plan");
  return s;
}

TEST(LinkCheck, Refusals) {
  app::EditorState s = with_bodies();
  // With V-1 stored, proposing the same link counts as unchanged and proposing nothing counts as a
  // release. V-9 is not stored, so releasing it changes nothing.
  s.document.model.cuts["V-1"] = link("ausschnitt", {"Wand"});
  LinkForms none;
  // The first member holds new sketches, the second new bodies. `taken` reuses the key of a stored
  // body, `spare` brings a body that none of the links tried with it names.
  LinkForms taken{{}, {{"Wand", body_on("s-1")}}};
  LinkForms spare{{}, {{"neu", body_on("s-1")}}};
  struct Row {
    const char* name;
    std::string key;
    std::optional<profil::Link> proposed;
    LinkForms forms;
    std::string text;
  };
  // Several rows break more than one rule, and the text shows which check comes first. The
  // unchanged link wins over the spare body, and the short key "V3" wins over its missing bodies.
  // The refused keys "nu", "ab" and "V3" have two characters, whereas "V-1" passes in the next
  // test.
  const Row rows[] = {
      {"same link, even with forms",
       "V-1",
       link("ausschnitt", {"Wand"}),
       spare,
       "Die Verknüpfung ist unverändert."},
      {"release of nothing", "V-9", std::nullopt, none, "Die Verknüpfung ist unverändert."},
      {"body key taken", "V-1", link("Wand", {"ausschnitt"}), taken, "Kennung des Körpers schon vergeben."},
      {"release with bodies", "V-1", std::nullopt, spare, "Keine Verknüpfung zum Lösen."},
      {"spare form",
       "V-1",
       link("Wand", {"ausschnitt"}),
       spare,
       "Der Entwurf enthält eine nicht benötigte Ausgangsform. Bitte die Auswahl prüfen."},
      {"missing body",
       "V-1",
       link("weg", {"Wand"}),
       none,
       "Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen."},
      {"new body with a short key",
       "V-1",
       link("ausschnitt", {"Wand", "nu"}),
       LinkForms{{}, {{"nu", body_on("s-1")}}},
       "Ungültige Kennung des Profilkörpers."},
      {"new body on a sketch with a short key",
       "V-1",
       link("ausschnitt", {"Wand", "neu"}),
       LinkForms{{{"ab", profil::Drawing{.floor = "0"}}}, {{"neu", body_on("ab")}}},
       "Ungültige Kennung der Konstruktionskurve."},
      {"target of another link",
       "V-3",
       link("fern", {"Wand"}),
       none,
       "s-1 wird schon verwendet. Einem Werkzeug alle seine Ziele zusammen zuordnen."},
      {"short link key", "V3", link("werkzeug", {"frei"}), none, "Ungültige Kennung einer Verschneidung."},
  };
  // Taken after V-1 is planted and compared after each row, so a check that wrote to the document
  // would show up at the row that caused it.
  const projekt::Book before = s.document.model;
  for (const Row& r : rows) {
    EXPECT_EQ(message(check_body_link_change(s, r.key, r.proposed, r.forms)), r.text) << r.name;
    EXPECT_TRUE(grundlage::json::equal(s.document.model, before)) << r.name;
  }
  // A stored body whose sketch is gone.
  s.document.model.solids["kein"] = body_on("fehlt");
  // The body itself is found, so the refusal is about its source profile and not about a missing
  // body.
  EXPECT_EQ(message(check_body_link_change(s, "V-1", link("kein", {"Wand"}), none)),
            "Das Quellprofil fehlt.");
}

TEST(LinkCheck, GuardAndRecord) {
  app::EditorState s = with_bodies();
  auto proposed = link("ausschnitt", {"Wand"});
  auto first = check_body_link_change(s, "V-1", proposed, {});
  ASSERT_TRUE(first) << first.error().text;
  ASSERT_EQ(first->sources.size(), 2u);
  EXPECT_EQ(first->sources[0].name, "Wand");  // upper case sorts first by bytes
  EXPECT_EQ(first->storey, "0");
  EXPECT_FALSE(first->current);
  EXPECT_FALSE(first->current_result);
  ASSERT_TRUE(first->proposed_result);
  // The overlap is 1 wide and 0.3 deep, and both bodies are extruded by 2.5, which gives 0.75.
  EXPECT_NEAR(first->proposed_result->targets[0].common_volume, 1 * 0.3 * 2.5, 1e-9);
  // A difference that cuts nothing, and an intersection that leaves nothing, are refused.
  EXPECT_EQ(message(check_body_link_change(s, "V-1", link("fern", {"Wand"}), {})),
            "s-1 · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen.");
  auto apart = link("fern", {"Wand"});
  apart.operation = profil::Operation::intersection;
  EXPECT_EQ(message(check_body_link_change(s, "V-1", apart, {})),
            "s-1 · Es bleibt kein Material. Bitte Lage oder Verfahren ändern.");
  // The same question on an unchanged state gives an equal record. The comparison after the
  // recorded step further down relies on this.
  EXPECT_EQ(*check_body_link_change(s, "V-1", proposed, {}), *first);

  s.project_view.selection.item = 1;
  s.project_view.selection.copy = s.document.items[0];
  s.project_view.selection.copy->thick += 0.01;  // the held copy no longer matches the working list
  EXPECT_EQ(message(check_body_link_change(s, "V-1", proposed, {})), "Die aktuelle Änderung zuerst beenden.");
  // The selection is cleared first, so the open proposal alone must trigger the guard. An empty
  // proposal is enough.
  s.project_view.selection = {};
  s.project_view.open_proposal = app::PlanProposal{};
  EXPECT_EQ(message(require_idle_editor(s)), "Die aktuelle Änderung zuerst beenden.");
  // Without this reset the check after the recorded step would stop at the guard and return no
  // record.
  s.project_view.open_proposal.reset();

  Items more = s.document.items;
  // Only a house wall changes; the bodies and the proposed link stay as they were.
  more[0].b.x = 11;
  app::install_model_change(s, more, s.document.model, false, true);
  auto later = check_body_link_change(s, "V-1", proposed, {});
  ASSERT_TRUE(later);
  EXPECT_NE(*later, *first);  // a recorded step moved the state: the adopting step refuses

  projekt::Book m = s.document.model;
  // The key alone decides: even an empty drawing is refused when its key is already held.
  EXPECT_EQ(message(insert_link_forms(LinkForms{{{"s-1", profil::Drawing{}}}, {}}, m)),
            "Kennung des Profils schon vergeben.");
}

}  // namespace

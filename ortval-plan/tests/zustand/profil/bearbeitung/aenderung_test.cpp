// A drawn profile reaching the model: opening for the active storey, the review with its refusals and
// body consequences, applying once as one journal step, undo and redo.
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profil::bearbeitung;
using geometriekern::Line;

// Follows a drawn profile from the editor into the building model and back out through undo. Each
// test installs a fixture house, opens an editor on it, lets the review turn the draft into a
// pending change and then applies that change to the state. The review compares the editor with
// the model it was opened on, and applying compares the change with the model it was reviewed on,
// so the order of open, review, apply and foreign commits decides each result. Refusals are
// compared by their full German text.
app::EditorState house(std::size_t storeys = 2) {
  app::EditorState s;
  auto h = fixtures::house_of(storeys);
  app::install_project(s, std::move(h.working), std::move(h.model), "Plan");
  return s;
}

// A closed outline: the last line returns to the start at 0/0. Lengths are in metres, so side 2
// gives an area of 4 m², which the volume figures further down build on. The floor is stored as
// the storey's token, not as its index.
profil::Drawing square(const app::EditorState& s, double side, std::size_t storey = 0) {
  profil::Drawing d;
  d.title = "Platte";
  d.floor = storey_token(s.document.model, storey);
  d.shape.outside = {{0, 0}, {Line{{side, 0}}, Line{{side, side}}, Line{{0, side}}, Line{{0, 0}}}};
  return d;
}

// A rectangle drawn point by point, with a round shaft typed as a circle hole.
ProfileEditor drawn_editor(app::EditorState& s) {
  auto e = open_profile_dialog(s, "");
  EXPECT_TRUE(e) << e.error().text;
  // The fifth point repeats the first and thereby closes the outline, before the hole is begun.
  for (geometriekern::Point p : {geometriekern::Point{0, 0}, {6, 0}, {6, 5}, {0, 5}, {0, 0}})
    EXPECT_TRUE(place_point_action(*e, p)) << e->status_text;
  EXPECT_TRUE(begin_hole_action(*e));
  EXPECT_TRUE(set_tool_action(*e, SketchTool::Circle));
  // Centre first, then a point on the rim: 2/2 and 2.65/2 give a radius of 0.65 m, a shaft 1.3 m
  // across.
  EXPECT_TRUE(place_point_action(*e, {2, 2}));
  EXPECT_TRUE(place_point_action(*e, {2.65, 2}));
  return std::move(*e);
}

// Success becomes the empty string, so a single EXPECT_EQ covers both an unexpected success and a
// wrong text, and prints either one.
std::string error_of(const grundlage::Result<void>& r) {
  return r ? std::string() : r.error().text;
}

TEST(ProfileChange, DrawnProfileIsStoredUndoneAndRedone) {
  app::EditorState s = house();
  ProfileEditor e = drawn_editor(s);
  EXPECT_EQ(e.draft.title, "Profil 1");
  ASSERT_TRUE(prepare_profile_change(e, s, false)) << e.status_text;
  ASSERT_TRUE(e.pending_change);
  // Copied out of the editor because the same reviewed change is applied twice below.
  const ProfileChange change = *e.pending_change;
  // There is no earlier version of a new profile, and no body can rest on it yet, so the list of
  // consequences is empty too.
  EXPECT_FALSE(change.before);
  EXPECT_TRUE(change.consequences.empty());
  EXPECT_TRUE(s.document.model.sketches.empty()) << "the review changes nothing";

  ASSERT_TRUE(apply_profile_change(change, s));
  ASSERT_EQ(s.document.model.sketches.count(change.key), 1u);
  EXPECT_EQ(s.document.model.sketches[change.key].shape.holes.size(), 1u);
  // The first apply has moved the model on, so the same change no longer fits the state it was
  // reviewed against and is refused instead of being stored twice.
  EXPECT_EQ(error_of(apply_profile_change(change, s)),
            "Die Zeichnung hat sich geändert. Den Stand erneut prüfen.");

  // The last argument gives the direction: false undoes, true redoes. A single undo removes the
  // sketch completely.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.sketches.empty());
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.sketches.count(change.key), 1u);

  // The editor opened before the model moved is locked for good.
  EXPECT_EQ(error_of(prepare_profile_change(e, s, false)),
            "Modell inzwischen geändert. Werkzeug schließen und erneut öffnen.");
  // The refused review leaves this flag set in the editor, and from then on even placing a point
  // fails.
  EXPECT_TRUE(e.model_changed);
  EXPECT_FALSE(place_point_action(e, {1, 1}));
}

TEST(ProfileChange, OpeningPicksTheGreatestKeyOfTheStorey) {
  app::EditorState s = house();
  projekt::Book m = gebaeude::clone_model(s.document.model);
  m.sketches["K-1"] = square(s, 1);
  m.sketches["K-2"] = square(s, 2);
  // K-3 is the greatest key of all but lies on storey 1, so opening without an order has to pass
  // it over and take K-2.
  m.sketches["K-3"] = square(s, 3, 1);
  ASSERT_TRUE(app::commit_model_change(s, s.document.items, std::move(m), false));
  auto e = open_profile_dialog(s, "");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->profile_key, "K-2");
  // An order text starts a new profile instead of opening K-2. With three sketches stored, it is
  // titled "Profil 4". Sizes in metres joined by "auf" are not read as a command, so the editor
  // opens in order mode with a hint and no proposal.
  auto ordered = open_profile_dialog(s, "Rechteck 2 m auf 3 m");
  ASSERT_TRUE(ordered);
  EXPECT_FALSE(ordered->profile_key);
  EXPECT_EQ(ordered->draft.title, "Profil 4");
  EXPECT_TRUE(ordered->order_mode);
  EXPECT_FALSE(ordered->proposal);
  EXPECT_EQ(ordered->status_text,
            "Rechteck, Breite, Tiefe und Anfang in mm angeben. Optional einen Schacht mit Durchmesser und "
            "Mittelpunkt "
            "ergänzen.");
  // The full form in millimetres is read at once and yields a proposal; its second number, 3000,
  // becomes the depth.
  auto typed = open_profile_dialog(s, "Rechteck 2000 x 3000 mm ab X 0 Y 0");
  ASSERT_TRUE(typed);
  ASSERT_TRUE(typed->proposal);
  EXPECT_EQ(typed->proposal->recipe.tiefe, 3000);

  EXPECT_EQ(find_drawing_storey(square(s, 1, 1), s.document.model), 1u);
  profil::Drawing foreign = square(s, 1);
  // A token that belongs to no storey of the model gives no result rather than a default storey.
  foreign.floor = "storey-fremd";
  EXPECT_FALSE(find_drawing_storey(foreign, s.document.model));

  // A proposal still open in the project view blocks the editor. The refusal is both returned and
  // left as the view's status notice.
  s.project_view.open_proposal.emplace();
  EXPECT_EQ(open_profile_dialog(s, "").error().text, "Die laufende Bearbeitung zuerst abschließen.");
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Die laufende Bearbeitung zuerst abschließen.");
}

TEST(ProfileChange, ReviewRefusalsAndBodyConsequences) {
  app::EditorState s = house();
  projekt::Book m = gebaeude::clone_model(s.document.model);
  m.sketches["K-1"] = square(s, 2);
  profil::Body body;
  body.name = "Sockel";
  body.sketch = "K-1";
  // Extruding the 2 m square by 0.5 m gives 4 m² x 0.5 m = 2 m³, the volume before the change in
  // the consequence text below.
  body.form = {0, geometriekern::Extrude{0.5, {}}};
  m.solids["K-body"] = body;
  ASSERT_TRUE(app::commit_model_change(s, s.document.items, std::move(m), false));

  auto e = open_profile_editor(s, std::string("K-1"));
  ASSERT_TRUE(e);
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, false)), "Keine Änderung am Profil.");
  // With the last argument true the review is about removing the profile, which is refused while
  // the body still refers to K-1. The message starts with the body's name.
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, true)),
            "Sockel · Dieses Profil wird noch verwendet. Zuerst den Körper ändern oder entfernen.");

  // Edge 0 now ends at 4/0, and the next step moves the end of edge 1 to 4/2. Together they turn
  // the 2 x 2 m square into a rectangle of 4 x 2 m.
  ASSERT_TRUE(guarded_change(*e, [](ProfileDraft& d) {
    return profil::skizze::move_sketch_handle(d, 0, 0, profil::skizze::HandleKind::End, 4, 0);
  }));
  ASSERT_TRUE(guarded_change(*e, [](ProfileDraft& d) {
    return profil::skizze::move_sketch_handle(d, 0, 1, profil::skizze::HandleKind::End, 4, 2);
  }));
  ASSERT_TRUE(prepare_profile_change(*e, s, false)) << e->status_text;
  // The area is now 8 m², and 8 x 0.5 m = 4 m³, so the body grows by 2 m³ although only its sketch
  // was edited.
  EXPECT_EQ(e->pending_change->consequences,
            std::vector<std::string>{"Sockel · 2 m³ → 4 m³ · Änderung 2 m³"});

  // Rules of the drawing itself.
  e->pending_change.reset();
  // Blanks alone count as no name, because the title is trimmed first; the next case shows the
  // trimmed title in the change while the draft was typed with blanks around it.
  e->draft.title = "   ";
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, false)),
            "Einen Profilnamen mit bis zu 80 Zeichen angeben.");
  e->draft.title = "  Sockelplatte ";
  ASSERT_TRUE(prepare_profile_change(*e, s, false));
  EXPECT_EQ(e->pending_change->after->title, "Sockelplatte");
  e->draft.floor = "storey-fremd";
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, false)), "Zielgeschoss fehlt.");
  // Each broken value is put right before the next one is set, so every refusal has exactly one
  // cause.
  e->draft.floor = storey_token(s.document.model, 0);
  e->edge_edit.open = true;
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, false)),
            "Zuerst die Kantenbearbeitung anwenden oder schließen.");
  e->edge_edit.open = false;
  // Open order work: a proposal to review, a running model order, a dictation.
  e->proposal.emplace();
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, false)), "Zuerst den offenen Auftrag abschließen.");
  e->proposal.reset();
  e->running_order.emplace();
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, false)), "Zuerst den offenen Auftrag abschließen.");
  e->running_order.reset();
  e->dictation_running = true;
  EXPECT_EQ(error_of(prepare_profile_change(*e, s, false)), "Zuerst den offenen Auftrag abschließen.");
  e->dictation_running = false;

  // Another change slips in between review and apply.
  ASSERT_TRUE(prepare_profile_change(*e, s, false));
  // The commit in between adds an unrelated sketch and leaves K-1 alone, yet the reviewed change
  // is refused: it is tied to the state of the model, not just to its own profile.
  projekt::Book other = gebaeude::clone_model(s.document.model);
  other.sketches["K-9"] = square(s, 1);
  ASSERT_TRUE(app::commit_model_change(s, s.document.items, std::move(other), false));
  EXPECT_EQ(error_of(apply_profile_change(*e->pending_change, s)),
            "Die Zeichnung hat sich geändert. Den Stand erneut prüfen.");
  // The refused apply has written nothing: K-1 is still the 2 m square, not the widened one.
  EXPECT_EQ(s.document.model.sketches["K-1"], square(s, 2));
}

}  // namespace

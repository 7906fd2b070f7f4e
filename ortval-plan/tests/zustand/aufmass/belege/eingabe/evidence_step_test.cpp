// Statements about a part's properties on the sample house: the plan values of a part, the refusals of a
// step, preview against confirmation, and a measurement adopted into the plan as one undoable step.
#include "ortval-plan/src/zustand/aufmass/belege/eingabe/step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufmass::belege;
using gebaeude::Item;
using gebaeude::Kind;

app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  sample->model.survey.observations.clear();  // these cases keep a field book of their own
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  return editor;
}

// A wall of the active storey that hosts at least one opening.
const Item& hosting_wall(const app::EditorState& editor) {
  for (const Item& w : editor.document.items)
    if (w.kind == Kind::wall)
      for (const Item& o : editor.document.items)
        if (o.host == w.id && o.id != w.id) return w;
  ADD_FAILURE() << "no wall with an opening";
  return editor.document.items.front();
}

const Item* first_of_kind(const gebaeude::Items& items, Kind kind) {
  for (const Item& it : items)
    if (it.kind == kind) return &it;
  return nullptr;
}

ActionForm form_for(const app::EditorState& editor, std::uint32_t number, Property field, FormAction action) {
  auto bases = plan_bases_of_part(editor.document, number);
  EXPECT_TRUE(bases) << bases.error().text;
  ActionForm form;
  for (const Basis& b : *bases)
    if (b.field == field) form.basis = b;
  if (const Entry* e = latest_evidence_for(editor.document.model.sources, form.basis)) form.prior = e->digest;
  form.note = "Aufmaßprotokoll 3";
  form.um = 1234.5;
  form.sigma = 2;
  form.action = action;
  return form;
}

SurveyObservation tape_on(const Item& wall, const app::EditorState& editor, std::string id) {
  SurveyObservation o;
  o.id = std::move(id);
  o.role = ObservationRole::building;
  o.source = Source::tape;
  o.evidence = "Band " + o.id;
  o.location = "Flur";
  o.frame = "EG";
  o.segment = Element{
      wall.id,
      item_token(editor.document.model.identities, wall.id),
      1000.0,
      element_position(wall, find_part(editor.document.model, editor.document.items, wall.id)->elevation)};
  o.measured_mm = 4000;
  o.sigma_mm = 2;
  return o;
}

TEST(EvidenceSteps, PlanBasesFollowTheKindOfThePart) {
  app::EditorState editor = sample_editor();
  const Item wall = hosting_wall(editor);
  projekt::Book measured = gebaeude::clone_model(editor.document.model);
  measured.survey.observations.push_back(tape_on(wall, editor, "m-erst"));
  measured.survey.observations.push_back(tape_on(wall, editor, "m-zweit"));
  // Two tapes of one segment are more than a field book takes, so they are put in place past the commit
  // path: the first of them gives the basis.
  editor.document.model = std::move(measured);
  const Item& w = hosting_wall(editor);

  auto bases = plan_bases_of_part(editor.document, w.id);
  ASSERT_TRUE(bases) << bases.error().text;
  ASSERT_EQ(bases->size(), 8u);
  EXPECT_EQ((*bases)[0].field, Property::length);
  EXPECT_EQ((*bases)[0].value, size_value(std::llround(std::hypot(w.b.x - w.a.x, w.b.y - w.a.y) * 1e6)));
  ASSERT_TRUE((*bases)[0].observation);
  EXPECT_EQ((*bases)[0].observation->id, "m-erst");
  EXPECT_FALSE((*bases)[1].observation);
  const Area& net = std::get<3>((*bases)[3].value);
  ASSERT_FALSE(net.cuts.empty());
  for (std::size_t i = 1; i < net.cuts.size(); ++i) EXPECT_LT(net.cuts[i - 1].item.id, net.cuts[i].item.id);
  for (const Basis& b : *bases)
    EXPECT_TRUE(validate_evidence_entry({1, std::nullopt, b, Confirm{}, "x", {}})) << int(b.field);

  if (const Item* door = first_of_kind(editor.document.items, Kind::door)) {
    auto door_bases = plan_bases_of_part(editor.document, door->id);
    ASSERT_TRUE(door_bases);
    EXPECT_EQ(door_bases->size(), 4u);
  }

  app::EditorState with_light = editor;
  Item light = wall;
  light.id = 9000;
  light.kind = Kind::light;
  with_light.document.items.push_back(light);
  EXPECT_EQ(plan_bases_of_part(with_light.document, 9000).error().text,
            "Für diesen Bauteiltyp gibt es hier noch keine Quellen.");
  EXPECT_EQ(plan_bases_of_part(editor.document, 8999).error().text,
            "Bitte eine Wand, eine Öffnung oder eine Strecke wählen.");
}

TEST(EvidenceSteps, RefusalsChangeNothing) {
  app::EditorState editor = sample_editor();
  const Item& wall = hosting_wall(editor);
  const std::uint32_t id = wall.id;
  auto form = [&](Property field, FormAction action) { return form_for(editor, id, field, action); };

  ActionForm no_sigma = form(Property::length, FormAction::measure);
  no_sigma.sigma = 0;
  ActionForm negative = form(Property::length, FormAction::measure);
  negative.um = -1;
  ActionForm nan = form(Property::length, FormAction::adapt);
  nan.um = std::numeric_limits<double>::quiet_NaN();
  ActionForm tiny = form(Property::length, FormAction::measure);
  tiny.um = 0.005;
  ActionForm blank_note = form(Property::height, FormAction::confirm);
  blank_note.note = "   ";
  ActionForm stale_prior = form(Property::height, FormAction::confirm);
  stale_prior.prior = std::string(64, 'a');
  ActionForm moved = form(Property::length, FormAction::confirm);
  moved.basis.location[0] += 1;

  struct Case {
    const char* name;
    ActionForm form;
    const char* message;
  } cases[] = {
      {"sigma_zero", no_sigma, "Bitte Messwert und positive Unsicherheit in Millimetern angeben."},
      {"negative", negative, "Bitte Messwert und positive Unsicherheit in Millimetern angeben."},
      {"not_a_number", nan, "Bitte Messwert und positive Unsicherheit in Millimetern angeben."},
      {"below_range",
       tiny,
       "Für das Hand- oder Lasermaß sind ein positiver Wert und eine Messunsicherheit nötig."},
      {"adapt_build_up",
       form(Property::thickness, FormAction::adapt),
       "Aufbauten lassen sich im Bauteildetail ändern."},
      {"reject_nothing",
       form(Property::height, FormAction::reject),
       "Es liegt noch keine Aussage zum Verwerfen vor."},
      {"blank_note", blank_note, "Einen nachvollziehbaren Beleg oder Grund mit bis zu 400 Zeichen angeben."},
      {"prior_unknown", stale_prior, "Bauteil oder Quelle inzwischen geändert. Den Stand erneut prüfen."},
      {"part_moved", moved, "Bauteil oder Quelle inzwischen geändert. Den Stand erneut prüfen."},
  };
  const gebaeude::Items items = editor.document.items;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto preview = preview_evidence_step(c.form, editor);
    ASSERT_FALSE(preview);
    EXPECT_EQ(preview.error().text, c.message);
  }

  // A part of another storey.
  const std::size_t active = editor.document.model.house->active;
  for (std::size_t n = 0; n < gebaeude::storey_count(editor.document.model); ++n) {
    if (n == active) continue;
    const gebaeude::Items* other =
        gebaeude::model_storey_items(editor.document.model, editor.document.items, n);
    if (!other || !first_of_kind(*other, Kind::wall)) continue;
    app::EditorState there = editor;
    const std::uint32_t far = first_of_kind(*other, Kind::wall)->id;
    ASSERT_TRUE(app::set_active_storey(there, app::WindowCalls{}, n));
    ActionForm f = form_for(there, far, Property::length, FormAction::confirm);
    EXPECT_EQ(preview_evidence_step(f, editor).error().text, "Das Bauteil liegt nicht im aktiven Geschoss.");
    break;
  }
  EXPECT_EQ(editor.document.items, items);
  EXPECT_TRUE(editor.document.model.sources.empty());
}

TEST(EvidenceSteps, ConfirmationMustMatchItsPreview) {
  app::EditorState editor = sample_editor();
  const Item& wall = hosting_wall(editor);
  const std::uint32_t id = wall.id;
  const std::uint32_t other = first_of_kind(editor.document.items, Kind::door)->id;

  ActionForm a = form_for(editor, id, Property::height, FormAction::confirm);
  auto preview_a = preview_evidence_step(a, editor);
  ASSERT_TRUE(preview_a) << preview_a.error().text;

  // Meanwhile a statement about another part takes seq 1.
  ActionForm b = form_for(editor, other, Property::length, FormAction::measure);
  auto preview_b = preview_evidence_step(b, editor);
  ASSERT_TRUE(preview_b);
  ASSERT_TRUE(confirm_evidence_step(b, editor, *preview_b));
  ASSERT_EQ(editor.document.model.sources.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Distance>(editor.document.model.sources[0].action));
  EXPECT_EQ(std::get<Distance>(editor.document.model.sources[0].action).um, 1'234'500);

  EXPECT_EQ(confirm_evidence_step(a, editor, *preview_a).error().text,
            "Die Änderung weicht von der Vorschau ab. Erneut prüfen.");
  EXPECT_EQ(editor.document.model.sources.size(), 1u);
  auto fresh = preview_evidence_step(a, editor);
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(confirm_evidence_step(a, editor, *fresh));
  EXPECT_EQ(editor.document.model.sources.size(), 2u);

  // The form shown before the second statement on the same property is out of date.
  ActionForm again = form_for(editor, id, Property::height, FormAction::reject);
  ActionForm outdated = again;
  outdated.prior.reset();
  EXPECT_EQ(preview_evidence_step(outdated, editor).error().text,
            "Bauteil oder Quelle inzwischen geändert. Den Stand erneut prüfen.");
  auto reject = preview_evidence_step(again, editor);
  ASSERT_TRUE(reject) << reject.error().text;
  EXPECT_EQ(reject->entry.prior, 2u);
  EXPECT_TRUE(check_evidence_report(editor.document.model.sources));
}

TEST(EvidenceSteps, AdoptedLengthMovesOnlyTheFarEndAndUndoes) {
  app::EditorState editor = sample_editor();
  const Item* found = nullptr;
  for (const Item& it : editor.document.items)
    if (it.id == 122) found = &it;  // the 6 m wall with window 125
  ASSERT_NE(found, nullptr);
  const Item wall = *found;
  projekt::Book measured = gebaeude::clone_model(editor.document.model);
  SurveyObservation tape = tape_on(wall, editor, "m-122");
  tape.measured_mm = 5973;
  tape.sigma_mm = 1;
  measured.survey.observations.push_back(tape);
  ASSERT_TRUE(app::commit_model_change(editor, editor.document.items, std::move(measured), false));
  const gebaeude::Items items = editor.document.items;

  // The form takes the field-book measure over.
  ActionForm form = new_action_form(plan_bases_of_part(editor.document, wall.id)->front(),
                                    editor.document.model.sources,
                                    FormAction::adapt);
  EXPECT_EQ(form.um, 5973);
  EXPECT_EQ(form.sigma, 1);
  EXPECT_EQ(form.how, Instrument::tape);
  EXPECT_EQ(form.note, "m-122 · Band m-122");
  EXPECT_EQ(new_action_form(form.basis, editor.document.model.sources, FormAction::measure).um, 0);
  auto preview = preview_evidence_step(form, editor);
  ASSERT_TRUE(preview) << preview.error().text;
  ASSERT_FALSE(preview->changes.empty());
  const ItemChange* own = nullptr;
  for (const ItemChange& c : preview->changes)
    if (c.after.id == wall.id) own = &c;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->after.a.x, wall.a.x);
  EXPECT_EQ(own->after.a.y, wall.a.y);
  EXPECT_NEAR(std::hypot(own->after.b.x - own->after.a.x, own->after.b.y - own->after.a.y), 5.973, 1e-9);
  EXPECT_EQ(preview->entry.basis.value, size_value(5'973'000));
  EXPECT_EQ(preview->entry.basis.observation, form.basis.observation);
  const auto& adopt = std::get<Adopt>(preview->entry.action);
  EXPECT_EQ(adopt.before, form.basis);
  EXPECT_EQ(adopt.how, Instrument::tape);

  const std::size_t steps = editor.document.history.undo.size();
  ASSERT_TRUE(confirm_evidence_step(form, editor, *preview));
  EXPECT_EQ(editor.document.history.undo.size(), steps + 1);
  EXPECT_EQ(editor.document.model.sources.size(), 1u);
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(editor.document.items, items);
  EXPECT_TRUE(editor.document.model.sources.empty());
}

TEST(EvidenceSteps, ChangeLinesCountWholeMicrometres) {
  std::vector<std::string> lines;
  push_change_line(lines, "Länge", 1.0000001, 1.0000004);
  EXPECT_TRUE(lines.empty());
  push_change_line(lines, "Länge", 1.0000004, 1.0000006);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Länge   1000 \u2192 1000,001 mm");
}

}  // namespace

// The values panel: its edge, recipe and comparison texts, the point-entry summary, the panel's guarded
// actions, the body button on a stored profile, and every view drawn in headless frames with clicks.
#include "ortval-plan/src/fenster/tafeln/profil/dialog/werte.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profil::dialog;
using geometriekern::Arc;
using geometriekern::Cubic;
using geometriekern::CurvePiece;
using geometriekern::Line;
using geometriekern::Path;
using geometriekern::Point;
using geometriekern::Profile;
using profil::bearbeitung::MeasureForm;
using profil::bearbeitung::MeasureRow;
using profil::bearbeitung::ShapingKind;
using profil::skizze::EdgeSelection;
using profil::skizze::SketchTool;

// The fixture's parts are moved into the state, so a call owns a house of its own, and a test may
// add sketches to its model without touching another test.
app::EditorState house() {
  app::EditorState s;
  auto h = fixtures::house_of(2);
  app::install_project(s, std::move(h.working), std::move(h.model), "Plan");
  return s;
}

// Corners are in metres, starting at the origin. An edge stores only its end and begins where the
// one before it ended, so the closing edge has to end exactly on the start. Edge 0 runs along y =
// 0, edge 1 along x = w, edge 2 along y = h and edge 3 along x = 0; the edge numbers expected
// below rest on this order.
Path rectangle(double w, double h) {
  return {{0, 0}, {Line{{w, 0}}, Line{{w, h}}, Line{{0, h}}, Line{{0, 0}}}};
}

// Without a key the editor opens on a new profile. A key names a stored sketch, so tests put the
// sketch into the model before they call this.
ProfileEditor editor_on(app::EditorState& s, std::optional<std::string> key = std::nullopt) {
  auto e = profil::bearbeitung::open_profile_editor(s, key);
  EXPECT_TRUE(e) << e.error().text;
  return std::move(*e);
}

// Ring 0 is the outside and holes count from 1, the same numbering that the edge selections and
// the edge comparison use.
TEST(ValuesPanelTexts, EdgesRecipesAndRings) {
  EXPECT_EQ(ring_label(0), "Außenrand");
  EXPECT_EQ(ring_label(3), "Öffnung 3");
  // Coordinates go in as metres and come out as millimetres with a decimal comma. The spline's
  // 0.1234567 m is 123.4567 mm and appears as 123,457, so three decimals are kept and trailing
  // zeros are dropped. An absent piece gives a dash instead of an empty text.
  const struct {
    std::optional<CurvePiece> piece;
    const char* text;
  } edges[] = {
      {CurvePiece{std::nullopt, Line{{1.25, -0.5}}, {0, 0}}, "Linie von 0 / 0 nach 1250 / -500"},
      {CurvePiece{std::nullopt, Arc{{1, 1}, {2, 0}}, {0, 0}},
       "Bogen von 0 / 0 über 1000 / 1000 nach 2000 / 0"},
      {CurvePiece{std::nullopt, Cubic{{0.1234567, 0}, {1, 1}, {1, 2}}, {0, 0}},
       "Spline von 0 / 0 mit 123,457 / 0 und 1000 / 1000 nach 1000 / 2000"},
      {std::nullopt, "—"},
  };
  for (const auto& c : edges) EXPECT_EQ(describe_edge(c.piece), c.text);

  // With a diameter of 0 the recipe has no round opening, and its centre values are left out of
  // the line.
  profil::Recipe r{6000, 5000, 0, 0, 0, 0, 0, std::nullopt};
  EXPECT_EQ(recipe_line(r), "6000 × 5000 mm ab X 0 Y 0");
  r.durchmesser = 1300;
  r.mitte_x = 2000;
  r.mitte_y = 2000.5;
  EXPECT_EQ(recipe_line(r), "6000 × 5000 mm ab X 0 Y 0 · Ø 1300 mm bei X 2000 Y 2000,5");
  // Units are mixed here: the recipe's lengths are in millimetres, but its placement holds radians
  // and metres. 0.3054326190990077 rad prints as 17,5° and 1.12 m as UK 1120 mm.
  r = {4250, 2800, 200, 3800, 0, 0, 0, profil::Placement{0.3054326190990077, 1.12}};
  EXPECT_EQ(recipe_line(r), "4250 × 2800 mm ab X 200 Y 3800 · 17,5° · UK 1120 mm");
}

TEST(ValuesPanelTexts, OriginEditedByHand) {
  auto origin = profil::read_command_order("Rechteck 6000 x 5000 mm ab X 0 Y 0");
  ASSERT_TRUE(origin) << origin.error().text;
  // The profile is built from the very recipe that was read, which gives the unedited state the
  // two changes below are measured against.
  auto built = profil::build_profile_from_recipe(origin->recipe);
  ASSERT_TRUE(built);
  EXPECT_FALSE(origin_edited(*origin, *built));
  Profile moved = *built;
  // This shift of one nanometre is far below what the texts can show. A tolerance in the
  // comparison would swallow it and fail the test.
  moved.outside.start.x += 1e-9;
  EXPECT_TRUE(origin_edited(*origin, moved)) << "compared exactly";
  Profile holed = *built;
  holed.holes.push_back(rectangle(1, 1));
  EXPECT_TRUE(origin_edited(*origin, holed));
}

// The earlier profile is passed by pointer because it may be missing: null stands for a new
// profile. The count covers the whole difference, while the list of texts has an upper limit.
TEST(ValuesPanelEdgeComparison, ChangedPositionsAndNotes) {
  const Profile before{rectangle(2, 1), {}};
  EXPECT_EQ(compare_profile_edges(&before, before).count, 0u);
  EXPECT_EQ(edge_comparison_note(compare_profile_edges(&before, before)),
            "Die Kurvengeometrie bleibt gleich.");

  // Moving one corner changes the two edges that meet there, and the new edge ends come out as texts.
  Profile after = before;
  // Only the stored end of edge 1 changes, from 1 m to 1.5 m. Edge 2 keeps its own data but now
  // starts 500 mm further along, so it has to be found through its derived start; edges 0 and 3 do
  // not touch this corner and stay out of the count.
  after.outside.edges[1] = Line{{2, 1.5}};
  const EdgeComparison moved = compare_profile_edges(&before, after);
  ASSERT_EQ(moved.count, 2u);
  EXPECT_EQ(moved.listed[0].edge, 1u);
  EXPECT_EQ(moved.listed[0].before, "Linie von 2000 / 0 nach 2000 / 1000");
  EXPECT_EQ(moved.listed[0].after, "Linie von 2000 / 0 nach 2000 / 1500");
  EXPECT_EQ(moved.listed[1].edge, 2u) << "its start moved";
  EXPECT_EQ(edge_comparison_note(moved), "");

  // A removed hole lists its edges as gone; a new profile counts every edge without an earlier text.
  Profile with_hole = before;
  with_hole.holes.push_back(rectangle(0.5, 0.5));
  // The outside is equal in both profiles, so the four changes all come from the hole. Contour 1
  // is the first hole, and the missing new edge gets the same dash as an absent piece.
  const EdgeComparison gone = compare_profile_edges(&with_hole, before);
  ASSERT_EQ(gone.count, 4u);
  EXPECT_EQ(gone.listed[0].contour, 1u);
  EXPECT_EQ(gone.listed[0].after, "—");
  // Four outside edges and four hole edges make 8. The earlier text is absent here, not a dash,
  // which tells a new profile from a removed edge.
  const EdgeComparison fresh = compare_profile_edges(nullptr, with_hole);
  EXPECT_EQ(fresh.count, 8u);
  EXPECT_FALSE(fresh.listed[0].before);

  // More than 128 changes: the list stops, the note gives the count.
  Path many{{0, 0}, {}};
  // The points zigzag between y = 0 and y = 1 and the path stays open; comparing edges does not
  // ask for a closed ring.
  for (int i = 1; i <= 200; ++i) many.edges.push_back(Line{{double(i), double(i % 2)}});
  const EdgeComparison big = compare_profile_edges(nullptr, Profile{many, {}});
  EXPECT_EQ(big.count, 200u);
  EXPECT_EQ(big.listed.size(), kListedEdgeChanges);
  EXPECT_EQ(edge_comparison_note(big),
            "Die Liste zeigt 128 von 200 Kanten. Die Zeichnung markiert das gesamte Profil.");
}

TEST(ValuesPanelPointEntry, HeightAndPointRows) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  // This point is the reference for the distance and angle rows, so it has to be in the draft
  // before the summary is made.
  ASSERT_TRUE(profil::bearbeitung::place_point_action(e, {1, 1}));
  e.draft.z = 0.5;
  MeasureRow row;
  row.point_entry = true;
  // The texts mean the point (4, 5) in metres. Seen from the last point (1, 1) that is 3 m and 4
  // m, hence a distance of 5000 mm and an angle of atan2(4, 3) = 53.1301°.
  row.first_text = "4000";
  row.second_text = "5000";
  row.height_text = "1,2 m";
  e.measure_row = row;
  PointEntrySummary p = point_entry_summary(e, s.document);
  EXPECT_EQ(p.heading, "Punkt im Projekt");
  // The third height row exists only because the typed 1,2 m differs from the draft's 0.5 m.
  ASSERT_EQ(p.height_rows.size(), 3u);
  EXPECT_EQ(p.height_rows[1].value, "500 mm");
  EXPECT_EQ(p.height_rows[2].label, "Vorgesehene UK");
  EXPECT_EQ(p.height_rows[2].value, "1200 mm");
  ASSERT_EQ(p.point_rows.size(), 4u);
  EXPECT_EQ(p.point_rows[2].label, "Vom letzten Punkt");
  EXPECT_EQ(p.point_rows[2].value, "5000 mm");
  EXPECT_EQ(p.point_rows[3].value, "53,1301°");
  EXPECT_TRUE(p.absolute);
  EXPECT_TRUE(p.frame_rows.empty());

  // A local frame shows its origin and turn; unreadable texts only show their hints.
  e.measure_row->form = MeasureForm::Offset;
  // The frame is an origin and the direction of its first axis. The direction (0, 1) points along
  // the plan's Y, which the summary gives as a turn of 90°.
  e.measure_row->frame = {{1, 2}, {0, 1}};
  e.measure_row->second_text = "";
  e.measure_row->height_text = "hoch";
  p = point_entry_summary(e, s.document);
  EXPECT_EQ(p.height_error, "Höhe in mm, cm oder m angeben.");
  EXPECT_TRUE(p.point_rows.empty());
  ASSERT_EQ(p.frame_rows.size(), 2u);
  EXPECT_EQ(p.frame_rows[0].value, "1000 / 2000 mm");
  EXPECT_EQ(p.frame_rows[1].value, "90°");

  // A fresh row is no point entry, so only the height is summed up. A number without a unit counts
  // as millimetres: "500" equals the draft's 0.5 m and adds no third row.
  e.measure_row = MeasureRow{};
  e.measure_row->height_text = "500";
  p = point_entry_summary(e, s.document);
  EXPECT_EQ(p.heading, "Bezugshöhe");
  EXPECT_EQ(p.height_rows.size(), 2u) << "the same height proposes nothing";
  EXPECT_FALSE(p.point_entry);
}

// The X and Y fields share the whole row less the 80 px caption cell and 19 px, and never shrink below 63.
TEST(ValuesPanelPointEntry, PointRowFieldsShareTheRow) {
  // In the 160 px window the fields could get at most (160 − 80 − 19) / 2 = 30.5 px, so the lower
  // limit of 63 decides. In the wide one the sharing decides: a row of 400 px, for example, gives
  // 150.5 px.
  for (const float host : {420.f, 160.f}) {
    plattform::testing::HeadlessWindow headless{ImVec2(900, 400), "Punkt", ImVec2(host, 300)};
    std::string x, y;
    float row = 0, field = 0;
    headless.frame([&] {
      row = ImGui::GetContentRegionAvail().x;
      show_point_row(x, y, "Punkt");
      // ImGui reports the size of the item submitted last, so this measures a field only as long
      // as the row ends with one.
      field = ImGui::GetItemRectSize().x;
    });
    EXPECT_NEAR(field, std::max((row - 80 - 19) / 2, 63.f), 1) << host;  // whole pixels
  }
}

TEST(ValuesPanelActions, PointRowEdgeChoiceAndShaping) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  e.point_row.x_text = "zwölf";
  e.point_row.y_text = "0";
  EXPECT_FALSE(place_point_from_row(e));
  EXPECT_FALSE(e.status_text.empty());
  EXPECT_FALSE(e.draft.outside) << "a text that does not read adds nothing";
  // The refused call left the Y text at "0", so only X is typed again. 1.5 m and 0 give the start
  // (1.5, 0), and the accepted call empties the texts for the next point.
  e.point_row.x_text = "1,5 m";
  EXPECT_TRUE(place_point_from_row(e)) << e.status_text;
  EXPECT_EQ(e.draft.outside->start, (Point{1.5, 0}));
  EXPECT_TRUE(e.point_row.x_text.empty());

  e.draft = {};
  e.draft.outside = rectangle(2, 1);
  e.draft.tool = SketchTool::Select;
  e.draft.selection = EdgeSelection{0, 0};
  // The draft was written directly, past the editor's actions, so the data derived from it has to
  // be renewed before an action works with it.
  profil::bearbeitung::refresh_derived(e);
  e.measure_row.emplace();
  EXPECT_FALSE(choose_edge_action(e, {0, 2}));
  EXPECT_EQ(e.draft.selection, (EdgeSelection{0, 0})) << "refused while the measure row is open";
  e.measure_row.reset();
  EXPECT_TRUE(choose_edge_action(e, {0, 2}));
  EXPECT_EQ(e.draft.selection, (EdgeSelection{0, 2}));

  toggle_shaping_section(e);
  EXPECT_TRUE(e.edge_edit.open);
  EXPECT_EQ(e.edge_edit.distance_text, "250");
  const struct {
    ShapingKind kind;
    const char* first;
  } kinds[] = {{ShapingKind::MirrorProfile, "90"},
               {ShapingKind::RotateProfile, "30"},
               {ShapingKind::ExtendEnd, "250"},
               {ShapingKind::RoundCorner, "250"}};
  // Each kind brings its own starting text for the first field. The offset is set to 7 before each
  // choice so that the reset to 0 shows every time.
  for (const auto& k : kinds) {
    e.edge_edit.offset_text = "7";
    choose_shaping_kind(e, k.kind);
    EXPECT_EQ(e.edge_edit.distance_text, k.first);
    EXPECT_EQ(e.edge_edit.offset_text, "0");
  }
}

TEST(ValuesPanelBody, OfferedOnAStoredClosedProfileAndStarted) {
  app::EditorState s = house();
  // A drawing belongs to a storey through this token. K-1 gets the token of the active storey and
  // K-2 a foreign one, and that alone decides the refusal at the end.
  const std::string token =
      profil::bearbeitung::storey_token(s.document.model, projekt::active_storey(s.document.model));
  s.document.model.sketches["K-1"] =
      profil::Drawing{"Platte", token, 0.35, Profile{rectangle(2, 1), {}}, std::nullopt};
  s.document.model.sketches["K-2"] =
      profil::Drawing{"Fremd", "storey-anderswo", 0, Profile{rectangle(1, 1), {}}, std::nullopt};
  ProfileEditor e = editor_on(s, "K-1");
  EXPECT_TRUE(body_button_offered(e));
  // The title alone is enough to withdraw the button: the draft is compared with the stored
  // profile, not just its outline. Setting it back makes both equal again for the start below.
  e.draft.title = "Platte neu";
  EXPECT_FALSE(body_button_offered(e)) << "unsaved changes";
  e.draft.title = "Platte";

  int installed = 0;
  // The page arrives by value and ends with the callback, so its base is copied out. The −1 can't
  // be mistaken for a height that was handed over.
  double base = -1;
  const profilbau::InstallBodyPage install = [&](profilbau::ProfileBodyEditor page) {
    ++installed;
    base = page.inputs.body.form.base;
    EXPECT_EQ(page.inputs.body.sketch, "K-1");
  };
  ASSERT_TRUE(start_body_from_panel(e, s, install)) << e.status_text;
  EXPECT_EQ(installed, 1);
  // The body stands on the height stored with the drawing, 0.35 m.
  EXPECT_EQ(base, 0.35);
  EXPECT_TRUE(e.close_requested);

  // The key is written onto a new editor by hand, so the refusal comes from starting the body and
  // not from opening the profile.
  ProfileEditor other = editor_on(s);
  other.profile_key = "K-2";
  EXPECT_FALSE(start_body_from_panel(other, s, install));
  EXPECT_EQ(other.status_text, "Bitte das Geschoss des Profils öffnen.");
  EXPECT_EQ(installed, 1) << "nothing installed on a refusal";
  EXPECT_FALSE(other.close_requested);
}

// Frames of the panel alone in a window; a click activates the button of that label in the window.
struct PanelFrames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 1200), "Werte", ImVec2(420, 1180)};
  void operator()(ProfileEditor& e, app::EditorState& s, const DialogHooks& hooks,
                  const std::string& click = {}) {
    // ActivateItem only queues the ID, and ImGui acts on it in the next frame. The ID is formed in
    // the host window's own scope, so it matches a button drawn there without a pushed ID or a
    // child window around it. A label that matches nothing does nothing, which is why the tests
    // check the effect of each press.
    headless.frame([&] {
      if (!click.empty()) ImGui::ActivateItem(ImGui::GetCurrentWindow()->GetID(click.c_str()));
      show_values_panel_frame(400, e, s, app::WindowCalls{}, hooks);
    });
  }
  // The first frame queues the activation, and the second draws the button as pressed and runs its
  // action.
  void press(ProfileEditor& e, app::EditorState& s, const DialogHooks& hooks, const std::string& label) {
    (*this)(e, s, hooks, label);
    (*this)(e, s, hooks);
  }
};

TEST(ValuesPanelWindow, EveryViewDrawsAndItsButtonsAct) {
  app::EditorState s = house();
  const std::string token =
      profil::bearbeitung::storey_token(s.document.model, projekt::active_storey(s.document.model));
  s.document.model.sketches["K-1"] =
      profil::Drawing{"Platte", token, 0.2, Profile{rectangle(2, 1), {}}, std::nullopt};
  ProfileEditor e = editor_on(s, "K-1");
  e.draft.tool = SketchTool::Select;
  int installed = 0;
  DialogHooks hooks;
  hooks.open_body_page = [&](profilbau::ProfileBodyEditor) { ++installed; };
  PanelFrames f;
  f(e, s, hooks);

  // "Letzte Kante öffnen" through the panel: the closing edge goes, the Line tool continues.
  f.press(e, s, hooks, "Letzte Kante öffnen");
  EXPECT_EQ(e.draft.outside->edges.size(), 3u) << e.status_text;
  EXPECT_EQ(e.draft.tool, SketchTool::Line);
  // Undoing brings the closing edge back, since the body button at the end is offered on a closed
  // profile only.
  ASSERT_TRUE(profil::bearbeitung::step_history(e, false));
  e.draft.tool = SketchTool::Select;

  // The review, the order section with its proposal, and the point-entry summary draw.
  e.draft.z = 0.3;
  // The draft's 0.3 m against the stored 0.2 m gives the review a change to show.
  ASSERT_TRUE(profil::bearbeitung::prepare_profile_change(e, s, false));
  f(e, s, hooks);
  e.pending_change.reset();
  // This is the stored height again; with 0.3 m the draft would count as changed and the body
  // button would be missing.
  e.draft.z = 0.2;
  e.order_mode = true;
  e.order_text = "Rechteck 6000 x 5000 mm ab X 0 Y 0, Schacht 1300 mm bei X 2000 Y 2000";
  f.press(e, s, hooks, "Maßauftrag lesen");
  ASSERT_TRUE(e.proposal) << e.status_text;
  EXPECT_EQ(e.proposal->recipe.durchmesser, 1300);
  e.proposal.reset();
  e.order_mode = false;
  e.measure_row.emplace();
  f(e, s, hooks);
  e.measure_row.reset();

  // The body button closes the dialog with the page installed.
  f.press(e, s, hooks, "Körper hieraus erstellen");
  EXPECT_EQ(installed, 1) << e.status_text;
  EXPECT_TRUE(e.close_requested);
}

// The edge command's value fields as the panel shows them: "Ende verlängern" has ΔX and ΔY, and typing into
// ΔY takes the text and clears the panel's message.
TEST(ValuesPanelWindow, EdgeCommandFieldsTakeTypedText) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  e.draft.outside = rectangle(2, 1);
  e.draft.tool = SketchTool::Select;
  e.draft.selection = EdgeSelection{0, 0};
  profil::bearbeitung::refresh_derived(e);
  toggle_shaping_section(e);
  choose_shaping_kind(e, ShapingKind::ExtendEnd);
  // An old message has to be there so that its clearing by the typed text can be seen.
  e.notice_text = "Alte Meldung";
  DialogHooks hooks;
  PanelFrames f;
  f(e, s, hooks);
  // The pointer goes over the panel until the ΔY field is under it, and clicks there.
  const ImGuiID field = f.headless.id("##kante2");
  bool found = false;
  // The steps have to be smaller than the field, 4 px down and 30 px across, or the scan could
  // pass over it.
  for (float y = 0; y < 1180 && !found; y += 4)
    for (float x = 10; x < 420 && !found; x += 30) {
      // ImGui finds the hovered item while the items are drawn, so each pointer position needs a
      // frame of its own.
      f.headless.pointer(ImVec2(x, y));
      f(e, s, hooks);
      found = f.headless.context()->HoveredId == field;
    }
  ASSERT_TRUE(found) << "the panel shows the ΔY field";
  // Press and release go into separate frames, because ImGui recognises them as changes from one
  // frame to the next.
  for (bool down : {true, false}) {
    f.headless.pointer(ImGui::GetIO().MousePos, down);
    f(e, s, hooks);
  }
  f(e, s, hooks);
  // The character waits in ImGui's input queue until the next frame, where the active field takes
  // it. It joins the "0" that choosing the kind had left, hence "05"; a field that selected its
  // text on the click would give "5".
  ImGui::GetIO().AddInputCharactersUTF8("5");
  f(e, s, hooks);
  EXPECT_EQ(e.edge_edit.offset_text, "05");
  EXPECT_EQ(e.notice_text, "");
}

}  // namespace

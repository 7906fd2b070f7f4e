// The element panel: which plan walls block an adoption, what the adoption section offers for each body and
// editor situation, the adopted wall as one undoable step, and the list and detail in headless frames.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/tafel/tafel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <sstream>

#include "Plattform/tests/support/headless_window.hpp"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"
#include "ifcpp/writer/WriterSTEP.h"
#include "ortval-plan/src/daten/referenzen/beispiel/self_check.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using ifc::Corner;
using ifc::IfcBody;
using Stage = ausgabe::WallAdoption::Stage;

// An upright box along IFC x: centre (cx, cy), 4 m long, 0.24 m thick, 2.5 m high from z0.
IfcBody box_wall(double cx, double cy, double z0, const char* cls = "IFCWALL") {
  auto corner = [&](int k) {
    return Corner{cx + (k & 1 ? 2.0 : -2.0), cy + (k & 2 ? 0.12 : -0.12), z0 + (k & 4 ? 2.5 : 0)};
  };
  const int quads[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  IfcBody body;
  body.class_ = cls;
  body.name = "Innenwand";
  body.global_id = "2O2Fr$t4X7Zf8NOew3FLOH";
  body.step_id = 412;
  for (const auto& q : quads) {
    body.triangles.push_back({corner(q[0]), corner(q[1]), corner(q[2])});
    body.triangles.push_back({corner(q[0]), corner(q[2]), corner(q[3])});
  }
  body.min = corner(0);
  body.max = corner(7);
  return body;
}

app::EditorState house_state() {
  auto house = fixtures::house_of(2);
  app::EditorState s;
  app::install_project(s, std::move(house.working), std::move(house.model), "Test");
  return s;
}

ifc::IfcModel model_of(IfcBody body) {
  ifc::IfcModel m;
  m.bodies.push_back(std::move(body));
  m.unit_label = "m";
  m.unit_scale = 1;
  return m;
}

TEST(ParallelWall, OnlyAnOverlappingWallOnTheSameAxisBlocks) {
  const gebaeude::Item candidate = fixtures::wall(0, {0, 0}, {5, 0});  // thick 0.24 like the fixtures' walls
  ASSERT_NEAR(candidate.thick, 0.24, 1e-12);
  const struct {
    const char* name;
    gebaeude::Item item;
    bool blocks;
  } cases[] = {
      {"same axis, offset 0.20", fixtures::wall(1, {1, 0.20}, {3, 0.20}), true},
      {"offset 0.24 (faces touch)", fixtures::wall(1, {1, 0.24}, {3, 0.24}), false},
      {"reversed, covering it", fixtures::wall(1, {7, -0.1}, {-2, -0.1}), true},
      {"end to end", fixtures::wall(1, {5, 0}, {9, 0}), false},
      {"overlap 0.4 mm", fixtures::wall(1, {4.9996, 0}, {9, 0}), false},
      {"overlap 1 mm", fixtures::wall(1, {4.999, 0}, {9, 0}), true},
      {"crossing at a right angle", fixtures::wall(1, {2, -2}, {2, 2}), false},
      {"askew by 1 mm", fixtures::wall(1, {0, 0}, {5, 0.001}), false},
      {"a door on the axis", fixtures::door(1, {1, 0}, {2, 0}, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ausgabe::find_parallel_wall({c.item}, candidate), c.blocks) << c.name;
}

TEST(WallAdoption, WhatTheSectionOffers) {
  app::EditorState s = house_state();
  const double e = bezug::active_storey_elevation(s.document.model.house);
  auto stage = [&](const IfcBody& body, bool confirming = false, bool scale_warning = false) {
    ifc::IfcModel m = model_of(body);
    if (scale_warning) m.scale_warning = "Längeneinheit unklar";
    return ausgabe::plan_wall_adoption(s, m, m.bodies[0], confirming);
  };
  // Plan y = −IFC y: the box at IFC y −5 stands across the middle of the 10 m square.
  EXPECT_EQ(stage(box_wall(5, -5, e + 0.00005)).stage, Stage::offer);
  EXPECT_EQ(stage(box_wall(5, -5, e), false, true).text, "Bitte die Längeneinheit in der Quelldatei prüfen.");
  EXPECT_EQ(stage(box_wall(5, -5, e, "IFCSLAB")).stage, Stage::not_a_wall);
  EXPECT_EQ(stage(box_wall(5, -5, e, "IFCWALLSTANDARDCASE")).stage, Stage::offer);
  IfcBody bent = box_wall(5, -5, e);
  bent.triangles[0][0][2] += 0.3;
  EXPECT_EQ(stage(bent).text, "Nur gerade, rechteckige Vollwände ohne Öffnungen sind übernehmbar.");
  EXPECT_EQ(stage(box_wall(5, -5, e + 0.0002), true).text,
            "Unterkante stimmt nicht mit dem aktiven Geschoss überein.");
  // The house's south wall runs along plan y = 0.
  EXPECT_EQ(stage(box_wall(5, -0.2, e), true).text, "Hier steht bereits eine parallele Wand.");
  s.project_view.open_proposal = app::PlanProposal{};
  const auto guarded = stage(box_wall(5, -5, e), true);
  EXPECT_EQ(guarded.stage, Stage::guarded);
  EXPECT_EQ(guarded.text, "Bitte zuerst den laufenden Entwurf abschließen.");
  EXPECT_EQ(guarded.measures, "L 4,000   ·   B 0,240   ·   H 2,500 m");
}

TEST(WallAdoption, AdoptedAsOneUndoableStep) {
  app::EditorState s = house_state();
  const gebaeude::Items before = s.document.items;
  std::uint32_t highest = 0;
  for (const auto& it : s.document.items) highest = std::max(highest, it.id);
  highest = std::max(highest, gebaeude::highest_item_id(s.document.model.house, s.document.items));
  ifc::IfcModel m = model_of(box_wall(5, -5, bezug::active_storey_elevation(s.document.model.house)));
  const ausgabe::WallAdoption a = ausgabe::plan_wall_adoption(s, m, m.bodies[0], true);
  ASSERT_EQ(a.stage, Stage::confirm) << a.text;
  const gebaeude::Item& wall = a.items.back();
  EXPECT_EQ(wall.id, highest + 1);
  EXPECT_NEAR(wall.a.y, 5, 1e-9);  // IFC y negated
  EXPECT_NEAR(std::fabs(wall.b.x - wall.a.x), 4, 1e-9);
  EXPECT_EQ(a.axis.substr(0, 7), "Achse (");
  EXPECT_NE(a.axis.find("IFC-Y ist gespiegelt."), std::string::npos);
  EXPECT_EQ(s.document.items, before);  // nothing applied yet

  ASSERT_TRUE(ausgabe::adopt_planned_wall(s, a));
  EXPECT_EQ(s.document.items.size(), before.size() + 1);
  EXPECT_EQ(s.project_view.selection.item, wall.id);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Wand in " + a.storey + " übernommen. Rückgängig mit Strg+Z.");
  EXPECT_EQ(s.project_view.status_notice->kind, 0);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items, before);

  // A list the checked change refuses (every id twice) becomes an error notice and changes nothing.
  ASSERT_TRUE(ausgabe::adopt_planned_wall(s, a));
  gebaeude::Items twice = s.document.items;
  EXPECT_FALSE(ausgabe::apply_adopted_items(s, gebaeude::Items(twice.size() + 1, twice.back())));
  EXPECT_EQ(s.document.items, twice);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
}

TEST(WallAdoption, WithoutAHouseIntoStoreyZero) {
  app::EditorState s;
  ifc::IfcModel m = model_of(box_wall(5, -5, 0));
  const ausgabe::WallAdoption a = ausgabe::plan_wall_adoption(s, m, m.bodies[0], true);
  ASSERT_EQ(a.stage, Stage::confirm) << a.text;
  EXPECT_EQ(a.storey, "EG");
  EXPECT_EQ(a.items.size(), 1u);
}

// An outside file: the millimetre room under a turned building placement, read by IFC++ and written anew
// by its own STEP writer, then read into bodies by our reader.
// Without a header of its own IFC++ writes the read one without its HEADER and ENDSEC lines.
std::string written_by_ifcpp(std::string text, bool own_header = true) {
  auto model = std::make_shared<BuildingModel>();
  ReaderSTEP reader;
  reader.loadModelFromString(text, model);
  if (own_header) model->initFileHeader(L"Raum-B.ifc");
  std::stringstream out;
  WriterSTEP writer;
  writer.writeModelToStream(out, model);
  return out.str();
}

TEST(WallAdoption, WallOfAFileWrittenByIfcpp) {
  const std::string fixture = referenzen::geometry_fixture_b();
  const std::string text = written_by_ifcpp(fixture);
  ASSERT_NE(text, fixture);
  auto m = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag());
  ASSERT_TRUE(m) << m.error().text;
  EXPECT_EQ(m->unit_label, "mm");
  auto bare = ifc::build_ifc_reference_bodies(written_by_ifcpp(fixture, false), grundlage::new_cancel_flag());
  ASSERT_TRUE(bare) << bare.error().text;
  EXPECT_EQ(bare->bodies.size(), m->bodies.size());
  auto body = [&](std::string_view name) -> const IfcBody& {
    for (const IfcBody& b : m->bodies)
      if (b.name == name) return b;
    ADD_FAILURE() << name;
    return m->bodies.front();
  };
  app::EditorState s = house_state();
  ASSERT_EQ(bezug::active_storey_elevation(s.document.model.house), 0.0);
  s.document.model.house->levels[s.document.model.house->active].clear =
      3.0;  // the file's walls are 2.8 m high
  const gebaeude::Items before = s.document.items;

  EXPECT_EQ(
      ausgabe::plan_wall_adoption(s, *m, body("Suedwand"), true).text,
      "Nur gerade, rechteckige Vollwände ohne Öffnungen sind übernehmbar.");  // it holds the window's opening
  EXPECT_EQ(ausgabe::plan_wall_adoption(s, *m, body("Bodenplatte"), true).stage, Stage::not_a_wall);

  // The Nordwand's axis runs from (0, 3.82) to (6, 3.82) in the building's axes; the building stands at
  // (10, 20) turned by 36.87°, and plan y is IFC y negated.
  const ausgabe::WallAdoption a = ausgabe::plan_wall_adoption(s, *m, body("Nordwand"), true);
  ASSERT_EQ(a.stage, Stage::confirm) << a.text;
  const gebaeude::Item& wall = a.items.back();
  EXPECT_NEAR(wall.thick, 0.2, 1e-6);
  EXPECT_NEAR(wall.height, 2.8, 1e-6);
  const gebaeude::Pt p{7.708, -23.056}, q{12.508, -26.656};
  auto near = [](gebaeude::Pt u, gebaeude::Pt v) { return std::hypot(u.x - v.x, u.y - v.y) < 1e-6; };
  EXPECT_TRUE((near(wall.a, p) && near(wall.b, q)) || (near(wall.a, q) && near(wall.b, p)))
      << wall.a.x << "," << wall.a.y << " " << wall.b.x << "," << wall.b.y;
  ASSERT_TRUE(ausgabe::adopt_planned_wall(s, a));
  EXPECT_EQ(s.document.items.size(), before.size() + 1);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items, before);
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(700, 500), "Bauteile", ImVec2(400, 480)};
  ImVec2 origin;
  ImGuiID window{};
  template <class F>
  void frame(F&& draw, ImGuiID activate = 0) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      window = ImGui::GetCurrentWindow()->ID;
      origin = ImGui::GetCursorScreenPos();
      draw();
    });
  }
  // Presses the button of that label in the detail drawn straight into the window.
  template <class F>
  void press(F&& draw, const char* label) {
    frame(draw, ImHashStr(label, 0, window));
    frame(draw);
  }
};

TEST(ElementPanel, TheWallIsAdoptedOnlyAfterTheSecondClick) {
  app::EditorState s = house_state();
  const std::size_t before = s.document.items.size();
  ausgabe::ReferenceViewState view;
  view.model = model_of(box_wall(5, -5, bezug::active_storey_elevation(s.document.model.house)));
  view.camera.selected = 0;
  Frames f;
  auto detail = [&] { ausgabe::show_ifc_element_detail(s, view, 380); };
  f.frame(detail);
  f.press(detail, "Übernahme prüfen …");
  EXPECT_TRUE(view.adoption_confirm);
  EXPECT_EQ(s.document.items.size(), before);
  f.press(detail, "Abbrechen");
  EXPECT_FALSE(view.adoption_confirm);
  f.press(detail, "Übernahme prüfen …");
  f.press(detail, "Wand übernehmen");
  EXPECT_EQ(s.document.items.size(), before + 1);
  EXPECT_FALSE(view.adoption_confirm);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text.substr(0, 8), "Wand in ");
  // The same wall again: now a parallel wall stands there, so no button is offered.
  f.press(detail, "Übernahme prüfen …");
  EXPECT_FALSE(view.adoption_confirm);
  f.press(detail, "Zur Bauteilliste");
  EXPECT_FALSE(view.camera.selected);
}

// The detail's grey lines (ids, counts, bounds, guard sentences) and its red ones are 12-point text.
TEST(ElementPanel, SecondaryAndErrorLinesAre12PointText) {
  app::EditorState s = house_state();
  ausgabe::ReferenceViewState view;
  view.model = model_of(box_wall(5, -5, 0));
  view.camera.selected = 0;
  // The height of the first glyph drawn in that colour since vertex `from`: its quad's four corners.
  const auto glyph = [](ImU32 colour, int from) {
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    for (int i = from; i + 3 < list.VtxBuffer.Size; ++i)
      if (list.VtxBuffer[i].col == colour) return list.VtxBuffer[i + 2].pos.y - list.VtxBuffer[i].pos.y;
    return 0.0f;
  };
  const auto measured = [&](const ImVec4& colour, const char* reference) {
    Frames f;
    std::pair<float, float> out;
    f.frame([&] {
      const int start = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      ausgabe::show_ifc_element_detail(s, view, 380);
      out.first = glyph(ImGui::GetColorU32(colour), start);
      const int mark = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
      ImGui::TextColored(ImVec4(0.01f, 0.02f, 0.03f, 1), "%s", reference);
      ImGui::SetWindowFontScale(1);
      out.second = glyph(ImGui::GetColorU32(ImVec4(0.01f, 0.02f, 0.03f, 1)), mark);
    });
    return out;
  };
  const auto [grey, grey_reference] = measured(look::vec4(look::muted), "2");  // the GlobalId's first
  ASSERT_GT(grey_reference, 0);
  EXPECT_NEAR(grey, grey_reference, 0.01f);
  view.model->scale_warning = "Längeneinheit unklar";
  const auto [red, red_reference] = measured(look::vec4(look::warning_red), "B");  // "Bitte …"
  ASSERT_GT(red_reference, 0);
  EXPECT_NEAR(red, red_reference, 0.01f);
}

TEST(ElementPanel, RowClickSelectsAndTheDetailDropsAStaleConfirm) {
  app::EditorState s = house_state();
  ausgabe::ReferenceViewState view;
  ifc::IfcModel m = model_of(box_wall(5, -5, 0));
  IfcBody space = box_wall(5, -5, 0, "IFCSPACE");
  m.bodies.insert(m.bodies.begin(), space);
  m.bodies.push_back(box_wall(5, -8, 0, "IFCSLAB"));
  view.model = m;
  const auto entries = ausgabe::listed_ifc_elements(*view.model, 0);  // spaces are not listed
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, 1u);

  Frames f;
  view.adoption_confirm = true;
  auto rows = [&] { ausgabe::draw_ifc_element_rows(0, entries.size(), entries, view); };
  ImGuiIO& io = ImGui::GetIO();
  f.frame(rows);
  io.MousePos = ImVec2(f.origin.x + 100, f.origin.y + 22 + 11);  // the second row
  f.frame(rows);
  io.MouseDown[0] = true;
  f.frame(rows);
  io.MouseDown[0] = false;
  f.frame(rows);
  EXPECT_EQ(view.camera.selected, 2u);
  EXPECT_FALSE(view.adoption_confirm);
  f.frame(rows);  // now the slab's detail, which has no adoption section
  EXPECT_EQ(view.camera.selected, 2u);

  // The wall's detail while a proposal is open: the guard clears the confirm state.
  view.camera.selected = 1;
  view.adoption_confirm = true;
  s.project_view.open_proposal = app::PlanProposal{};
  f.frame([&] { ausgabe::show_ifc_element_detail(s, view, 380); });
  EXPECT_FALSE(view.adoption_confirm);
  view.camera.selected = 7;  // beyond the bodies: nothing drawn, nothing changed
  f.frame([&] { ausgabe::show_ifc_element_detail(s, view, 380); });
  EXPECT_EQ(view.camera.selected, 7u);
}

}  // namespace

// The "Leitungsnetze" panel in headless frames: a draft changed, stepped back, saved as a folder and
// adopted as one journal step; the refusals of adopting and saving; and the schema list's rows.
#include "ortval-plan/src/fenster/tafeln/netze/dialog/panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;

// Drives the network draft panel in headless ImGui frames and checks the state it leaves behind.
// The dialog state holds a draft of its own, which reaches the document's model only through
// adopt_network_draft. The panel's buttons merely raise request flags for saving, adopting and
// closing, and the tests then take the owner's part and carry the request out. A window must have
// been drawn once before a widget in it can be activated, because activation works by the hashed
// ID and not by a mouse position. The schema tests check the row texts as plain strings first and
// then pick rows drawn with those same texts.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 900), "Leitungsnetze", ImVec2(1280, 880)};
  void operator()(NetworkDialogState& p, const app::EditorState& s) {
    headless.frame([&] { show_network_draft_panel(p, 1240, s.document.model, s.document.items, 420); });
  }
  void click(NetworkDialogState& p, const app::EditorState& s, const char* label,
             const char* scope = nullptr) {
    ImGuiWindow* win = ImGui::FindWindowByName("Leitungsnetze");
    ASSERT_NE(win, nullptr);
    // The ID is rebuilt the way ImGui builds it: the label hashed on the window's ID, or on the
    // hash of the scope for a widget drawn inside a pushed ID. ImGui queues the activation for the
    // next frame, so the panel is drawn again afterwards before a test looks at the state.
    headless.bare(
        [&] { ImGui::ActivateItem(ImHashStr(label, 0, scope ? ImHashStr(scope, 0, win->ID) : win->ID)); });
    (*this)(p, s);
    (*this)(p, s);
  }
};

app::EditorState installed() {
  auto f = fixtures::house_of(2);
  app::EditorState s;
  app::install_project(s, f.working, f.model, "Test");
  return s;
}

TEST(NetworkDialogState, ChangeStepBackSaveAndAdopt) {
  Frames frame;
  app::EditorState s = installed();
  NetworkDialogState p = open_network_draft_panel(s.document.model.network);
  frame(p, s);
  EXPECT_EQ(adopt_refusal(p), "Der Entwurf enthält noch keine Änderungen.");
  frame.click(p, s, "Netz übernehmen");
  EXPECT_FALSE(p.adopt_requested) << "disabled while nothing changed";
  // Stepping back with an empty undo list must leave the draft as it is.
  frame.click(p, s, "Zurück");
  EXPECT_TRUE(p.editor.network.points.empty());

  frame.click(p, s, "Beispiel");
  ASSERT_EQ(p.editor.network.points.size(), 12u);
  ASSERT_EQ(p.editor.undo.size(), 1u) << "the changing frame left one undo step";
  EXPECT_FALSE(adopt_refusal(p));
  frame.click(p, s, "Zurück");
  // The example came in as one undo step, so a single step back removes all 12 points and leaves
  // neither an undo step nor a selection.
  EXPECT_TRUE(p.editor.network.points.empty());
  EXPECT_TRUE(p.editor.undo.empty());
  EXPECT_FALSE(p.editor.selection);
  // ImGui takes the ID only from ### on, so the button keeps its ID when the text before it
  // changes. It lies in the scope network_close, which has to be hashed in first.
  frame.click(p, s, "Schließen###close", "network_close");
  EXPECT_TRUE(p.close_requested);
  // Cleared by hand, otherwise the next close check would pass on the old flag.
  p.close_requested = false;

  frame.click(p, s, "Beispiel");
  // Pressing this only asks for closing. The draft keeps its example points, which the saving and
  // adopting below still need.
  frame.click(p, s, "Entwurf verwerfen###close", "network_close");
  EXPECT_TRUE(p.close_requested) << "the close button's text follows the change";

  // Route variants waiting in "Trassen" block adopting.
  p.editor.view = 3;
  p.route.variants.push_back({"A", {}, false});
  EXPECT_EQ(adopt_refusal(p), "Zuerst den gewählten Weg einfügen oder die Varianten verwerfen.");
  p.route.variants.clear();
  p.editor.view = 2;
  frame(p, s);
  ImGuiWindow* win = ImGui::FindWindowByName("Leitungsnetze");
  // Unlike in click, the panel is drawn only once after the activation, so drawing and the change
  // of view have to happen in the frame that takes up the press.
  frame.headless.bare([&] { ImGui::ActivateItem(ImHashStr("Zeichnen", 0, win->ID)); });
  frame(p, s);
  EXPECT_TRUE(p.editor.drawing);
  EXPECT_EQ(p.editor.view, 0) << "drawing returns to the plan";

  // Saving: the request, then the editor's folder and writer.
  frame.click(p, s, "Schema und Listen sichern");
  ASSERT_TRUE(p.save_requested);
  const auto folder = ortval::test_files::make_temp_folder("netz");
  // The panel has only raised the flag. Building the files, writing the folder and reporting the
  // outcome back are three separate steps, in this order.
  auto files = network_draft_files(p, s.document.items, s.document.model);
  ASSERT_TRUE(files);
  std::vector<studio::paket::PackageFile> package;
  for (auto& [name, bytes] : *files) package.push_back({name, bytes});
  const auto written = studio::paket::publish_file_package(folder.string(), "Netzentwurf", package);
  // Runs before the assert, so that the status printed on failure already reflects the outcome of
  // the writing.
  note_network_draft_saved(p, written);
  ASSERT_TRUE(written) << p.editor.status;
  EXPECT_EQ(p.editor.status, "Gesichert in " + *written);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(*written) / "Schema.svg"));
  std::filesystem::remove_all(folder);

  // Adopting: one journal step that undo takes back.
  frame.click(p, s, "Netz übernehmen");
  ASSERT_TRUE(p.adopt_requested);
  // Counted before adopting, so the check below holds whatever the history already contains.
  const std::size_t steps = s.document.history.undo.size();
  ASSERT_TRUE(adopt_network_draft(p, s));
  EXPECT_EQ(s.document.model.network, p.editor.network);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(p.editor.status, "Leitungsnetz im Projekt übernommen.");
  // After adopting, the draft is compared with the adopted network, so it counts as unchanged
  // although its points are still there.
  EXPECT_FALSE(network_draft_changed(p));
  // The last argument false means undo. One call must empty the network again, which proves that
  // adopting made a single step.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.network.points.empty());
}

TEST(NetworkDialogState, RefusedSaveAndImportMessage) {
  app::EditorState s = installed();
  NetworkDialogState p = open_network_draft_panel(s.document.model.network);
  // A known text beforehand shows that the refusal replaces the status.
  p.editor.status = "vorher";
  push_network_node(p.editor.network, Medium::power, 1, PointRole::source, 0, s.document.model, 1, 1, 0);
  // The group is forced to 0 after the push, and the refusal names the point by its number, 1.
  p.editor.network.points.at(1).group = 0;
  request_network_draft_save(p);
  EXPECT_FALSE(p.save_requested);
  EXPECT_EQ(p.editor.status, "Anschluss 1 prüfen.");

  s.document.items.push_back({.a = {2, 2}, .b = {2, 2}, .id = 50, .kind = gebaeude::Kind::light});
  // The first draft was never adopted, so this second one starts from the same empty network.
  NetworkDialogState q = open_network_draft_panel(s.document.model.network);
  import_draft_terminals(q, s.document.items, s.document.model);
  EXPECT_EQ(q.editor.status,
            "1 Punkte. Lage gebunden, Entwurfswerte übernommen. Anschlüsse und Höhe 2,40 m prüfen.");
  EXPECT_EQ(q.editor.network.points.size(), 1u);
}

TEST(NetworkSchemaList, RowsAndPicking) {
  const projekt::Book model;
  Network n;
  push_network_node(n, Medium::extract, 3, PointRole::source, 0, model, 0, 0, 2.5);
  push_network_node(n, Medium::extract, 3, PointRole::terminal, 0, model, 4, 0, 2.5);
  // Asked for as 1 to 2, the link is stored with its ends swapped, hence the "2 → 1" in the row.
  // It gets number 3, following points 1 and 2.
  ASSERT_TRUE(connect_network_points(n, 1, 2, model));
  // Set before validating, because the check's sums are what the row prints as its flow.
  n.points.at(2).load = 60;
  const NetworkCheck check = validate_network(n, {}, model);
  const Link& link = n.links.begin()->second;
  ASSERT_EQ(link.a, 2u) << "extract air runs toward the central unit";
  ASSERT_TRUE(check.sums.contains(2));
  EXPECT_EQ(schema_link_row(link, n, check),
            "3    2 → 1    " + std::to_string(int(link.size[0])) + " × " + std::to_string(int(link.size[1])) +
                " mm    ·    " + flow_text(check.sums.at(2), Medium::extract));
  // Link 9 and its points 7 and 8 are in neither the network nor the check. The row must still be
  // built, with "offen" in place of the flow.
  EXPECT_EQ(schema_link_row(Link{9, 7, 8, {100, 100}}, n, check), "9    7 → 8    100 × 100 mm    ·    offen");
  EXPECT_EQ(schema_link_row(Link{9, 7, 8, {62.5, 40}}, n, check), "9    7 → 8    62,5 × 40 mm    ·    offen");
  EXPECT_EQ(schema_point_label(n.points.at(1)), "Abluft 03  ·  1  ·  " + n.points.at(1).name);
  // 12.25 lies exactly between two printed values and comes out as 12,2, not 12,3. The last number
  // counts the open flows.
  EXPECT_EQ(flow_text({12.25, 0, 1}, Medium::water), "12,2 l/h + 1 offen");

  const RoomAir air{120, 100, 0, 10, 0, 130, 90, 2};
  // The balance is 120 − 100 + 0 − 10 = +10. The targets 130 and 90 are only printed and do not
  // enter it.
  EXPECT_EQ(room_balance_line("EG · 1.01", air),
            "EG · 1.01   ·   Zu 120,0   Ab 100,0   Über +0,0 / −10,0   ·   Saldo +10,0   ·   Ziele Zu 130,0  "
            " Ab 90,0 "
            "(2 offen)");
  RoomAir open = air;
  // With one flow still open the balance has no number, so the text says so instead.
  open.open_flows = 1;
  EXPECT_NE(room_balance_line("R", open).find("Saldo offen"), std::string::npos);

  // A click on a segment row reports its number.
  plattform::testing::HeadlessWindow gui({900, 700}, "Schema", {880, 680});
  // Point rows step in by 14 points a level, sources not at all, from level 12 on no further; the room
  // text stands in the same row, right beside the label.
  NetworkCheck with_room;
  with_room.rooms[1] = "EG · 1.01";
  for (const auto [depth, inset] : {std::pair{0, 0.0f}, {1, 14.0f}, {12, 168.0f}, {15, 168.0f}}) {
    // Measured inside the frame, since the last item's rectangle and the cursor belong to the
    // window being drawn. The last item is the room text, so its left edge is the inset plus the
    // label and one item spacing.
    const auto [moved, drop, label] = gui.frame([&] {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      std::optional<std::uint32_t> none;
      show_schema_point_row(n.points.at(1), std::uint64_t(depth), with_room, std::nullopt, none);
      return std::tuple{ImGui::GetItemRectMin().x - at.x,
                        ImGui::GetItemRectMin().y - at.y,
                        ImGui::CalcTextSize(schema_point_label(n.points.at(1)).c_str()).x +
                            ImGui::GetStyle().ItemSpacing.x};
    });
    EXPECT_FLOAT_EQ(moved, inset + label) << depth;
    EXPECT_FLOAT_EQ(drop, 0) << depth;
  }
  // The list reports a number only in the frame that takes up the click, so it is kept here across
  // the frames that follow.
  std::optional<std::uint32_t> picked;
  const auto frame = [&] {
    gui.frame([&] {
      if (auto id = show_network_schema_list(check, n, std::nullopt, nullptr)) picked = id;
    });
  };
  frame();
  // A link row is seeded with its number plus 0x40000000, the point row further down with its bare
  // number.
  const int key = 3 + 0x40000000;
  const ImGuiID seed = ImHashData(&key, sizeof key, ImGui::FindWindowByName("Schema")->ID);
  gui.bare([&] { ImGui::ActivateItem(ImHashStr(schema_link_row(link, n, check).c_str(), 0, seed)); });
  frame();
  frame();
  EXPECT_EQ(picked, 3u);

  // The schema view: picking a point row selects it, takes its strand for new points and returns to the
  // plan.
  NetworkEditor e;
  e.network = n;
  e.view = 2;
  const auto mode = [&] { gui.frame([&] { show_network_schema_mode(e, {}, 500, model); }); };
  mode();
  ImGuiWindow* list = nullptr;
  // ImGui puts a child window's name together from the parent's name, the given name and an ID, so
  // the list is found by the part in the middle. It exists only after the first frame above.
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::string_view(w->Name).find("network.schema") != std::string_view::npos) list = w;
  ASSERT_NE(list, nullptr);
  const int point = 2;
  gui.bare([&] {
    ImGui::ActivateItem(
        ImHashStr(schema_point_label(n.points.at(2)).c_str(), 0, ImHashData(&point, sizeof point, list->ID)));
  });
  mode();
  mode();
  EXPECT_EQ(e.selection, 2u);
  EXPECT_EQ(e.current_medium, Medium::extract);
  EXPECT_EQ(e.current_strand, 3);
  EXPECT_DOUBLE_EQ(e.current_height, 2.5);
  EXPECT_EQ(e.view, 0);
}

}  // namespace

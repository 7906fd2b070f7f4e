// The reference window in headless frames: the own project loaded as A, an outside file as B, the wall
// marked and adopted with its door as one journal step that undo takes back; the example pair and the way
// back to the project.
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/auswahl.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::referenzen;
namespace fs = std::filesystem;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 850), "IFC-Referenzen", ImVec2(1200, 800), 0};
  void operator()(ReferenceDialogState& w, const app::EditorState& s) {
    headless.frame([&] {
      grundlage::job_runner().take_finished();  // as the editor frame does before it draws
      finish_reference_load(w);
      show_reference_window(w, s.document.model, s.document.items, 1180, 760);
    });
  }
  void until_loaded(ReferenceDialogState& w, const app::EditorState& s) {
    while (w.reference_job) {
      (*this)(w, s);
      std::this_thread::yield();
    }
  }
};

std::string hex_of(const std::vector<std::uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) out += digits[b >> 4], out += digits[b & 15];
  return out;
}

// A 3 × 2 RGB PNG as a topic stores it.
std::vector<std::uint8_t> small_png() {
  plattform::bild::Image image{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200)};
  return *plattform::bild::encode_rgb_png(image);
}

app::EditorState house_state() {
  auto house = fixtures::house_of(1);
  house.model.meta = ausgabe::Meta{};
  app::EditorState s;
  app::install_project(s, std::move(house.working), std::move(house.model), "Test");
  return s;
}

TEST(ReferenceWindow, LoadCompareAdoptUndo) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-refwin");
  // Wall 1 stands free: the export joins walls that meet, and only a plain box is adopted.
  gebaeude::Items room = fixtures::four_walls(1);
  room[1].a.y = room[3].b.y = 1;
  room.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
  std::ofstream(dir / "Bestand.ifc", std::ios::binary)
      << *ifc::export_ifc4_step(room, projekt::Book{}, ausgabe::Meta{}, 0);

  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  ASSERT_TRUE(w.reference_job);  // the own project as A
  EXPECT_FALSE(open_reference_window(s.document.model, {}).reference_job) << "an empty storey starts nothing";
  {
    std::optional<ReferenceDialogState> closed(open_reference_window(s.document.model, s.document.items));
    ASSERT_TRUE(closed->reference_job);
    const grundlage::CancelFlag flag = closed->reference_job->job.cancel_flag();
    closed.reset();
    EXPECT_TRUE(flag->cancelled) << "a closed window gives up its load";
  }
  frame.until_loaded(w, s);
  ASSERT_TRUE(w.models[0]) << w.texts.notice;
  EXPECT_FALSE(w.references.sources[0]);
  EXPECT_FALSE(reference_placement_changed(w));

  start_reference_load(grundlage::job_runner(), w.reference_job, w.texts, 1, (dir / "Bestand.ifc").string());
  frame.until_loaded(w, s);
  ASSERT_TRUE(w.models[1]) << w.texts.notice;
  ASSERT_TRUE(w.references.sources[1]);
  EXPECT_EQ(w.references.sources[1]->fingerprint, w.models[1]->fingerprint);
  EXPECT_EQ(w.step, 1u);  // both loaded: the comparison
  EXPECT_EQ(w.side, 1u);
  EXPECT_FALSE(w.rows.empty());
  EXPECT_TRUE(reference_placement_changed(w));

  // The comparison's filter chips, each with its count, all inside the 334-point step column: a chip
  // narrows the list and selects its first row.
  frame(w, s);
  // The step column is drawn before the view but stands 16 points right of it, on the same top line.
  const ImGuiWindow* view = frame.headless.holding("##referenz-ansicht");
  const ImGuiWindow* steps = frame.headless.holding("##referenz-schritte");
  ASSERT_TRUE(view && steps);
  EXPECT_EQ(view->Pos.y, steps->Pos.y);
  EXPECT_EQ(steps->Pos.x - (view->Pos.x + view->Size.x), 16);
  EXPECT_EQ(steps->Size.x, 334);
  std::vector<ChangeFlags> flags;
  for (const ComparisonRow& row : w.rows) flags.push_back(row.changes);
  const ImGuiWindow* page = frame.headless.holding("/05245461");
  ASSERT_NE(page, nullptr);
  const std::string added = "Neu " + std::to_string(zeilen::filter_chip_count(change::New, flags));
  frame.headless.activate(ImHashStr(added.c_str(), 0, page->ID));
  frame(w, s);
  frame(w, s);
  EXPECT_EQ(w.change_filter, change::New);
  ASSERT_FALSE(w.selected_key.empty());
  EXPECT_TRUE(std::ranges::any_of(
      w.rows, [&](const ComparisonRow& r) { return r.key == w.selected_key && (r.changes & change::New); }));
  EXPECT_LE(page->ContentSize.x, page->Size.x) << "no chip runs past the column";
  w.change_filter = 0;

  // Placed beside the local room, the wall with the door marked on the wall page.
  w.references.sources[1]->alignment.origin = {20, 0, 0};
  for (const auto& [key, e] : w.models[1]->elements)
    if (e.name == "Wand 01") w.selected_key = key;
  w.step = 3;
  frame(w, s);
  w.pending_adoption = AdoptionMark{w.selected_key, 1, false};
  frame(w, s);
  ASSERT_TRUE(w.pending_adoption);
  EXPECT_EQ(reference_status_line(w),
            "Wand mit Öffnungen vorgemerkt · Die Übernahme ändert den Grundriss und ist als Gruppe "
            "rückgängig zu machen.");

  // A mark whose wall is no longer the selected one is not adopted unseen.
  const std::string marked = w.selected_key;
  w.selected_key = "anderes";
  EXPECT_FALSE(apply_reference_window(w, s));
  EXPECT_EQ(w.texts.notice, "Wand erneut auswählen und prüfen.");
  EXPECT_EQ(s.document.history.undo.size(), 0u);
  w.selected_key = marked;

  std::size_t before = s.document.items.size();
  std::uint32_t wall_id{};
  ASSERT_TRUE(apply_reference_window(w, s, &wall_id)) << w.texts.notice;
  ASSERT_TRUE(std::ranges::any_of(s.document.items, [&](const gebaeude::Item& i) {
    return i.id == wall_id && i.kind == gebaeude::Kind::wall;
  })) << "the adopted wall is named";
  EXPECT_EQ(s.document.items.size(), before + 2);
  EXPECT_EQ(s.document.model.references.links.size(), 1u);
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  EXPECT_FALSE(reference_placement_changed(w));
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items.size(), before);
  EXPECT_TRUE(s.document.model.references.links.empty());

  // Settings that break their limits are refused before anything is adopted.
  const References kept = s.document.model.references;
  w.references.properties.assign(33, "Pset_WallCommon.FireRating");
  EXPECT_FALSE(apply_reference_window(w, s));
  EXPECT_EQ(w.texts.notice, "Ungültige IFC-Eigenschaftsliste.");
  EXPECT_EQ(s.document.model.references, kept);
  EXPECT_EQ(s.document.history.undo.size(), 0u);
  w.references.properties = s.document.model.references.properties;
  w.texts.notice.clear();

  // The wall page's source switch: the chosen source keeps the mark, the other one drops it.
  w.step = 3;
  frame(w, s);
  for (const auto& [label, kept] : {std::pair{"Quelle B", true}, std::pair{"Quelle A", false}}) {
    w.pending_adoption = AdoptionMark{w.selected_key, 1, false};
    frame.headless.frame([&] {
      for (ImGuiWindow* page : ImGui::GetCurrentContext()->Windows)
        if (page->WasActive && std::string_view(page->Name).ends_with("/05245463"))
          ImGui::ActivateItem(ImHashStr(label, 0, page->ID));
      finish_reference_load(w);
      show_reference_window(w, s.document.model, s.document.items, 1180, 760);
    });
    frame(w, s);
    EXPECT_EQ(w.pending_adoption.has_value(), kept) << label;
  }
  EXPECT_EQ(w.side, 0u);

  // Leaving the mark's step drops it.
  w.side = 1;
  w.pending_adoption = AdoptionMark{w.selected_key, 1, false};
  w.step = 1;
  frame(w, s);
  EXPECT_FALSE(w.pending_adoption);
  fs::remove_all(dir);
}

// The head row's "Beispiel" would replace a placement not yet adopted: it stays inert until the placement
// is back as stored; "Zum Projekt" leads back from the example.
TEST(ReferenceWindow, ExampleButtonWaitsForTheStoredPlacement) {
  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  frame.until_loaded(w, s);
  auto press = [&](const char* label) {
    frame.headless.activate(frame.headless.id(label));
    frame(w, s);
    frame(w, s);
  };
  w.references.tolerance_mm = 2;
  ASSERT_TRUE(reference_placement_changed(w));
  press("Beispiel");
  EXPECT_FALSE(w.example_mode);
  w.references.tolerance_mm = w.project_references.tolerance_mm;
  press("Beispiel");
  EXPECT_TRUE(w.example_mode);
  press("Zum Projekt");
  EXPECT_FALSE(w.example_mode);
  frame.until_loaded(w, s);  // the way back reads the own model again; the test ends after that reader
  press("Schließen");
  EXPECT_TRUE(w.close_requested);
}

TEST(ReferenceWindow, ExampleAndBackToProject) {
  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  EXPECT_EQ(comparison_side_caption(w, 0), "A   Eigenes Modell · nicht geladen");
  EXPECT_EQ(comparison_side_caption(w, 1), "B   IFC wählen · nicht geladen");
  frame.until_loaded(w, s);
  // Settings and camera of the project's comparison give way to the example's own.
  w.references.tolerance_mm = 25;
  w.references.properties = {"Pset_WallCommon.AcousticRating"};
  w.yaw = 1.2, w.pitch = 0.1, w.zoom = 3, w.pan_x = 0.3f;
  load_reference_example(w);
  EXPECT_EQ(w.references.tolerance_mm, referenzen::default_references().tolerance_mm);
  EXPECT_EQ(w.references.properties, referenzen::default_references().properties);
  EXPECT_EQ(std::tuple(w.yaw, w.pitch, w.zoom, w.pan_x, w.pan_y), std::tuple(-0.65, 0.68, 1.0, 0.0f, 0.0f));
  EXPECT_EQ(comparison_side_caption(w, 1), "B   Raum B.ifc · mm · 10");
  EXPECT_TRUE(w.example_mode);
  EXPECT_EQ(w.step, 1u);
  EXPECT_EQ(w.side, 1u);
  EXPECT_EQ(w.selected_key, "0000000000000000000037");
  EXPECT_EQ(w.rows.size(), 11u);
  frame(w, s);
  EXPECT_EQ(reference_status_line(w), "Zwei Ursprünge · m und mm · unabhängiger Kontrollpunkt");
  auto candidates = property_candidates(w);
  EXPECT_TRUE(std::find(candidates.begin(), candidates.end(), "Pset_WallCommon.FireRating") !=
              candidates.end());
  std::vector<std::string> names(31, "X.Y");
  toggle_property(names, "A.B", true);
  EXPECT_EQ(names.size(), 32u);
  toggle_property(names, "C.D", true);  // the 33rd does not stick
  EXPECT_EQ(names.size(), 32u);
  toggle_property(names, "X.Y", false);
  EXPECT_EQ(names, std::vector<std::string>{"A.B"});
  w.selected_key = "0000000000000000000067";  // the slab: the wall page takes the first wall instead
  w.side = 1;
  force_wall_selection(w);
  EXPECT_EQ(w.selected_key, "0000000000000000000027");
  w.references.requirements.rules = preset_exchange_rules(false);
  for (std::size_t step = 0; step < 6; ++step) {  // every page draws on the example
    w.step = step;
    frame(w, s);
  }

  reset_reference_dialog(w, s.document.model, s.document.items);
  EXPECT_FALSE(w.example_mode);
  EXPECT_EQ(w.step, 0u);
  EXPECT_FALSE(w.models[1]);
  EXPECT_TRUE(w.reference_job);  // the own project again, as A has no file
  frame.until_loaded(w, s);
  EXPECT_TRUE(w.models[0]);
  EXPECT_EQ(reference_status_line(w), "Dateien bleiben lokal. Das Projekt speichert Verweise und Prüfdaten.");
}

// The list's search: trimmed, lower case of any script on both sides, label or key; the filter first.
TEST(ReferenceWindow, ComparisonRowsBySearchAndFilter) {
  const std::vector<ComparisonRow> rows{{"3vX0", "Wand Łódź Ost", {}, {}, change::Moved},
                                        {"1aB2", "ΤΟΙΧΟΣ Nord", {}, {}, change::New},
                                        {"7Qz9", "Fenster Süd", {}, {}, 0}};
  const struct {
    ChangeFlags filter;
    std::string_view search;
    std::vector<std::string> keys;
  } cases[] = {
      {0, "", {"3vX0", "1aB2", "7Qz9"}},
      {0, "   ", {"3vX0", "1aB2", "7Qz9"}},
      {0, "  ŁÓDŹ ", {"3vX0"}},
      {0, "τοιχος", {"1aB2"}},
      {0, "FENSTER SÜD", {"7Qz9"}},
      {0, "qz", {"7Qz9"}},
      {change::New, "wand", {}},
      {0x3C, "", {"3vX0"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys;
    for (const ComparisonRow* row : visible_comparison_rows(rows, c.filter, c.search))
      keys.push_back(row->key);
    EXPECT_EQ(keys, c.keys) << c.search;
  }
}

TEST(ReferenceWindow, ResidualLinesOfThePlacement) {
  Alignment a = source_alignment(References{}, 1);
  auto open = placement_residual_lines(a, 3);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].text, "Punktabgleich offen");
  a.registered = true;
  a.project[1][2] = a.local[1][2] + 0.004;  // P2 misses by 4 mm
  auto lines = placement_residual_lines(a, 3);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "P2   4,00 mm");
  EXPECT_TRUE(lines[0].beyond_tolerance);
  EXPECT_EQ(lines[1].text, "Kontrollpunkt   0,00 mm");
  EXPECT_FALSE(lines[1].beyond_tolerance);
  EXPECT_FALSE(placement_residual_lines(a, 4)[0].beyond_tolerance);  // beyond means greater, not equal
}

// A slot's placement survives reloading the same file, by path (with a notice when its content changed) or
// by content from another folder; another file starts from the default placement.
TEST(ReferenceWindow, PlacementAcrossReloads) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-refpos");
  fs::create_directories(dir / "Kopie");
  auto write_room = [&](const fs::path& path, double door_at) {
    gebaeude::Items room = fixtures::four_walls(1);
    room.push_back(fixtures::door(5, {door_at, 0}, {door_at + 1, 0}, 1));
    auto text = ifc::export_ifc4_step(room, projekt::Book{}, ausgabe::Meta{}, 0);
    ASSERT_TRUE(text) << text.error().text;
    std::ofstream(path, std::ios::binary) << *text;
  };
  write_room(dir / "Bestand.ifc", 2);
  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  frame.until_loaded(w, s);
  auto load = [&](const fs::path& path) {
    start_reference_load(grundlage::job_runner(), w.reference_job, w.texts, 1, path.string());
    frame.until_loaded(w, s);
    EXPECT_TRUE(w.models[1]) << w.texts.notice;
  };
  load(dir / "Bestand.ifc");
  ASSERT_TRUE(w.references.sources[1]);
  const Alignment standard = source_alignment(References{}, 1);
  EXPECT_EQ(w.references.sources[1]->alignment, standard);
  Alignment placed = standard;
  placed.origin = {20, 5, 1};
  placed.north_deg = 12;
  placed.registered = true;
  w.references.sources[1]->alignment = placed;
  const std::string first = w.references.sources[1]->fingerprint;

  write_room(dir / "Bestand.ifc", 4);  // edited under the same name
  load(dir / "Bestand.ifc");
  EXPECT_NE(w.references.sources[1]->fingerprint, first);
  EXPECT_EQ(w.references.sources[1]->alignment, placed);
  EXPECT_EQ(w.texts.notice, "Dateistand geändert. Lage und Prüfpunkt erneut kontrollieren.");

  fs::copy_file(dir / "Bestand.ifc", dir / "Kopie" / "Bestand.ifc");  // the same content elsewhere
  load(dir / "Kopie" / "Bestand.ifc");
  EXPECT_EQ(w.references.sources[1]->alignment, placed);
  EXPECT_EQ(w.texts.notice, "");

  write_room(dir / "Anderes.ifc", 6);
  load(dir / "Anderes.ifc");
  EXPECT_EQ(w.references.sources[1]->alignment, standard);
  fs::remove_all(dir);
}

// The placement page of a loaded outside file carries the north field; a press on it takes the keyboard
// there, as the field of that name exists in one of the window's panes.
TEST(ReferenceWindow, PlacementPageShowsTheNorthField) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-refnord");
  auto text = ifc::export_ifc4_step(fixtures::four_walls(1), projekt::Book{}, ausgabe::Meta{}, 0);
  ASSERT_TRUE(text) << text.error().text;
  std::ofstream(dir / "Bestand.ifc", std::ios::binary) << *text;
  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  frame.until_loaded(w, s);
  start_reference_load(grundlage::job_runner(), w.reference_job, w.texts, 1, (dir / "Bestand.ifc").string());
  frame.until_loaded(w, s);
  ASSERT_TRUE(w.models[1]) << w.texts.notice;
  w.step = 0;
  w.side = 1;
  frame(w, s);
  bool found = false;
  for (ImGuiWindow* pane : frame.headless.context()->Windows) {
    if (!pane->WasActive) continue;
    // The activated field opens its typed input.
    const ImGuiID field =
        plattform::testing::HeadlessWindow::id_under(pane->ID, "##ziehen", {"##nordrichtung"});
    const ImGuiID typed =
        plattform::testing::HeadlessWindow::id_under(pane->ID, "##eingabe", {"##nordrichtung"});
    frame.headless.activate(field);
    for (int i = 0; i < 4; ++i) frame(w, s);
    const ImGuiID active = frame.headless.context()->ActiveId;
    if (active == field || active == typed) found = true;
  }
  EXPECT_TRUE(found);
  fs::remove_all(dir);
}

// A worker that ends without handing over a result (here: by an exception, which must not end the
// program) is reported once its thread is gone; the loaded sources stay as they were.
TEST(ReferenceWindow, LoadEndingWithoutResult) {
  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  frame.until_loaded(w, s);
  ASSERT_TRUE(w.models[0]);
  const std::string fingerprint = w.models[0]->fingerprint;

  std::atomic<bool> release{false};
  auto started = grundlage::job_runner().start("IFC-Geometrie", [&release]() -> ReferenceOutcome {
    while (!release) std::this_thread::yield();
    throw std::runtime_error("kein Ergebnis");
  });
  ASSERT_TRUE(started);
  w.reference_job = ReferenceJob{std::move(*started), std::string("Bestand.ifc"), 1};
  EXPECT_TRUE(finish_reference_load(w));  // still running: look again soon; nothing reported yet
  frame(w, s);
  EXPECT_TRUE(w.reference_job);
  EXPECT_EQ(w.texts.notice, "");
  release = true;
  frame.until_loaded(w, s);
  EXPECT_FALSE(finish_reference_load(w));
  EXPECT_EQ(w.texts.notice, "IFC-Auswertung unterbrochen.");
  ASSERT_TRUE(w.models[0]);
  EXPECT_EQ(w.models[0]->fingerprint, fingerprint);
  EXPECT_FALSE(w.models[1]);
  EXPECT_FALSE(w.references.sources[1]);

  // A file too large for the bodies is refused with a pointer to the product list, which lives elsewhere.
  auto refused = grundlage::job_runner().start("IFC-Geometrie", []() -> ReferenceOutcome {
    return grundlage::fail(
        std::string("3D unterstützt maximal 15.000 Produkte mit Darstellung. Die Liste bleibt verfügbar."));
  });
  ASSERT_TRUE(refused);
  w.reference_job = ReferenceJob{std::move(*refused), std::string("Gross.ifc"), 1};
  frame.until_loaded(w, s);
  EXPECT_EQ(
      w.texts.notice,
      "3D unterstützt maximal 15.000 Produkte mit Darstellung. Die Liste bleibt verfügbar. Die Liste steht "
      "unter Ausgabe · IFC-Abgleich · ID-Vergleich.");
  EXPECT_FALSE(w.models[1]);
}

// The footer as the user meets it: a running load offers "Abbrechen", which ends it; with both sides loaded
// "Übernehmen" asks for the apply and "Verwerfen" for the close, and a typed title holds "Übernehmen" back.
TEST(ReferenceWindow, FooterButtonsCancelApplyAndDiscard) {
  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  frame.until_loaded(w, s);
  const auto draw = [&] { show_reference_window(w, s.document.model, s.document.items, 1180, 760); };

  std::atomic<bool> release{false};
  auto started = grundlage::job_runner().start("IFC-Geometrie", [&release]() -> ReferenceOutcome {
    while (!release) std::this_thread::yield();
    throw std::runtime_error("kein Ergebnis");
  });
  ASSERT_TRUE(started);
  const grundlage::CancelFlag cancel = started->cancel_flag();
  w.reference_job = ReferenceJob{std::move(*started), std::string("Bestand.ifc"), 1};
  frame.headless.frame(draw);
  const ImGuiWindow* status = frame.headless.holding("##referenz-status");
  ASSERT_NE(status, nullptr);
  frame.headless.activate(ImHashStr("Abbrechen", 0, status->ID));
  frame.headless.frames(2, draw);
  EXPECT_FALSE(w.reference_job);
  EXPECT_TRUE(cancel->cancelled.load());
  release = true;

  // A source B not yet stored: the placement differs from the stored one.
  w.references.sources[1] = Source{};
  frame.headless.frame(draw);
  ASSERT_TRUE(reference_placement_changed(w));
  const ImGuiID apply = frame.headless.id("Übernehmen"),
                discard = frame.headless.id("###discard", {"reference_discard"});
  w.title_input = "Frage";
  frame.headless.activate(apply);
  frame.headless.frames(2, draw);
  EXPECT_FALSE(w.apply_requested) << "a typed title waits to be taken over";
  w.title_input = " ";
  frame.headless.activate(apply);
  frame.headless.frames(2, draw);
  EXPECT_TRUE(w.apply_requested);
  frame.headless.activate(discard);
  frame.headless.frames(2, draw);
  EXPECT_TRUE(w.close_requested);
}

TEST(ReferenceWindow, ReviewTopicsImportedShownAndSaved) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-refbcf");
  Frames frame;
  app::EditorState s = house_state();
  ReferenceDialogState w = open_reference_window(s.document.model, s.document.items);
  frame.until_loaded(w, s);
  load_reference_example(w);
  EXPECT_EQ(default_topic_author(w), "ORTVAL CAD");

  Issue topic;
  topic.id = new_bcf_guid();
  topic.view = new_bcf_guid();
  topic.title = "Nordwand prüfen";
  topic.status = "Active";  // another tool's status is kept
  topic.author = "Baustelle";
  topic.date = "2026-12-12T09:30:05Z";
  topic.ids = {"0000000000000000000037", "0000000000000000000999"};
  topic.camera = Camera{{0, 0, 10}, {0, 0, -1}, {0, 1, 0}, 8};
  topic.png = hex_of(small_png());
  Issue forged = topic;  // its header claims 4,096 pixels
  forged.id = new_bcf_guid();
  forged.view = new_bcf_guid();
  forged.title = "Zu groß";
  forged.png = hex_of(small_png());
  forged.png.replace(32, 8, "00001000");
  fs::path package = dir / "Rueckmeldung.bcfzip";
  std::ofstream(package, std::ios::binary) << *write_bcf_zip({topic});
  import_bcf_file(w, package.string());
  ASSERT_EQ(w.references.issues.size(), 1u) << w.texts.notice;
  EXPECT_EQ(w.texts.info, "BCF-Themen zugeordnet. Änderungen zur Übernahme bereit.");
  EXPECT_EQ(w.references.issues[0].status, "Active");
  w.step = 4;
  w.topic_index = 7;  // beyond the list: the last topic is shown
  frame(w, s);
  EXPECT_EQ(w.topic_index, 0u);
  // The picture is decoded once for the shown topic; one that cannot be shown leaves the cache as it is.
  ASSERT_TRUE(w.snapshot_cache);
  EXPECT_EQ(w.snapshot_cache->topic_id, topic.id);
  EXPECT_EQ(w.snapshot_cache->width, 3);
  w.references.issues.push_back(forged);
  w.topic_index = 1;
  frame(w, s);
  ASSERT_TRUE(w.snapshot_cache);
  EXPECT_EQ(w.snapshot_cache->topic_id, topic.id);
  w.references.issues.pop_back();
  w.topic_index = 0;

  // Seen from the topic's camera straight down: plan view on the selected, isolated wall.
  show_topic_object(w, w.references.issues[0], "0000000000000000000037");
  EXPECT_EQ(w.selected_key, "0000000000000000000037");
  EXPECT_TRUE(w.isolate);
  EXPECT_TRUE(w.plan_view);
  EXPECT_NEAR(w.pitch, std::numbers::pi / 2, 1e-9);
  // The topics page names the shown object and lets the user end the isolation there.
  frame(w, s);
  const ImGuiWindow* page = frame.headless.holding("05245464");
  ASSERT_NE(page, nullptr);
  const ImGuiID isolate = plattform::testing::HeadlessWindow::id_under(page->ID, "Isolieren");
  frame.headless.activate(isolate);
  frame(w, s);
  EXPECT_FALSE(w.isolate);
  EXPECT_EQ(w.selected_key, "0000000000000000000037");

  fs::path target = dir / "Pruefpunkte.bcfzip";
  save_bcf_topics(w, target.string());
  EXPECT_EQ(w.texts.info, "BCF lokal gespeichert und zurückgelesen · " + target.string()) << w.texts.notice;
  EXPECT_TRUE(fs::exists(target));
  import_bcf_file(w, package.string());  // an import drops the cached picture
  EXPECT_FALSE(w.snapshot_cache);
  import_bcf_file(w, "\\\\server\\a.bcfzip");
  EXPECT_EQ(w.texts.notice, "Eine lokale BCF-Datei wählen.");
  fs::path huge = dir / "gross.bcfzip";
  std::ofstream(huge).put('P');
  fs::resize_file(huge, 33554433);  // one byte more than a package may hold
  import_bcf_file(w, huge.string());
  EXPECT_EQ(w.texts.notice, "BCF-Paket leer oder größer als 32 MiB.");
  import_bcf_file(w, (dir / "fehlt.bcfzip").string());
  EXPECT_TRUE(w.texts.notice.starts_with("Die Datei wurde nicht gefunden.")) << w.texts.notice;
  save_bcf_topics(w, "\\\\server\\a.bcfzip");
  EXPECT_EQ(w.texts.notice, "Einen lokalen Zielordner wählen.");
  fs::remove_all(dir);
}

TEST(ReviewTopicPicture, OnlyCheckedPngsDecode) {
  const std::string good = hex_of(small_png());
  std::string upper = good;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
  std::string wide = good, bad_signature = good, bad_digit = good;
  wide.replace(32, 8, "00001000");
  bad_signature[2] = '0';
  bad_digit[40] = 'g';
  const struct {
    const char* name;
    std::string hex;
    bool shown;
  } cases[] = {
      {"lower-case hex", good, true},
      {"upper-case hex", upper, true},
      {"odd length", good.substr(1), false},
      {"not a hex digit", bad_digit, false},
      {"header cut short", good.substr(0, 46), false},
      {"not a PNG", bad_signature, false},
      {"4,096 pixels wide", wide, false},
      {"data cut off", good.substr(0, good.size() - 30), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    auto image = decode_topic_picture(c.hex);
    EXPECT_EQ(image.has_value(), c.shown) << c.name;
    if (image) {
      EXPECT_EQ(image->width * 10 + image->height, 32) << c.name;
    }
  }
}

TEST(ReferenceWindow, StatusLineFollowsTheStoredSources) {
  ReferenceDialogState w;
  EXPECT_FALSE(has_source(w));
  EXPECT_EQ(reference_status_line(w), "Dateien bleiben lokal. Das Projekt speichert Verweise und Prüfdaten.");
  w.references.sources[1] = Source{};
  EXPECT_TRUE(has_source(w));
  EXPECT_EQ(reference_status_line(w), "Zwei Ursprünge · m und mm · unabhängiger Kontrollpunkt");
  w.texts.info = "IDS gesichert.";
  EXPECT_EQ(reference_status_line(w), "IDS gesichert.");
  w.texts.notice = "Fehler.";
  w.pending_adoption = AdoptionMark{"k", 1, true};
  EXPECT_EQ(reference_status_line(w), "Fehler.");  // the error text before the pending mark
  w.discard_pending = true;
  EXPECT_EQ(reference_status_line(w), "Änderungen an den Referenzen verwerfen?");
}

TEST(ReferenceWindow, CounterCheckFormCountsItsRows) {
  struct Case {
    const char* name;
    std::array<std::string, 10> values;
    std::uint64_t unit;
    const char* status;
    bool alarm;
  };
  const std::array<std::string, 10> metres{"6", "0,2", "2.8", "3.6", "4", "0,18", "1.6", "1.3", "0.9", "5.6"};
  std::array<std::string, 10> nine = metres;
  nine[9].clear();
  std::array<std::string, 10> off = metres;
  off[0] = "6,003";
  const Case cases[] = {
      {"all ten in metres", metres, 1, "Manuell erfasst · 10/10 · 0 Abweichungen", false},
      {"nine", nine, 1, "Gegenprobe offen · 9/10 · 0 Abweichungen", true},
      {"one beyond", off, 1, "Manuell erfasst · 10/10 · 1 Abweichungen", true},
      {"metre values read as mm", metres, 0, "Manuell erfasst · 10/10 · 10 Abweichungen", true},
  };
  plattform::testing::HeadlessWindow gui({800, 900});
  for (const Case& c : cases) {
    std::array<Trial, 2> trials;
    trials[1] = Trial{"2024.1", c.unit, "Standardimport", c.values};
    TrialState counts;
    gui.bare([&] {
      ImGui::Begin("Gegenprobe");
      for (std::size_t row = 0; row < 10; ++row) show_counter_check_row(row, trials[1], 2.0, counts);
      show_selected_trial(trials, 1, 2.0);
      ImGui::End();
    });
    const CounterCheckStatus status = counter_check_status(trials[1], counts);
    EXPECT_EQ(status.text, c.status) << c.name;
    EXPECT_EQ(status.alarm, c.alarm) << c.name;
    EXPECT_EQ(trials[0], Trial{}) << c.name;  // only the selected trial is drawn
  }
}

TEST(ReferenceWindow, CounterCheckRowsShowTheSpecimenValuesInMillimetres) {
  EXPECT_EQ(specimen_known_text(0), "6000 mm");
  EXPECT_EQ(specimen_known_text(5), "180 mm");
  // The label takes a cell 124 points wide, wherever the row starts; the known value and the field follow.
  plattform::testing::HeadlessWindow gui({800, 600});
  Trial trial;
  TrialState counts;
  for (const float indent : {0.0f, 20.0f}) {
    float start = 0, field = 0, known = 0;
    gui.bare([&] {
      ImGui::Begin("Gegenprobe");
      ImGui::Indent(indent + 1);
      start = ImGui::GetCursorScreenPos().x;
      show_counter_check_row(0, trial, 2.0, counts);
      field = ImGui::GetItemRectMin().x;
      known = ImGui::CalcTextSize(specimen_known_text(0).c_str()).x;
      ImGui::End();
    });
    EXPECT_FLOAT_EQ(field - start, 124 + known + ImGui::GetStyle().ItemSpacing.x) << indent;
  }
}

}  // namespace

// The findings list draws its rows 38 points apart, as its clipper counts them: three findings fill 114.
TEST(ReferenceWindow, IdsFindingRowsStandThirtyEightPointsApart) {
  ReferenceModel model;
  model.schema = "IFC4";
  std::vector<Rule> rules;
  for (const char* c : {"IFCWINDOW", "IFCDOOR", "IFCSLAB"}) rules.push_back(Rule{c, c, "IFC4", true, {}});
  ReferenceDialogState w;
  plattform::testing::HeadlessWindow gui({800, 600});
  for (int i = 0; i < 2; ++i)
    gui.bare([&] {
      ImGui::Begin("IDS");
      show_ids_findings(w, model, rules);
      ImGui::End();
    });
  const ImGuiWindow* list = gui.holding("##befunde");
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->ContentSize.y, 3 * 38.0f);
}

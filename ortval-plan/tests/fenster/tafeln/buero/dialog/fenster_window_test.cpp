// The office settings window as the user meets it: the preview's change lines, a read template that leaves
// the targets alone until asked, saving refused with a blank author, and the window in headless frames from
// the form through the confirm view to the apply request.
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/dialog/fenster.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/korrektur/correction.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;
using namespace ortval::buero;
namespace fs = std::filesystem;

OfficeDialogState fresh() {
  OfficeDialogState d;
  d.open = true;
  return d;
}

TEST(OfficePreview, ChangeLinesInTheBaseUnit) {
  struct Case {
    const char* what;
    std::function<void(OfficeDialogState&)> edit;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"nothing", [](OfficeDialogState&) {}, {}},
      {"unit only", [](OfficeDialogState& d) { d.office.unit = 1; }, {"Einheit   mm → cm"}},
      {"German preset on a blank region",
       [](OfficeDialogState& d) { apply_region_preset(d.meta, d.office, 0); },
       {"Land   – → IT", "Region   – → Südtirol / Alto Adige", "Format   A3 → A2"}},
      {"door target in the base unit",
       [](OfficeDialogState& d) {
         d.base_office.unit = d.office.unit = 1;
         d.meta.door_mm = 884;
       },
       {"Türöffnung   95 cm → 88,4 cm"}},
      {"a source field",
       [](OfficeDialogState& d) { d.office.references[1].edition = "2024"; },
       {"Brüstung ab Fertigboden · Fassung   – → 2024"}},
  };
  for (const Case& c : cases) {
    OfficeDialogState d = fresh();
    c.edit(d);
    EXPECT_EQ(office_change_lines(d), c.lines) << c.what;
  }

  // A stored scale of 75 shows as 1:50 and is stored so when the stamp grid is drawn.
  OfficeDialogState d = fresh();
  d.base_meta.scale = d.meta.scale = 75;
  normalize_office_scale(d);
  EXPECT_EQ(office_change_lines(d), (std::vector<std::string>{"Maßstab   1:75 → 1:50"}));
  d.italian = true;
  EXPECT_EQ(office_change_lines(d), (std::vector<std::string>{"Scala   1:75 → 1:50"}));
  EXPECT_EQ(plan_stamp_lines(d.meta).first, "A-101   /   A     ·     DE     ·     A3   1:50");
}

TEST(OfficeTemplate, ReadLeavesTargetsSavingChecksFirst) {
  OfficeDialogState d = fresh();
  Template t = template_of(Office{}, ausgabe::Meta{});
  t.author = "STUDIO";
  t.door_mm = 1000;
  take_office_template(d, template_file_text(t));
  EXPECT_FALSE(d.status) << *d.status;
  EXPECT_EQ(d.meta.author, "STUDIO");
  EXPECT_EQ(d.meta.door_mm, 950u) << "targets only on request";
  EXPECT_EQ(template_targets_line(d), "Ziele der Vorlage   1000 mm / 800 mm");
  d.meta.door_mm = 1000;
  EXPECT_FALSE(template_targets_line(d));

  take_office_template(d, std::string(8193, ' '));
  EXPECT_EQ(d.status, "Vorlage größer als 8 KiB.");

  const fs::path dir = ortval::test_files::make_temp_folder("ortval-buero-fenster");
  const std::string path = (dir / "Studio.ortval-profil.json").string();
  d.meta.author = " ";
  save_office_template(d, path);
  EXPECT_EQ(d.status, "Kürzel hat keinen gültigen Eintrag.");
  EXPECT_FALSE(fs::exists(path));
  d.meta.author = "AB";
  save_office_template(d, path);
  EXPECT_EQ(d.status, "Bürovorlage gespeichert · " + path);
  OfficeDialogState other = fresh();
  open_office_template(other, path);
  EXPECT_EQ(other.meta.author, "AB");
  // A named pipe in place of a template is refused at once and changes nothing.
  const std::string pipe = (dir / "Rohr.ortval-profil.json").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  open_office_template(other, pipe);
  EXPECT_EQ(other.status, "Vorlage nicht lesbar.");
  EXPECT_EQ(other.meta.author, "AB");
  fs::remove_all(dir);
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 900), "Bürovorlagen", ImVec2(1200, 850)};
  OfficeWindowRequests last;
  const app::EditorState* editor = nullptr;
  OfficeFileDialogs dialogs;
  void operator()(OfficeDialogState& d, const std::function<void()>& before = {}) {
    headless.frame([&] {
      if (before) before();
      last = show_office_templates_window(d, dialogs, editor);
    });
  }
  void click(OfficeDialogState& d, ImGuiID id) {
    (*this)(d, [&] { ImGui::ActivateItem(id); });
    (*this)(d);
  }
};

TEST(OfficeWindow, FromTheFormThroughTheConfirmViewToApply) {
  Frames f;
  OfficeDialogState d = fresh();
  for (const OfficePage page : {OfficePage::door_source, OfficePage::sill_source, OfficePage::profile}) {
    d.page = page;
    f(d);
  }
  ImGuiWindow* win = ImGui::FindWindowByName("Bürovorlagen");
  ASSERT_NE(win, nullptr);
  // The review button reads "Änderungen prüfen" in the form and "Übernehmen" in the confirm view.
  const ImGuiID review = ImHashStr("Änderungen prüfen", 0, win->ID);
  const ImGuiID adopt = ImHashStr("Übernehmen", 0, win->ID);
  f.click(d, review);
  EXPECT_FALSE(d.confirming) << "nothing to review yet";

  f.click(d, ImHashStr("Alto Adige · IT", 0, win->ID));
  EXPECT_EQ(d.office.unit, 1u);
  f.click(d, review);
  ASSERT_TRUE(d.confirming);
  EXPECT_FALSE(f.last.apply);
  f.click(d, ImHashStr("Zurücksetzen", 0, win->ID));
  EXPECT_TRUE(office_settings_changed(d)) << "the confirm view has no template row";
  f.click(d, adopt);
  EXPECT_TRUE(f.last.apply);

  // Back to the form, then reset to the base values.
  f.click(d, ImHashStr("###first", 0, ImHashStr("office_first", 0, win->ID)));
  EXPECT_FALSE(d.confirming);
  f.click(d, ImHashStr("Zurücksetzen", 0, win->ID));
  EXPECT_FALSE(office_settings_changed(d));

  // A cancelled file chooser keeps the page; a chosen file shows the profile page, also when it fails.
  std::optional<std::string> chosen;
  f.dialogs.open = [&](std::string_view, std::string_view) { return chosen; };
  d.page = OfficePage::sill_source;
  f.click(d, ImHashStr("Vorlage öffnen …", 0, win->ID));
  EXPECT_EQ(d.page, OfficePage::sill_source);
  chosen = (ortval::test_files::make_temp_folder("ortval-buero-wahl") / "fehlt.json").string();
  f.click(d, ImHashStr("Vorlage öffnen …", 0, win->ID));
  EXPECT_EQ(d.page, OfficePage::profile);
  EXPECT_EQ(d.status, "Vorlage nicht lesbar.");
  fs::remove_all(fs::path(*chosen).parent_path());
}

// The page tabs are selectable labels one text line high, not 34-point buttons; a click shows its page.
TEST(OfficeWindow, PageTabsAreSelectableLabels) {
  plattform::testing::HeadlessWindow gui({1300, 900});
  OfficeDialogState d = fresh();
  ImVec2 last{};
  float line = 0;
  const auto tabs = [&] {
    show_office_tab_row(d);
    last = ImGui::GetItemRectSize();
    line = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;  // a selectable takes the spacing in
  };
  gui.frame(tabs);
  EXPECT_FLOAT_EQ(last.y, line);
  gui.click_last(tabs);
  EXPECT_EQ(d.page, OfficePage::sill_source);
}

// The example plan: doors 13 (1100 mm), 14 (950 mm), 15 to 17 (900 mm); windows with sills of 900 mm but
// 20 (1350 mm) and 23 (150 mm).
TEST(OfficePreview, TargetsCheckedAgainstTheDrawing) {
  const gebaeude::Items plan = beispiel::build_example_plan();
  gebaeude::Items broken = plan;
  broken[20].sill = -0.1;
  struct Case {
    const char* what;
    const gebaeude::Items* items;
    std::uint32_t door_mm, sill_mm;
    int target;
    std::uint64_t unit;
    bool italian;
    korrektur::TargetSummary expected;
  };
  const gebaeude::Items none;
  const std::string unknown = "Nicht prüfbar · Bezug oder Ziel fehlt.";
  const Case cases[] = {
      {"doors",
       &plan,
       950,
       0,
       0,
       0,
       false,
       {"Türrohöffnung",
        "5 Bauteile · 3 darunter · 1 am Zielwert",
        {"T-15   900 mm < 950 mm", "T-16   900 mm < 950 mm", "T-17   900 mm < 950 mm"}}},
      {"sills in cm, Italian",
       &plan,
       0,
       900,
       1,
       1,
       true,
       {"Davanzale da pavimento finito", "7 elementi · 1 sotto · 5 al limite", {"F-23   15 cm < 90 cm"}}},
      {"target off", &plan, 0, 900, 0, 0, false, {"Türrohöffnung", unknown, {}}},
      {"negative sill", &broken, 0, 900, 1, 0, false, {"Brüstung ab Fertigboden", unknown, {}}},
      {"no windows", &none, 0, 900, 1, 0, false, {"Brüstung ab Fertigboden", unknown, {}}},
  };
  for (const Case& c : cases) {
    projekt::Book model;
    model.office.unit = c.unit;
    ausgabe::Meta meta;
    meta.door_mm = c.door_mm;
    meta.sill_mm = c.sill_mm;
    const auto got =
        korrektur::opening_target_summary(*c.items, model, meta, model.office.unit, c.target, c.italian);
    EXPECT_EQ(got.heading, c.expected.heading) << c.what;
    EXPECT_EQ(got.counts, c.expected.counts) << c.what;
    EXPECT_EQ(got.lines, c.expected.lines) << c.what;
  }

  // The preview draws both checks of the edited values in the form and in the confirm view.
  auto editor = std::make_unique<app::EditorState>();
  editor->document.items = plan;
  editor->document.model = projekt::Book{};
  Frames f;
  f.editor = editor.get();
  OfficeDialogState d = fresh();
  d.meta.door_mm = 2000;
  f(d);
  d.confirming = true;
  f(d);
  EXPECT_TRUE(d.confirming);
}

// The form's pieces drawn on their own: a choice out of range shows "?" and stores nothing, the source
// fields give back every field in its place, and the columns keep 179 points for the rows below them.
TEST(OfficePieces, ChoiceSourceFieldsAndColumns) {
  plattform::testing::HeadlessWindow gui({1300, 900}, "Stücke", {1200, 850});
  OfficeDialogState d = fresh();
  Source& source = d.office.references[0];
  source = Source{"a", "b", "c", "d", "2024-01-01", "2030-12-31", "g", "h"};
  const Source before = source;
  static constexpr const char* entries[] = {"A3", "A2", "A1"};
  struct Case {
    float height, column;
  };
  for (const Case c : {Case{700, 521}, Case{150, 40}}) {
    std::size_t index = 7;
    gui.frame([&] {
      if (ImGui::BeginTable("raster", 2)) {
        EXPECT_FALSE(labelled_choice("##format", "Format", index, entries));
        ImGui::EndTable();
      }
      show_source_fields(source, true);
      show_plan_stamp_preview(d.meta);
      show_office_columns(d, {}, nullptr, c.height);
    });
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(source, before);
    int columns = 0;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
      const std::string_view name(w->Name);
      if ((name.starts_with("Stücke/buero-formular_") || name.starts_with("Stücke/buero-vorschau_")) &&
          name.find('/', 8) == std::string_view::npos && w->Active) {
        EXPECT_FLOAT_EQ(w->Size.y, c.column) << name;
        ++columns;
      }
    }
    EXPECT_EQ(columns, 2) << c.height;
  }
}

// The profile page's grids drawn on their own: an unlisted scale is stored as 50 by the stamp grid alone, and
// the grids leave every other value as it was.
TEST(OfficePieces, GridsStoreAnUnlistedScaleAs50) {
  plattform::testing::HeadlessWindow gui({1300, 900});
  OfficeDialogState d = fresh();
  d.meta.scale = 75;
  d.meta.door_mm = 885;
  d.office.unit = 1;
  const OfficeDialogState before = d;
  for (void (*grid)(OfficeDialogState&) : {show_profile_grid, show_target_grid, show_stamp_grid}) {
    gui.bare([&] {
      ImGui::Begin("Raster", nullptr, ImGuiWindowFlags_NoSavedSettings);
      grid(d);
      ImGui::End();
    });
    EXPECT_EQ(d.meta.scale, grid == show_stamp_grid ? 50u : 75u);
  }
  d.meta.scale = 75;
  EXPECT_EQ(d.meta, before.meta);
  EXPECT_EQ(d.office, before.office);
}

}  // namespace

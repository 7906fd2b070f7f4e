// "Laserscans" and "Bestand aus Laserscan" driven by the editor: the scan dialog's end after an adoption,
// the as-built window's requests, and which adopted scan state the check opens on; the photo series window
// opening on the project's last stored series.
#include "ortval-plan/src/fenster/studio/fenster/scanfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

namespace modell = laserscan::modell;

struct Editor {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  Shell shell;  // the editor's windows, ended with the test
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(headless.context());
  Editor() {
    auto h = fixtures::house_of(1);
    app::install_project(*state, h.working, std::move(h.model), "Hof");
  }
};

std::shared_ptr<const modell::Receipt> receipt(std::vector<std::pair<std::uint32_t, std::string>> recorded) {
  modell::Receipt r;
  for (auto& [id, key] : recorded) {
    modell::Recorded e;
    e.item.id = id;
    e.key = std::move(key);
    r.snapshot.items.push_back(std::move(e));
  }
  return std::make_shared<const modell::Receipt>(std::move(r));
}

// The older receipt recorded item 3 while it carried another identity; only the newer one holds it as it is.
TEST(ScanImageCheck, OpensOnTheReceiptThatHoldsTheElement) {
  app::EditorState s;
  const auto older = receipt({{7, "item/7"}, {3, "item/8"}});
  const auto newer = receipt({{3, "item/3"}, {5, "item/5"}});
  s.document.model.stock = {older, newer};
  struct Case {
    const char* name;
    std::size_t index;
    bool by_element;
    std::uint32_t element;
    std::shared_ptr<const modell::Receipt> receipt;  // none: nothing opens
    std::size_t selected;
  } cases[] = {
      {"element in the newer receipt", 0, true, 5, newer, 1},
      {"element only in the older one", 0, true, 7, older, 0},
      {"recorded under another identity first", 0, true, 3, newer, 0},
      {"element in no receipt", 0, true, 9, nullptr, 0},
      {"newest", 0, false, 7, newer, 0},
      {"one before the newest", 1, false, 7, older, 0},
      {"past the oldest", 2, false, 7, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = open_scan_image_check(s, c.index, c.by_element, c.element, {});
    if (!c.receipt) {
      EXPECT_EQ(w, nullptr);
      continue;
    }
    ASSERT_TRUE(w && w->check);
    EXPECT_EQ(w->check->page.receipt, c.receipt);
    EXPECT_EQ(w->check->selected, c.selected);
    EXPECT_EQ(w->opened_for_element, c.by_element ? 1u : 0u);
    EXPECT_EQ(w->element, c.by_element ? c.element : 0u);
    // The check needs the scan original beside the project file; without one nothing runs.
    EXPECT_EQ(w->notice, "Für die Prüfung wird die lokale Projektdatei benötigt.");
    EXPECT_FALSE(w->job);
  }
  // The back of a check opened for an element leads to that element's evidence.
  EXPECT_EQ(modell::back_action(*open_scan_image_check(s, 0, true, 5, {})), (modell::AsBuiltAction{3, 5}));

  app::EditorState empty;
  EXPECT_EQ(open_scan_image_check(empty, 0, false, 0, {}), nullptr);
}

TEST(ScanWindows, AsBuiltActionsSelectShowEvidenceOrEnd) {
  struct Case {
    std::uint8_t kind;
    bool three_d, ends, selects, evidence;
  } cases[] = {{0, false, false, false, false},
               {1, false, true, false, false},
               {2, false, true, true, false},
               {2, true, true, true, false},
               {3, false, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << (c.three_d ? " in 3D" : ""));
    Editor e;
    app::EditorState& s = *e.state;
    HeldWindows& held = e.shell.project->held;
    const app::Item item = s.document.items.front();
    const std::uint32_t id = item.id;
    s.project_view.selection.item.reset();
    s.view.zoom = 12;
    s.view.three_d_mode = c.three_d;
    EXPECT_EQ(carry_out_asbuilt_action(s, e.shell.calls, held, {c.kind, id}), c.ends);
    EXPECT_EQ(s.project_view.selection.item == std::optional<std::uint32_t>(id), c.selects);
    EXPECT_EQ(held.survey.sources.has_value(), c.evidence);
    // The shown 3D view turns to the selected element.
    EXPECT_EQ(s.view.view3d.camera.focus_target.has_value(), c.three_d);
    if (c.kind == 2) {
      // The plan centred on the element's middle, the zoom brought into 28 … 100.
      EXPECT_DOUBLE_EQ(s.view.view_centre.x, (item.a.x + item.b.x) / 2);
      EXPECT_DOUBLE_EQ(s.view.view_centre.y, (item.a.y + item.b.y) / 2);
      EXPECT_EQ(s.view.zoom, 28.0f);
    }
  }
}

// The evidence of a part that an adopted scan state recorded carries "Mit Scan prüfen": a click opens the
// check of that part, and while a check is open the row opens no other. A part no receipt holds has no row.
TEST(ScanWindows, EvidenceOfARecordedPartOpensItsScanCheck) {
  Editor e;
  app::EditorState& s = *e.state;
  HeldWindows& held = e.shell.project->held;
  const std::uint32_t id = s.document.items.front().id;
  aufnahme::show_sources_for_selection(
      s, e.shell.calls, held.survey.sources, held.survey.sources_last_part, true, id);
  ASSERT_TRUE(held.survey.sources);
  const ImGuiID button = plattform::testing::HeadlessWindow::id_under(
      ImHashStr("Quellen am Bauteil##fenster"), "Mit Scan prüfen");
  const auto draw = [&] { show_survey_windows(s, held, e.shell.parts()); };
  const auto click = [&] {
    e.headless.activate(button);
    e.headless.bare(draw);
    e.headless.bare(draw);
  };
  e.headless.bare(draw);
  click();
  EXPECT_FALSE(held.asbuilt) << "no receipt holds the part";

  s.document.model.stock = {receipt(
      {{id, identitaet::lookup_identity_key(s.document.model.identities, "item/" + std::to_string(id))}})};
  e.headless.bare(draw);
  click();
  ASSERT_TRUE(held.asbuilt);
  EXPECT_EQ(held.asbuilt->element, id);
  EXPECT_EQ(held.asbuilt->opened_for_element, 1u);
  const modell::AsBuiltWindow* first = held.asbuilt.get();
  click();
  EXPECT_EQ(held.asbuilt.get(), first);
  EXPECT_TRUE(held.survey.sources) << "the evidence stays open beside the check";
}

TEST(ScanWindows, AdoptionEndsTheScanDialogAndOpensTheFieldBook) {
  Editor e;
  app::EditorState& s = *e.state;
  HeldWindows& held = e.shell.project->held;
  held.scan = std::make_unique<laserscan::ScanDialogState>();
  grundlage::testing::Release release;
  const grundlage::CancelFlag flag = grundlage::new_cancel_flag();
  held.scan->job.emplace(laserscan::RunningScanJob{
      grundlage::testing::held_job(release, laserscan::ScanJobResult{std::string("frei")}, flag), "Scan"});
  held.asbuilt = std::make_unique<modell::AsBuiltWindow>();
  const modell::AsBuiltWindow* kept = held.asbuilt.get();

  end_scan_dialog_after_adoption(s, held);
  EXPECT_TRUE(flag->cancelled.load()) << "its worker is told to stop";
  EXPECT_FALSE(held.scan);
  EXPECT_TRUE(held.survey.workspace) << "Aufmaß opens";
  EXPECT_EQ(held.asbuilt.get(), kept) << "the as-built window keeps its own work";

  end_scan_dialog_after_adoption(s, held);  // nothing open: nothing happens
  EXPECT_FALSE(held.scan);
}

// Only a project on disk with stored series starts comparing the last one with its originals.
TEST(ScanWindows, TheSeriesWindowChecksTheLastStoredSeriesOfAProjectOnDisk) {
  Editor e;
  app::EditorState& s = *e.state;
  HeldWindows& held = e.shell.project->held;
  const auto first = std::make_shared<const bildserie::Selection>();
  const auto last = std::make_shared<const bildserie::Selection>();
  const struct {
    const char* name;
    bool on_disk;
    bildserie::Images stored;
    bool checks;
  } cases[] = {
      {"unsaved project", false, {first, last}, false},
      {"no stored series", true, {}, false},
      {"saved project with series", true, {first, last}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    held.series.reset();
    s.document.model.images = c.stored;
    s.document.current_file.reset();
    if (c.on_disk)
      s.document.current_file = app::CurrentFile{::testing::TempDir() + "/Fehlt/Haus.oplan", "Haus", {}};
    open_series_window(s, held);
    ASSERT_TRUE(held.series);
    ASSERT_EQ(held.series->work.has_value(), c.checks);
    if (c.checks) EXPECT_EQ(held.series->work->label, "Belege überprüfen");
  }
  held.series.reset();
}

}  // namespace
}  // namespace ortval::studio

// The cost view in the editor frame driven headless: a price set and adopted as one undoable change, the
// cost list published as a package folder, and the refusals that leave the project's rates alone.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

namespace fs = std::filesystem;
using fixtures::wall;

// The member order matters. The state is built from the headless context and destroyed before it,
// and the shell holds pointers to the two records above it, so this struct must stay where it was
// made.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
    }
  }
};

gebaeude::Items walls() {
  // A closed ring of 5 by 4 m. Neighbouring walls share their corner points, which the wall move
  // further down has to respect.
  return {wall(1, {0, 0}, {5, 0}), wall(2, {5, 0}, {5, 4}), wall(3, {5, 4}, {0, 4}), wall(4, {0, 4}, {0, 0})};
}

TEST(CostViewFrame, PricesAdoptedAndTheListPublished) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, walls(), gebaeude::clone_model(s.document.model), false));
  // The view is opened after the walls are in place, since it holds the quantities of the model at
  // that moment and refuses to adopt once the model has changed.
  raeume::kosten::open_cost_view(s.document, f.project.cost_view);
  f.step(2);
  ASSERT_TRUE(f.project.cost_view && *f.project.cost_view);
  // This reference points into the project windows' record. It must not be used after the frame
  // that handles the close request.
  raeume::kosten::CostView& v = **f.project.cost_view;
  ASSERT_FALSE(v.quantities.empty());
  ASSERT_TRUE(v.row);
  // The key is copied, because the same rate is looked up in the view's working rates and later in
  // the document's.
  const std::string key = v.quantities[*v.row].key;

  // An invalid rate stops the adoption with the rate check's message.
  v.working.rates[key] = {
      .unit = 12.5, .currency = "euro", .date = "2026-12-01", .source = "Angebot", .threshold = 0};
  // The view's requests are flags that the next frame carries out, so nothing is adopted until the
  // step has run.
  v.adopt_request = true;
  f.step();
  EXPECT_EQ(v.note, "Quellenangabe prüfen.");
  EXPECT_TRUE(s.document.model.costs.rates.empty());

  // Counted right before the adoption, so that the check can tell exactly one new undo step.
  const std::size_t steps = s.document.history.undo.size();
  // The currency alone is corrected and the other fields stay as entered, so the refusal above was
  // due to it.
  v.working.rates[key].currency = "EUR";
  v.adopt_request = true;
  f.step();
  ASSERT_TRUE(s.document.model.costs.rates.contains(key)) << v.note;
  EXPECT_EQ(s.document.model.costs.rates.at(key).unit, 12.5);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);

  const fs::path dir = ortval::test_files::make_temp_folder("ortval-kosten");
  fs::create_directories(dir);
  // The folder comes from the chooser; a cancelled chooser writes nothing.
  v.export_request = true;
  f.step();
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
  EXPECT_EQ(s.session.file_chooser.title, "Ordner für die Kostenliste");
  // Closing the chooser without handing over a path is what cancelling amounts to.
  s.session.file_chooser.open = false;
  f.step(2);
  EXPECT_TRUE(fs::is_empty(dir));
  // Both rounds choose the same folder. The second finds the first package there and gets the name
  // with the ending -01, so an existing package is not written over.
  for (const char* name : {"Kosten", "Kosten-01"}) {
    v.export_request = true;
    f.step();
    ASSERT_TRUE(s.session.file_chooser.open);
    // The order counts: the path is handed over, the chooser closes, and the next frame lets the
    // view fetch the answer and write the package.
    take_chosen_file(s, f.shell, dir.string());
    s.session.file_chooser.open = false;
    f.step();
    EXPECT_EQ(v.note, "Gesichert in " + (dir / name).string());
    EXPECT_TRUE(fs::is_regular_file(dir / name / "Kosten.csv"));
    EXPECT_TRUE(fs::is_regular_file(dir / name / "Mengenansatz.txt"));
  }

  // The plan changed after the view opened: nothing is adopted.
  v.working.rates[key].unit = 20;
  // The end of wall 1 and the start of wall 2 move together from x = 5 to 6, which keeps the
  // corner closed.
  gebaeude::Items moved = s.document.items;
  moved[0].b.x = 6;
  moved[1].a.x = 6;
  ASSERT_TRUE(journal::apply_model_change(s, moved, gebaeude::clone_model(s.document.model), false));
  v.adopt_request = true;
  f.step();
  EXPECT_EQ(v.note, "Modell geändert. Mengen neu öffnen.");
  // The refused adoption leaves 12.5 in the document, although the view's working rate already
  // says 20.
  EXPECT_EQ(s.document.model.costs.rates.at(key).unit, 12.5);

  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);  // the wall move
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);  // the adoption
  // Undo runs from the newest step back. The rate disappears with the second one, so the adoption
  // was a step of its own.
  EXPECT_TRUE(s.document.model.costs.rates.empty());
  v.close_request = true;
  f.step();
  EXPECT_FALSE(f.project.cost_view && *f.project.cost_view);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ortval::studio

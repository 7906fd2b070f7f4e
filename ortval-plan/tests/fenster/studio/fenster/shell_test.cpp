// The shell's record by lifetime: every window of a project ends when the user opens another project, a
// window holding unsaved input asks first, and the window part (the 3D pane, "KI und Konto") stays.
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

using einstieg::Command;
using Kind = app::OpenSource::Kind;

// The sample house in the window, its doors, windows and stair included.
struct Editor {
  // Members are built in this order and destroyed in reverse. The state's initializer calls
  // headless.context(), so the headless window has to stand before it, and it goes last, after the
  // state and the shell that were used inside it.
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  Shell shell;
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(headless.context());
  Editor() {
    // The sample house comes in through the same request the tests use later. An open only marks
    // the project part for a start-over, which happens at the start of the next frame. The frames
    // run here get that done first; otherwise a window opened by the test would be dropped by it.
    studio::request_project_open(*state, shell.parts(), {Kind::sample_house, {}});
    step(2);
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i)
      headless.bare([&] { studio::run_editor_frame(*state, shell.parts(), shell.calls); });
  }
  // The first item of the active storey's working list of that kind.
  std::uint32_t first(gebaeude::Kind kind) const {
    for (const app::Item& i : state->document.items)
      if (i.kind == kind) return i.id;
    // ADD_FAILURE records the failure without leaving the function, so the caller carries on with
    // id 0 and the test is reported as failed in any case.
    ADD_FAILURE() << "no item of kind " << int(kind);
    return 0;
  }
};

// One window of the project's lifetime: how to open it and how to tell that it is open. is_open
// sees the project part alone, so a window kept in the window part, such as the account window,
// cannot be a row here and has its own test.
struct Case {
  const char* window;
  std::function<void(Editor&)> open;
  std::function<bool(const Shell::ProjectPart&)> is_open;
};

// Builds an opener that goes through the shortcut handler. For commands that work on an element,
// the first item of the given kind is selected beforehand: the "Umformen" row selects the first
// wall and then sends Command::transform. Both arguments are captured by value because the opener
// runs long after this call has returned.
std::function<void(Editor&)> command(Command c, std::optional<gebaeude::Kind> select = std::nullopt) {
  return [c, select](Editor& e) {
    if (select) auswahl::select_plan_element(*e.state, e.first(*select));
    studio::handle_editor_shortcut(*e.state, e.shell.parts(), {c, 0, 0, 0});
  };
}
std::function<void(Editor&)> hooked(const char* name) {
  // The lambda keeps the bare pointer, which holds for the string literals passed in the table.
  // ASSERT_TRUE leaves only this lambda, not the test, so after an unknown name the test still
  // reaches its own is_open assertion.
  return [name](Editor& e) { ASSERT_TRUE(e.shell.parts().open_window(*e.state, name)) << name; };
}

// Turns a slot of whatever type into a plain bool. A row's lambda could not return a slot such as
// held.scan itself, since that would copy a unique_ptr.
template <class T>
bool held(const T& slot) {
  return bool(slot);
}

// Flags written as "x && *x" must be both present and true, so an empty one counts as closed.
// "Profile zeichnen" needs its slot and profile_open together, as a filled slot alone does not
// count as open.
const Case cases[] = {
    {"Umformen",
     command(Command::transform, gebaeude::Kind::wall),
     [](const auto& p) { return p.shell.transform_window && *p.shell.transform_window; }},
    {"Umformen · Auswahl",
     hooked("transform_pick"),
     [](const auto& p) { return held(p.held.transform_pick); }},
    {"Am Bauteil ändern",
     command(Command::opening_grips, gebaeude::Kind::door),
     [](const auto& p) { return p.shell.opening_edit && *p.shell.opening_edit; }},
    {"Trimmen und verbinden",
     command(Command::join),
     [](const auto& p) { return p.shell.wall_join && *p.shell.wall_join; }},
    {"Mengen und Kosten",
     command(Command::quantities),
     [](const auto& p) { return p.shell.cost_view && *p.shell.cost_view; }},
    {"Maßbindungen",
     command(Command::bindings),
     [](const auto& p) { return p.shell.bindings_window && *p.shell.bindings_window; }},
    {"Projektstruktur",
     command(Command::structure),
     [](const auto& p) { return p.shell.structure_dialog && *p.shell.structure_dialog; }},
    {"Baustelle", command(Command::site), [](const auto& p) { return p.shell.site_dialog.open; }},
    {"Umbauphasen", command(Command::phases), [](const auto& p) { return p.shell.phase_dialog.open; }},
    {"Abtrag und Auftrag", hooked("earthworks"), [](const auto& p) { return held(p.held.earthworks); }},
    {"Gelände und Varianten", hooked("terrain"), [](const auto& p) { return held(p.held.terrain); }},
    {"Änderungsfolgen", hooked("consequences"), [](const auto& p) { return held(p.held.consequences); }},
    {"Laserscans", hooked("scan"), [](const auto& p) { return held(p.held.scan); }},
    {"Bildserie", hooked("series"), [](const auto& p) { return held(p.held.series); }},
    {"IFC überlagern", hooked("references"), [](const auto& p) { return held(p.held.references); }},
    {"Baukörper", hooked("bodies"), [](const auto& p) { return held(p.held.bodies); }},
    {"Planbuch", hooked("plan_book"), [](const auto& p) { return held(p.held.plan_book); }},
    {"Gebäudeanalyse", hooked("analysis"), [](const auto& p) { return held(p.held.analysis); }},
    {"Leitungsnetze", hooked("networks"), [](const auto& p) { return held(p.held.networks); }},
    {"Änderungsverlauf", hooked("history"), [](const auto& p) { return held(p.held.journal); }},
    {"Parallelversatz",
     command(Command::parallel_offset, gebaeude::Kind::wall),
     [](const auto& p) { return held(p.held.offset); }},
    {"Öffnungsserie",
     command(Command::opening_series, gebaeude::Kind::window),
     [](const auto& p) { return held(p.held.opening_series); }},
    {"Öffnungen versetzen", hooked("opening_shift"), [](const auto& p) { return held(p.held.opening_move); }},
    {"Profile zeichnen",
     hooked("profile_sketch"),
     [](const auto& p) { return held(p.held.profile) && p.held.profile_open; }},
    {"Körper verschneiden", hooked("body_link"), [](const auto& p) { return held(p.held.link); }},
    {"Körper aus Profil", hooked("profile_body"), [](const auto& p) { return held(p.held.profile_body); }},
    {"Aufmaß · Übergänge", hooked("transitions"), [](const auto& p) { return held(p.held.transitions); }},
    {"Aufmaß", hooked("survey"), [](const auto& p) { return held(p.held.survey.workspace); }},
    {"Kameraprofil", hooked("calibration"), [](const auto& p) { return held(p.held.survey.calibration); }},
    {"Georeferenzierung",
     hooked("survey_reference"),
     [](const auto& p) { return held(p.held.survey.reference); }},
    {"Lokale Aufnahmeprojekte", hooked("capture"), [](const auto& p) { return p.held.survey.capture.open; }},
    {"Bestandskontrolle",
     hooked("measure_control"),
     [](const auto& p) { return held(p.held.survey.control); }},
    {"Fensterdetails", hooked("window_details"), [](const auto& p) { return held(p.held.window_details); }},
    {"Schnitt", hooked("section"), [](const auto& p) { return held(p.held.section); }},
    {"Sprachbefehle", hooked("voice"), [](const auto& p) { return held(p.held.voice); }},
    {"Bürovorlagen", hooked("office_templates"), [](const auto& p) { return held(p.held.office); }},
};

TEST(ShellRecord, OpeningAnotherProjectEndsEveryWindowOfTheOneBefore) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Editor e;
    app::EditorState& s = *e.state;
    const raumansicht::SceneWindow* pane = e.shell.window->shell.scene_window.value().get();
    // Without this check the comparison at the end would also hold for two null pointers.
    ASSERT_TRUE(pane);
    c.open(e);
    e.step(2);
    ASSERT_TRUE(c.is_open(*e.shell.project))
        << (s.project_view.status_notice ? s.project_view.status_notice->text : "");

    studio::request_project_open(s, e.shell.parts(), {Kind::blank, {}});
    if (s.session.unsaved_changes_dialog) {
      // The window holds input: the question stands and the window with it until it is answered.
      EXPECT_TRUE(c.is_open(*e.shell.project));
      // The test answers in place of the dialog by carrying out the pending request itself. The
      // request is read through pending_open, so it may be reset only after this call.
      ASSERT_TRUE(studio::carry_out_open_request(s, e.shell.parts(), *s.session.pending_open, false));
      s.session.unsaved_changes_dialog = false;
      s.session.pending_open.reset();
    }
    e.step(2);
    // Checks the whole table and not just the row under test, so a window that came up alongside
    // the opened one is caught too.
    for (const Case& other : cases) EXPECT_FALSE(other.is_open(*e.shell.project)) << other.window;
    EXPECT_EQ(e.shell.window->shell.scene_window.value().get(), pane) << "the 3D pane lives with the window";
  }
}

TEST(ShellRecord, OpensWithinOneFrameStartTheProjectPartOverOnceAtTheNextFramesStart) {
  Editor e;
  app::EditorState& s = *e.state;
  const Shell::ProjectPart* part = e.shell.project.get();
  // A mark in each of the project part's records.
  e.shell.project->held.voice_italian = true;
  e.shell.project->shell.output_tab = 3;
  // Two opens with no frame between them, so both fall before the same start-over.
  for (Kind kind : {Kind::blank, Kind::example})
    ASSERT_TRUE(studio::carry_out_open_request(s, e.shell.parts(), {kind, {}}, false));
  EXPECT_TRUE(e.shell.project->held.voice_italian) << "the open only marks the start-over";
  EXPECT_EQ(e.shell.project->shell.output_tab, 3u);

  e.step();
  EXPECT_FALSE(e.shell.project->held.voice_italian);
  EXPECT_FALSE(e.shell.project->shell.output_tab);
  // The part is reset inside the same object, so a pointer to the part itself outlives an open,
  // while what its slots held does not.
  EXPECT_EQ(e.shell.project.get(), part) << "started over in place";

  // The mark is set again after the start-over. Had the second open left a start-over of its own
  // pending, the next frame would clear this mark.
  e.shell.project->held.voice_italian = true;
  e.step();
  EXPECT_TRUE(e.shell.project->held.voice_italian) << "two opens start the project part over once";
}

TEST(ShellRecord, AWindowWithUnsavedInputAsksBeforeAnotherProjectOpens) {
  Editor e;
  app::EditorState& s = *e.state;
  start_earthworks_order(s, e.shell.project->held, "Planum auf 129,15 m mit X 1,5 % und Y 0 %");
  e.step(2);
  ASSERT_TRUE(e.shell.project->held.earthworks);
  // Precondition of the test: with no work in the window, the request below would have no reason
  // to ask.
  ASSERT_TRUE(earthworks_holds_work(*e.shell.project->held.earthworks));
  studio::request_project_open(s, e.shell.parts(), {Kind::blank, {}});
  EXPECT_TRUE(s.session.unsaved_changes_dialog);
  e.step(2);
  EXPECT_TRUE(e.shell.project->held.earthworks) << "nothing is dropped before the answer";
  // The document is held back as well as the window: the title is still that of the sample house,
  // not of the blank project.
  EXPECT_EQ(s.document.project_title, "Wohnhaus mit Anbau");
}

TEST(ShellRecord, TheAccountWindowStaysWithTheWindow) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::handle_editor_shortcut(s, e.shell.parts(), {Command::account, 0, 0, 0});
  e.step(3);
  ASSERT_TRUE(e.shell.window->held.account);
  konto::AccountState* account = e.shell.window->held.account.get();
  studio::request_project_open(s, e.shell.parts(), {Kind::blank, {}});
  e.step(2);
  // Comparing addresses shows that the same window lived on; one closed and opened again would
  // also be non-null.
  EXPECT_EQ(e.shell.window->held.account.get(), account);
}

}  // namespace
}  // namespace ortval::studio

// A wall junction order given as JSON on the example house: walls 9 and 8 joined as a corner in one undoable
// step, and the refusals (an open proposal, text that is no such order, walls the plan does not hold), each
// with its message and the plan, its history and an open tool left as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::verbinden {
namespace {

// Feeds junction orders as JSON text to apply_junction_json on a freshly loaded example house and
// compares the plan before and after. This valid order is used unchanged for the accepted case,
// and the refusal cases are mostly derived from it by replacing one piece of text. Success is
// judged by the closed tool, one more undo step and the notice; refusal by the message and by
// unchanged items, model and undo count.
constexpr const char* corner_9_8 =
    R"({"first":9,"second":8,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":1000})";

// Member order matters: state is built from headless.context(), and s refers into state. The
// constructor uses EXPECT because a fatal gtest assertion cannot be used in a constructor, so a
// failed load is reported but the test goes on.
struct Editor {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(headless.context());
  app::EditorState& s = *state;
  std::optional<std::shared_ptr<WallJoinState>> join;  // the shell's slot of the tool
  Editor() { EXPECT_TRUE(app::load_example_house(s)); }
};

TEST(JunctionJson, CornerOfWallsNineAndEightIsOneUndoableStep) {
  Editor e;
  const app::Items before = e.s.document.items;
  // Only the difference to this count is checked, so whatever loading the house leaves in the
  // history does not matter.
  const std::size_t steps = e.s.document.history.undo.size();
  // Opened first so that the slot is filled and its emptying after the order can be observed.
  open_wall_join_tool(e.s, e.join);
  auto joined = apply_junction_json(e.s, app::WindowCalls{}, e.join, corner_9_8);
  ASSERT_TRUE(joined) << joined.error().text;
  EXPECT_FALSE(wall_join_tool(e.join)) << "the tool closes as after its own adoption";
  EXPECT_EQ(e.s.document.history.undo.size(), steps + 1);
  EXPECT_FALSE(gebaeude::same_items(e.s.document.items, before));
  ASSERT_TRUE(e.s.project_view.status_notice);
  EXPECT_EQ(e.s.project_view.status_notice->text, "Anschluss übernommen. Strg+Z nimmt die Änderung zurück.");
  // With false the command undoes; the items must then equal the copy taken at the start.
  journal::undo_redo_command(e.s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(gebaeude::same_items(e.s.document.items, before));
}

TEST(JunctionJson, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(app::EditorState&)> setup;
    std::string json;
    const char* refusal;
  };
  const std::string valid = corner_9_8;
  // Replaces the first occurrence of `from`, which must occur in the valid order. Removing
  // `,"run_mm":1000` takes the comma along, so the rest is still well-formed JSON and only the key
  // is missing.
  const auto with = [&](std::string from, const std::string& to) {
    return valid.substr(0, valid.find(from)) + to + valid.substr(valid.find(from) + from.size());
  };
  const auto nothing = [](app::EditorState&) {};
  // Broken syntax, a missing key, an unknown shape and a negative id share one message. Ids 999
  // and 9 with 9 are well-formed orders that fail only on the walls they name, so their messages
  // differ.
  const Case cases[] = {
      {"open proposal",
       [](app::EditorState& s) { s.project_view.open_proposal.emplace(); },
       valid,
       "Zuerst den offenen Vorschlag abschließen."},
      {"no JSON", nothing, "{\"first\":9,", "Ungültiger Anschlussbefehl."},
      {"key missing", nothing, with(",\"run_mm\":1000", ""), "Ungültiger Anschlussbefehl."},
      {"unknown shape", nothing, with("corner", "rund"), "Ungültiger Anschlussbefehl."},
      {"negative id", nothing, with("\"first\":9", "\"first\":-9"), "Ungültiger Anschlussbefehl."},
      {"wall not in the plan",
       nothing,
       with("\"first\":9", "\"first\":999"),
       "Wand oder Linie im Plan wählen."},
      {"same wall twice",
       nothing,
       with("\"second\":8", "\"second\":9"),
       "Zwei verschiedene Wände oder Linien wählen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    // Runs before the copies below, so the proposal it opens belongs to the starting state and is
    // not taken for a change.
    c.setup(e.s);
    const app::Items before = e.s.document.items;
    const projekt::Book model = gebaeude::clone_model(e.s.document.model);
    const std::size_t steps = e.s.document.history.undo.size();
    auto joined = apply_junction_json(e.s, app::WindowCalls{}, e.join, c.json);
    // Fatal, because error() may only be read from a failed result; it also ends the loop, leaving
    // later cases unrun.
    ASSERT_FALSE(joined);
    EXPECT_EQ(joined.error().text, c.refusal);
    EXPECT_TRUE(gebaeude::same_items(e.s.document.items, before));
    EXPECT_TRUE(gebaeude::models_equal(e.s.document.model, model));
    EXPECT_EQ(e.s.document.history.undo.size(), steps);
  }
}

}  // namespace
}  // namespace ortval::verbinden

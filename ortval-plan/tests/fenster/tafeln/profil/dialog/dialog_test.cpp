// The profile dialog: its width thresholds, status line, leaving the draft with or without the question,
// the model check of the per-frame step, and in headless frames the review, close and apply of a drawn
// rectangle through the journal.
#include "ortval-plan/src/fenster/tafeln/profil/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profil::dialog;
using geometriekern::Line;
using profil::bearbeitung::CloseEditor;
using profil::bearbeitung::ExampleProfile;
using profil::bearbeitung::OpenProfile;
using profil::skizze::SketchTool;

// Checks the profile editor first as plain state and then through the drawn dialog. An editor is
// opened on the application state and works on a draft of its own, where point placing and guarded
// changes leave undo steps. Reviewing prepares a pending change, and only applying it writes the
// drawing to the document, as one step of the journal. Leaving goes through request_leave, which
// closes at once, refuses, or stores a target and waits for an answer. The tool bar and the bottom
// row are lists of labels, and the window tests press buttons by these same labels.
app::EditorState house() {
  app::EditorState s;
  auto h = fixtures::house_of(2);
  app::install_project(s, std::move(h.working), std::move(h.model), "Plan");
  return s;
}

// The last edge leads back to the start point, which closes the outline. Lengths are in metres.
geometriekern::Path rectangle(double w, double h) {
  return {{0, 0}, {Line{{w, 0}}, Line{{w, h}}, Line{{0, h}}, Line{{0, 0}}}};
}

// Without a key a new, empty profile is opened, with one the drawing stored under it.
ProfileEditor editor_on(app::EditorState& s, std::optional<std::string> key = std::nullopt) {
  auto e = profil::bearbeitung::open_profile_editor(s, key);
  EXPECT_TRUE(e) << e.error().text;
  return std::move(*e);
}

bool has(const std::vector<std::string>& list, const std::string& label) {
  return std::ranges::find(list, label) != list.end();
}

TEST(ProfileDialogLayout, WidthThresholds) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  struct Case {
    float w;
    bool narrow, back, forward, close;
  };
  for (const Case& c : {Case{880, true, true, false, false},
                        Case{900, false, true, true, false},
                        Case{910, false, true, true, true}}) {
    // The layout takes 60 off the window's width, so the 60 are added here to reach exactly the
    // tested width: 940 gives 880.
    const DialogLayout l = profile_dialog_layout(c.w + 60, 900, false);
    EXPECT_EQ(l.w, c.w);
    EXPECT_EQ(l.narrow, c.narrow) << c.w;
    const ToolBar bar = profile_tool_bar(e, l.w);
    EXPECT_EQ(has(bar.buttons, "Zurück"), c.back) << c.w;
    EXPECT_EQ(has(bar.buttons, "Vor"), c.forward) << c.w;
    EXPECT_EQ(has(bar.buttons, "Schließen"), c.close) << c.w;
    // The bottom row reads the narrow state from the editor and not from the layout, so it has to
    // be carried over first.
    e.narrow_layout = l.narrow;
    EXPECT_EQ(has(profile_bottom_row(e, true), "Schließen"), c.narrow)
        << "a drawing tool closes below when narrow";
  }
  const DialogLayout wide = profile_dialog_layout(1400, 1000, true);
  // 0.302 × 1340 is about 404.7 and lies within 341 to 411, so the share is used as it is. The
  // canvas gets the rest less 25, about 910.3.
  EXPECT_FLOAT_EQ(wide.side_width, std::clamp(0.302f * 1340, 341.f, 411.f));
  EXPECT_FLOAT_EQ(wide.canvas_width, 1340 - wide.side_width - 25);
  EXPECT_FLOAT_EQ(wide.height, 812);
  // 100 − 60 would leave 40. Both sizes have a lower limit, 552 wide and 180 high.
  EXPECT_EQ(profile_dialog_layout(100, 100, false).w, 552);
  EXPECT_EQ(profile_dialog_layout(100, 100, false).height, 180);

  // A prepared change or a model change takes the tools away.
  e.model_changed = true;
  const ToolBar locked = profile_tool_bar(e, 1000);
  EXPECT_EQ(locked.title, "Neue Geometrie");
  EXPECT_FALSE(has(locked.buttons, "Linie"));
  EXPECT_FALSE(has(locked.buttons, "Auftrag"));
  // Fitting the view changes nothing in the drawing, so it stays available while locked.
  EXPECT_TRUE(has(locked.buttons, "Einpassen"));
}

// Each step adds a stronger reason and leaves the weaker ones set, so the order is tested: model
// change, error, notice, measured path and last the general hint.
TEST(ProfileDialogStatus, FirstRuleWins) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  EXPECT_EQ(profile_status_line(e).text,
            "Mausrad zum Zoomen, mittlere Maustaste zum Verschieben. Alt zeichnet ohne Fang.");
  ASSERT_TRUE(profil::bearbeitung::place_point_action(e, {0, 0}));
  ASSERT_TRUE(profil::bearbeitung::place_point_action(e, {2, 0}));
  EXPECT_EQ(profile_status_line(e).tone, Tone::Teal) << "an open path is measured";
  e.notice_text = "Maße im Entwurf geändert.";
  EXPECT_EQ(profile_status_line(e).text, "Maße im Entwurf geändert.");
  e.status_text = "Punkt ungültig.";
  EXPECT_EQ(profile_status_line(e).tone, Tone::Red);
  e.model_changed = true;
  EXPECT_EQ(profile_status_line(e).text, "Zeichnung geändert. Den Stand erneut öffnen.");

  ProfileEditor row = editor_on(s);
  row.measure_row.emplace();
  row.measure_row->point_entry = true;
  row.measure_row->first_text = "1,5 m";
  row.measure_row->second_text = "-20";
  // "1,5 m" is converted to 1500 mm, while "-20" has no unit and is read as millimetres.
  EXPECT_EQ(profile_status_line(row).text, "Neuer Punkt   ·   X 1500 mm   ·   Y -20 mm");
  // With one of the two fields empty there is no point to preview, so the line falls back to the
  // hint on units.
  row.measure_row->second_text = "";
  EXPECT_EQ(profile_status_line(row).text, "Längen ohne Einheit werden in Millimetern gelesen.");
}

TEST(ProfileDialogLeave, QuestionOnlyWhenWorkWouldBeLost) {
  app::EditorState s = house();
  profil::Drawing stored;
  stored.title = "Platte";
  stored.floor = profil::bearbeitung::storey_token(s.document.model, 0);
  stored.shape.outside = rectangle(2, 1);
  // Written straight into the model before an editor is opened, so the editor starts from this
  // state and does not see it as a change from outside.
  s.document.model.sketches["K-1"] = stored;

  // Opened and closed unchanged: closes at once.
  ProfileEditor e = editor_on(s, "K-1");
  EXPECT_FALSE(draft_has_changes(e));
  request_leave(e, s, CloseEditor{});
  EXPECT_TRUE(e.close_requested);

  // After moving a handle the question comes; withdrawing it keeps the history.
  e = editor_on(s, "K-1");
  // Moves the end of the first edge from (2, 0) to (3, 0). guarded_change leaves the one undo step
  // that is counted below.
  ASSERT_TRUE(profil::bearbeitung::guarded_change(e, [](profil::skizze::ProfileDraft& d) {
    return profil::skizze::move_sketch_handle(d, 0, 0, profil::skizze::HandleKind::End, 3, 0);
  }));
  EXPECT_TRUE(draft_has_changes(e));
  request_leave(e, s, ExampleProfile{});
  EXPECT_FALSE(e.close_requested);
  ASSERT_TRUE(e.leave_target);
  // Clearing the target is how the question is withdrawn. The draft and its undo step must survive
  // that.
  e.leave_target.reset();
  EXPECT_EQ(e.undo_steps.size(), 1u);

  // "Verwerfen" on the example replaces the whole editor, history included.
  leave_draft(e, s, ExampleProfile{});
  // leave_draft does not ask again. It puts a new editor in place of the old one, so the stored
  // key K-1 is gone as well.
  EXPECT_TRUE(e.undo_steps.empty());
  EXPECT_FALSE(e.profile_key);
  EXPECT_TRUE(e.draft.outside);
  EXPECT_EQ(e.draft.title, "Altbaunische");

  // A missing drawing keeps the current editor with the message.
  leave_draft(e, s, OpenProfile{"K-9"});
  // The new drawing is looked up before the old editor is given up, so a failed opening costs no
  // work.
  EXPECT_EQ(e.draft.title, "Altbaunische");
  EXPECT_FALSE(e.status_text.empty());

  // While a dictation or order runs, leaving is refused.
  e.dictation_running = true;
  // The running order is checked before anything else: neither the close request nor the question
  // is set, only the message.
  request_leave(e, s, CloseEditor{});
  EXPECT_EQ(e.status_text, "Erst den laufenden Auftrag beenden.");
  EXPECT_FALSE(e.close_requested);
  EXPECT_FALSE(e.leave_target);

  // A new profile counts as changed once it has an outside.
  ProfileEditor fresh = editor_on(s);
  // There is no stored drawing to compare with here, so an empty draft counts as unchanged and can
  // be left without a question.
  EXPECT_FALSE(draft_has_changes(fresh));
  fresh.draft.outside = rectangle(1, 1);
  EXPECT_TRUE(draft_has_changes(fresh));
}

TEST(ProfileDialogPoll, ModelChangeLocksTheEditor) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  EXPECT_FALSE(poll_profile_editor(e, s));
  EXPECT_FALSE(e.model_changed);
  projekt::Book moved = gebaeude::clone_model(s.document.model);
  // The author's name has nothing to do with profiles, yet this change is enough to lock the
  // editor.
  moved.meta.author = "fremd";
  ASSERT_TRUE(app::commit_model_change(s, s.document.items, std::move(moved), false));
  poll_profile_editor(e, s);
  EXPECT_TRUE(e.model_changed);
  // Undo brings the old content back, but the editor does not unlock, since its flag is only ever
  // set and not taken back by the poll.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  poll_profile_editor(e, s);
  EXPECT_TRUE(e.model_changed) << "locked for good";
}

TEST(ProfileDialogExport, RowsAndDraftChecked) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  int calls = 0;
  // Stands in for the real export. The counter shows which attempts get this far, and the
  // comparison shows that the draft itself is handed over.
  CurveExport exporter = [&](const profil::Drawing& d) -> std::optional<grundlage::Result<std::string>> {
    ++calls;
    EXPECT_EQ(d.shape.outside, rectangle(1, 1));
    return grundlage::Result<std::string>("Profil in Metern gespeichert · /tmp/x.svg");
  };
  export_draft_curves(e, exporter);
  EXPECT_EQ(e.status_text, "Zuerst einen Startpunkt und die erste Kante setzen.") << "the draft's own fault";
  e.draft.outside = rectangle(1, 1);
  e.draft.tool = SketchTool::Select;
  e.draft.selection = profil::skizze::EdgeSelection{0, 0};
  // Rebuilds the coordinate rows from the draft. They exist here because the select tool is active
  // and an edge is selected.
  profil::bearbeitung::refresh_derived(e);
  ASSERT_FALSE(e.coordinate_rows.empty());
  // Typed but not applied, so the draft does not contain this value yet. Exporting now would write
  // something other than what the row shows.
  e.coordinate_rows[0].x_text = "5";
  export_draft_curves(e, exporter);
  EXPECT_EQ(e.status_text, "Zuerst die Koordinaten anwenden.");
  // Fills the rows from the draft again and so discards the typed 5. The outline exported next is
  // therefore still the 1 by 1 rectangle.
  profil::bearbeitung::refresh_derived(e);
  export_draft_curves(e, exporter);
  // Of the three attempts only the last reached the exporter.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.notice_text, "Profil in Metern gespeichert · /tmp/x.svg");
  EXPECT_TRUE(e.status_text.empty());
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1400, 1000), "Profile zeichnen", ImVec2(1380, 980)};
  ImGuiID window{};
  // The click is queued before the content is drawn and ImGui takes it up in the following frame.
  // The argument close passes on the window's own close request.
  void operator()(ProfileEditor& e, app::EditorState& s, const std::string& click = {}, bool close = false) {
    headless.frame([&] {
      window = ImGui::GetCurrentWindow()->ID;
      if (!click.empty()) ImGui::ActivateItem(ImGui::GetCurrentWindow()->GetID(click.c_str()));
      show_profile_dialog_content(e, s, app::WindowCalls{}, {}, 1360, 960, close);
    });
  }
  // Draws one frame to queue the click and one to carry it out, so a test sees the state right
  // after the frame in which the button reacted.
  void press(ProfileEditor& e, app::EditorState& s, const std::string& label) {
    (*this)(e, s, label);
    (*this)(e, s);
  }
};

// The frame drops a closed editor; a dictation it started ends with it, so the shared slot is free again.
TEST(ProfileDialogWindow, FrameDropsAClosedEditorWithItsDictation) {
  for (const bool dictating : {false, true}) {
    app::EditorState s = house();
    std::optional<ProfileEditor> e = editor_on(s);
    bool open = true;
    Frames f;
    f.headless.frame([&] { run_profile_dialog_frame(e, open, s, app::WindowCalls{}, {}); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(open);
    // Placed in the shared session slot after the first frame. Whether it belongs to this editor
    // is told only by the editor's dictation_running flag, which the loop switches.
    s.session.dictation = fixtures::listening_dictation();
    e->dictation_running = dictating;
    e->close_requested = true;
    // The close request is carried out in this next frame: the editor is destroyed and the open
    // flag falls with it.
    f.headless.frame([&] { run_profile_dialog_frame(e, open, s, app::WindowCalls{}, {}); });
    EXPECT_FALSE(e);
    EXPECT_FALSE(open);
    EXPECT_EQ(s.session.dictation != nullptr, !dictating) << "another window's dictation stays";
  }
}

TEST(ProfileDialogWindow, ReviewCloseAndApply) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  // The fifth point equals the first and closes the outline, which a review needs.
  for (geometriekern::Point p : {geometriekern::Point{0, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}})
    ASSERT_TRUE(profil::bearbeitung::place_point_action(e, p)) << e.status_text;
  Frames f;
  f(e, s);
  EXPECT_FALSE(e.narrow_layout);
  f.press(e, s, "Änderung prüfen");
  ASSERT_TRUE(e.pending_change) << e.status_text;
  // Reviewing only prepares the change. The document stays untouched until the change is applied.
  EXPECT_TRUE(s.document.model.sketches.empty());
  EXPECT_EQ(profile_bottom_row(e, false), (std::vector<std::string>{"Korrigieren", "Profil übernehmen"}));

  // While a dictation runs the close changes nothing and says why.
  e.dictation_running = true;
  // The running dictation is checked before the prepared change is dropped, so the change survives
  // this attempt.
  f(e, s, {}, true);
  EXPECT_TRUE(e.pending_change);
  EXPECT_EQ(e.status_text, "Erst den laufenden Auftrag beenden.");
  e.dictation_running = false;
  e.status_text.clear();
  // Closing while a change is prepared drops the change and keeps the dialog.
  f(e, s, {}, true);
  EXPECT_FALSE(e.pending_change);
  EXPECT_FALSE(e.close_requested);
  // A second close asks, because the new outline would be lost.
  f(e, s, {}, true);
  EXPECT_TRUE(e.leave_target);
  f.press(e, s, "Weiterzeichnen");
  EXPECT_FALSE(e.leave_target);

  // Closing has dropped the earlier change, so it has to be prepared again before it can be
  // applied.
  f.press(e, s, "Änderung prüfen");
  ASSERT_TRUE(e.pending_change);
  f.press(e, s, "Profil übernehmen");
  EXPECT_TRUE(e.close_requested) << e.status_text;
  ASSERT_EQ(s.document.model.sketches.size(), 1u);
  ASSERT_TRUE(s.project_view.status_notice);
  // Only the ending is compared, so the sentence before it may vary.
  EXPECT_TRUE(s.project_view.status_notice->text.ends_with(". Strg+Z nimmt die Änderung zurück."))
      << s.project_view.status_notice->text;
  // One undo removes the drawing again, so applying was a single journal step.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.sketches.empty());
}

// The bottom row's action button ends where the window's usable width ends, as the window passes it (its
// width plus 60), and nothing of the row reaches past that end.
TEST(ProfileDialogWindow, ActionButtonStandsAtTheRowsRightEnd) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  Frames f;
  float width = 0, start = 0, last_right = 0, content_right = 0;
  // Both frames write the same variables, so the values of the second, settled frame are the ones
  // compared.
  for (int k = 0; k < 2; ++k)
    f.headless.frame([&] {
      const ImGuiWindow* w = ImGui::GetCurrentWindow();
      width = ImGui::GetContentRegionAvail().x;
      // The dialog takes 60 off again, so the row has exactly the usable width measured above.
      show_profile_dialog_content(e, s, app::WindowCalls{}, {}, width + 60, 960, false);
      start = w->DC.CursorStartPos.x;
      // After the last item ImGui keeps its right edge here, and that item is the action button.
      // CursorMaxPos below holds the farthest extent of all content. Both have to be read before
      // the window ends.
      last_right = w->DC.CursorPosPrevLine.x;
      content_right = w->DC.CursorMaxPos.x;
    });
  EXPECT_EQ(profile_bottom_row(e, false), (std::vector<std::string>{"Abbrechen", "Änderung prüfen"}));
  // One pixel is allowed for rounding.
  EXPECT_NEAR(last_right - start, width, 1);
  EXPECT_LE(content_right - start, width + 1);
}

// The end of the tool bar: "Auftrag" opens the order panel beside the drawing and closes it again,
// "Einpassen" fits the view again and "Plan" (in this wide layout) switches the floor-plan underlay.
TEST(ProfileDialogWindow, HeaderRowOrderFitAndPlan) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  Frames f;
  f(e, s);
  f.press(e, s, "Auftrag");
  EXPECT_TRUE(e.order_mode);
  EXPECT_TRUE(e.side_panel_shown);
  f.press(e, s, "Auftrag");
  EXPECT_FALSE(e.order_mode);
  EXPECT_FALSE(e.side_panel_shown);
  // The frames drawn so far have already fitted the view, so this is the value that fitting must
  // reach again for the same draft and size.
  const double fitted = e.view_scale;
  e.view_scale = fitted / 3;  // zoomed out by hand
  f.press(e, s, "Einpassen");
  EXPECT_DOUBLE_EQ(e.view_scale, fitted);
  // Compared with the earlier value, so the test does not depend on the default of the underlay.
  const bool underlay = e.show_floor_plan;
  f.press(e, s, "Plan");
  EXPECT_NE(e.show_floor_plan, underlay);
}

TEST(ProfileDialogWindow, KeysUndoAndEscapeClosesTheMeasureRow) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  ASSERT_TRUE(profil::bearbeitung::place_point_action(e, {0, 0}));
  ASSERT_TRUE(profil::bearbeitung::place_point_action(e, {1, 0}));
  Frames f;
  f(e, s);
  ImGuiIO& io = ImGui::GetIO();
  // KeysDown is indexed by the window layer's own codes, and Escape is found only through this
  // map. The letters are used directly as their character codes.
  io.KeyMap[ImGuiKey_Escape] = 256;  // the window layer's key codes
  auto tap = [&](int key, bool ctrl) {
    io.KeyCtrl = ctrl;
    io.KeysDown[key] = true;
    f(e, s);
    // The frame with the key released is needed so that a following tap counts as a new press and
    // not as one held down.
    io.KeysDown[key] = false;
    io.KeyCtrl = false;
    f(e, s);
  };
  tap('Z', true);
  // Only the second point is taken back. The outline still exists with its start point but has no
  // edges.
  EXPECT_EQ(e.draft.outside->edges.size(), 0u) << "Strg+Z undoes the last point";
  tap('Y', true);
  EXPECT_EQ(e.draft.outside->edges.size(), 1u);
  e.measure_row.emplace();
  tap(io.KeyMap[ImGuiKey_Escape], false);
  // Escape goes to the innermost open thing first: the measure row closes and the dialog gets no
  // close request.
  EXPECT_FALSE(e.measure_row);
  EXPECT_FALSE(e.close_requested);
}

}  // namespace

namespace {

TEST(ProfileDialogActionRow, EachStateOffersItsButton) {
  app::EditorState s = house();
  struct Case {
    bool order_mode, model_changed;
    const char* press;
    bool review;       // what the row reports
    bool order_after;  // the order entry still shown
  } const cases[] = {{false, false, "Änderung prüfen", true, false},
                     {false, true, "Änderung prüfen", false, false},  // locked: disabled
                     {true, false, "Zur Zeichnung", false, false},
                     {true, true, "Zur Zeichnung", false, true},      // locked: the preview stays
                     {true, false, "Änderung prüfen", false, true}};  // not offered in the order entry
  plattform::testing::HeadlessWindow gui({800, 600}, "Zeile", {780, 580});
  for (const Case& c : cases) {
    ProfileEditor e = editor_on(s);
    e.order_mode = c.order_mode;
    e.model_changed = c.model_changed;
    bool review = false;
    // The first pass queues the click, the second carries it out. The cast is needed because a
    // bare nullptr has a different type from the label and the list would not compile.
    for (const char* press : {c.press, static_cast<const char*>(nullptr)}) {
      gui.frame([&] {
        if (press) ImGui::ActivateItem(ImGui::GetCurrentWindow()->GetID(press));
        // Stands left of the || so that the row is drawn in both passes.
        review = show_profile_action_row(e) || review;
      });
    }
    EXPECT_EQ(review, c.review) << c.press << c.order_mode << c.model_changed;
    EXPECT_EQ(e.order_mode, c.order_after) << c.press << c.order_mode << c.model_changed;
  }
}

TEST(ProfileDialogWindow, ShapingAppliedInTheDraft) {
  app::EditorState s = house();
  ProfileEditor e = editor_on(s);
  // A single open edge of 2 m, so extending its end moves one point and touches no neighbour.
  e.draft.outside = geometriekern::Path{{0, 0}, {Line{{2, 0}}}};
  e.draft.tool = SketchTool::Select;
  e.draft.selection = profil::skizze::EdgeSelection{0, 0};
  profil::bearbeitung::refresh_derived(e);
  e.edge_edit.open = true;
  e.edge_edit.kind = profil::bearbeitung::ShapingKind::ExtendEnd;
  Frames f;
  f(e, s);
  EXPECT_TRUE(has(profile_bottom_row(e, false), "Im Entwurf anwenden"));
  f.press(e, s, "Im Entwurf anwenden");
  EXPECT_EQ(e.draft.outside->edges[0], (geometriekern::Edge{Line{{2, 0}}}))
      << "no offset typed: nothing applies";
  // The shaping stays open after the failed attempt, so the missing value can still be typed.
  EXPECT_TRUE(e.edge_edit.open);

  e.edge_edit.distance_text = "250";
  e.edge_edit.offset_text = "0";
  const std::size_t steps = e.undo_steps.size();
  f.press(e, s, "Im Entwurf anwenden");
  // The typed 250 is read as millimetres: 2 + 0.25 = 2.25 m along the edge's own direction.
  EXPECT_EQ(e.draft.outside->edges[0], (geometriekern::Edge{Line{{2.25, 0}}})) << e.status_text;
  EXPECT_FALSE(e.edge_edit.open);
  // One application is one undo step, and the failed attempt before it is not in the count, since
  // the steps were counted after it.
  EXPECT_EQ(e.undo_steps.size(), steps + 1);
}

}  // namespace

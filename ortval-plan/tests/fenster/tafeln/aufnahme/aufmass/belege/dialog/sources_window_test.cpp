// Opening the sources window on the sample house: an opening shows its host wall as the main part with the
// wall's openings and adjacent walls; the values table's columns and text sizes.
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/draw.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/tour.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"

#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass::belege;
using namespace ortval::aufnahme;
using gebaeude::Item;
using gebaeude::Kind;

// Gives each test its own editor with the sample house installed. The ids in the tests, such as
// wall 122 and its window 125, are those of this house.
app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  return editor;
}

TEST(SourcesWindow, OpeningShowsItsHostWallWithNeighbours) {
  const app::EditorState editor = sample_editor();
  auto w = open_sources_window(editor, 125);
  ASSERT_TRUE(w) << w.error().text;
  EXPECT_TRUE(w->open);
  // The window stays on the chosen opening, although its host wall leads the list of parts and the
  // items of the sketch.
  EXPECT_EQ(w->part_id, 125u);
  EXPECT_EQ(w->rows.size(), 6u);  // a window's properties
  ASSERT_FALSE(w->parts.empty());
  EXPECT_EQ(w->parts.front(), (SourcesPart{122, "Wand #122"}));
  EXPECT_NE(std::find(w->parts.begin(), w->parts.end(), SourcesPart{125, "Fenster #125"}), w->parts.end());
  ASSERT_EQ(w->items.front().id, 122u);
  const Item& main = w->items.front();
  int walls = 0;
  // The first item is the main wall itself and is skipped. What follows has to be either an
  // opening in that wall or a wall that meets it.
  for (std::size_t i = 1; i < w->items.size(); ++i) {
    const Item& it = w->items[i];
    if (it.kind != Kind::wall) {
      EXPECT_EQ(it.host, 122u);
      continue;
    }
    ++walls;
    auto d = [](const gebaeude::Pt& p, const gebaeude::Pt& q) { return std::hypot(p.x - q.x, p.y - q.y); };
    // The smallest of the four distances between ends counts, so a neighbour may meet the wall at
    // either end and be drawn in either direction. The ends need not coincide, but must lie less
    // than 0.7 m apart.
    EXPECT_LT(std::min({d(it.a, main.a), d(it.a, main.b), d(it.b, main.a), d(it.b, main.b)}), 0.7) << it.id;
  }
  // Without this check the loop would also pass if no neighbour had been collected.
  EXPECT_GT(walls, 0);

  auto wall = open_sources_window(editor, 122);
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->rows.size(), 8u);
  // Whether the window is opened on the opening or on its wall, the list of parts is the same;
  // only the rows differ, six for a window and eight for a wall.
  EXPECT_EQ(wall->parts, w->parts);

  // The refused part is added to a copy, which keeps the sample editor unchanged.
  app::EditorState with_light = editor;
  Item light = main;
  light.id = 9001;
  light.kind = Kind::air;
  with_light.document.items.push_back(light);
  EXPECT_EQ(open_sources_window(with_light, 9001).error().text,
            "Für diesen Bauteiltyp gibt es hier noch keine Quellen.");
  set_sources_error(*w, "Fehler");
  EXPECT_TRUE(w->status_is_error);
}

TEST(SourcesWindow, TextSizes) {
  // The arguments are the text's width at the normal size of 12.5 and the room for it. 80 fits
  // into 100 and keeps the size; 125 in 110 gives 12.5 · 110 / 125 = 11; 400 in 100 would give
  // 3.125 and is held at the least size of 10.
  EXPECT_FLOAT_EQ(fitted_text_size(80, 100), 12.5f);
  EXPECT_FLOAT_EQ(fitted_text_size(125, 110), 11.f);
  EXPECT_FLOAT_EQ(fitted_text_size(400, 100), 10.f);

  Basis b{{3, "item/3", Kind::wall}, Property::height, {}, size_value(1), std::nullopt};
  ValueStatus stale = evaluate_value_status(b, nullptr);
  EXPECT_EQ(value_row_state_text(stale), "Ungeklärt");
  // The stale mark outranks the state the value would otherwise show.
  stale.stale = true;
  EXPECT_EQ(value_row_state_text(stale), "Stand prüfen");
}

TEST(SourcesWindow, ActionsOfferedPerProperty) {
  Basis row{{3, "item/3", Kind::wall}, Property::net, {}, size_value(1), std::nullopt};
  using A = FormAction;
  // A net value cannot be measured here, which leaves confirming and assuming; assuming is
  // selected beforehand.
  EXPECT_EQ(offered_actions(row, std::nullopt), (std::vector<A>{A::confirm, A::assume}));
  EXPECT_EQ(preselected_action(Property::net), A::assume);
  row.field = Property::thickness;
  EXPECT_EQ(offered_actions(row, std::nullopt), (std::vector<A>{A::measure, A::confirm, A::assume}));
  // Thickness can be measured, yet a measured value is not offered for taking over into the
  // geometry.
  EXPECT_FALSE(offers_adoption(Property::thickness));
  row.field = Property::length;
  EXPECT_EQ(offered_actions(row, std::string(64, 'a')),
            (std::vector<A>{A::measure, A::adapt, A::confirm, A::assume, A::reject}));

  ActionForm form;
  form.action = A::measure;
  form.note = "Blatt 2";
  // Changing the action clears the note, because each action asks for a text of its own, here the
  // reason for a rejection.
  set_form_action(form, A::reject);
  EXPECT_TRUE(form.note.empty());
  EXPECT_EQ(note_label(form.action), "Grund für die Zurückweisung");
}

// The steps run in a fixed order: choose a row, open a form on it, check the form, commit.
// Checking creates the preview, and committing needs one.
TEST(SourcesWindow, StatementCheckedCommittedAndReopened) {
  app::EditorState editor = sample_editor();
  auto w = open_sources_window(editor, 122);
  ASSERT_TRUE(w);
  // Nothing has been checked yet, so there is no preview to commit and the step is refused with an
  // error.
  EXPECT_EQ(commit_sources_step(*w, editor).error().text,
            "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.");
  select_value_row(*w, 1);  // height
  open_action_form(*w, editor.document, FormAction::confirm);
  select_value_row(*w, 0);  // ignored while the form is open
  EXPECT_EQ(w->selected, 1u);
  check_sources_form(*w, editor);
  EXPECT_TRUE(w->status_is_error);  // no note yet
  // A failed check leaves no preview behind, so an incomplete statement cannot be committed.
  EXPECT_FALSE(w->preview);
  w->form->note = "Aufmaßblatt 4";
  check_sources_form(*w, editor);
  ASSERT_TRUE(w->preview) << w->status;
  ASSERT_TRUE(commit_sources_step(*w, editor));
  EXPECT_EQ(w->status,
            "Beleg 1 im Entwurf ergänzt. Geometrie unverändert. Strg+Z im Plan nimmt den Schritt zurück.");
  EXPECT_FALSE(w->status_is_error);
  EXPECT_FALSE(w->form);
  // Committing closes the form but keeps the row selected, so the user sees the result of the
  // statement just made.
  EXPECT_EQ(w->selected, 1u);
  // The sample house starts without sources, so the list now holds exactly the new one, the "Beleg
  // 1" of the status text.
  EXPECT_EQ(editor.document.model.sources.size(), 1u);

  // A form over a discarded preview.
  open_action_form(*w, editor.document, FormAction::assume);
  discard_sources_form(*w);
  EXPECT_FALSE(w->form);

  Item before = editor.document.items.front();
  Item after = before;
  after.b.x += 0.25;
  after.height += 0.1;
  // Position 0 means that the text begins with the part's label and its storey; the changed values
  // come after this line.
  EXPECT_EQ(format_item_change({"EG", "item/1", before, after}).find(part_label(before) + " · EG\n"), 0u);
}

TEST(SourcesWindow, OpenedFromTheEditor) {
  app::EditorState editor = sample_editor();
  std::optional<SourcesWindow> slot;
  std::optional<Item> last;
  // With 0 as the part id a wall is opened, and `last` keeps the item shown.
  show_sources_for_selection(editor, app::WindowCalls{}, slot, last, false, 0);
  ASSERT_TRUE(slot);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->kind, Kind::wall);
  EXPECT_EQ(slot->part_id, last->id);

  app::EditorState busy = editor;
  // A set starting point stands for a drawing step in progress. It blocks the window even though a
  // valid part is named, and the user gets a notice in the status line instead.
  busy.project_view.step_start = gebaeude::Pt{1, 1};
  std::optional<SourcesWindow> none;
  show_sources_for_selection(busy, app::WindowCalls{}, none, last, true, 125);
  EXPECT_FALSE(none);
  ASSERT_TRUE(busy.project_view.status_notice);
  EXPECT_EQ(busy.project_view.status_notice->text, "Die laufende Bearbeitung zuerst abschließen.");
}

// The part box of the header lists the parts of the window; choosing one opens the window on it.
TEST(SourcesWindow, PartBoxOpensTheChosenPart) {
  app::EditorState editor = sample_editor();
  auto w = open_sources_window(editor, 122);
  ASSERT_TRUE(w);
  const auto other =
      std::find_if(w->parts.begin(), w->parts.end(), [](const SourcesPart& p) { return p.id != 122; });
  ASSERT_NE(other, w->parts.end());
  // Id and label are copied because choosing the part changes `*w`, and `other` points into its
  // list.
  const std::uint32_t target = other->id;
  const std::string label = other->label;
  plattform::testing::HeadlessWindow gui({1300, 900});
  SourcesWindowHost host;
  const auto frame = [&] {
    gui.bare([&] {
      ImGui::SetNextWindowSize({1200, 860});
      ImGui::Begin("Quellen am Bauteil");
      draw_sources_window(*w, editor, host);
      ImGui::End();
    });
  };
  // One frame has to be drawn before the window can be found by name and its id used.
  frame();
  const ImGuiWindow* window = gui.named("Quellen am Bauteil");
  ASSERT_NE(window, nullptr);
  gui.activate(plattform::testing::HeadlessWindow::id_under(window->ID, "##Aufmaßobjekt"));
  frame();
  // The first frame carries out the press on the box and the second draws the opened list.
  frame();
  // ImGui names the popup of a combo box by its nesting depth; 00 is the outermost.
  const ImGuiWindow* list = gui.named("##Combo_00");
  ASSERT_NE(list, nullptr);
  const int key = static_cast<int>(target);
  // Each entry stands under its part id, pushed as an int, so that parts with equal labels would
  // still have different ids.
  gui.activate(ImHashStr(label.c_str(), 0, ImHashData(&key, sizeof key, list->ID)));
  frame();
  EXPECT_EQ(w->part_id, target);
}

TEST(SourcesWindow, FramesReportAndStatusLine) {
  app::EditorState editor = sample_editor();
  auto w = open_sources_window(editor, 122);
  ASSERT_TRUE(w);
  EXPECT_EQ(sources_status_line(*w).first,
            "Angaben gelten je Eigenschaft. Fertigungsmaße im Feldbuch gesondert prüfen.");

  plattform::testing::HeadlessWindow gui({1300, 900});
  SourcesWindowHost host;
  // The width for the content is known only inside the window, so the frame stores it here for the
  // expectations that follow.
  float content_width = 0;
  auto frame = [&](float width) {
    const bool leave = gui.bare([&] {
      ImGui::SetNextWindowSize({width, 860});
      ImGui::Begin("Quellen am Bauteil");
      content_width = ImGui::GetContentRegionAvail().x;
      // The return value tells whether the user wants to leave the window. It is handed out
      // through the frame, and mere drawing must give false.
      const bool leave = draw_sources_window(*w, editor, host);
      ImGui::End();
      return leave;
    });
    return leave;
  };
  // The panes drawn this frame: the values pane's width (not its rows' scroll area) and whether the detail
  // stands beside it.
  const auto panes = [] {
    std::pair<float, bool> out{0, false};
    for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows) {
      // ImGui keeps windows of earlier frames in its list. Without this test a detail pane from
      // the wide layout would still be counted in the narrow one.
      if (!c->Active) continue;
      const std::string_view name = c->Name;
      // The name of a child window contains that of its parent, so the scroll area of the rows
      // also matches the first pattern and has to be excluded by its own part of the name.
      if (name.find("/list_detail.list_") != std::string_view::npos &&
          name.find("/##werte") == std::string_view::npos)
        out.first = c->Size.x;
      if (name.find("##Quellen · Detail") != std::string_view::npos) out.second = true;
    }
    return out;
  };
  // Browsing, history, a form and its preview, wide and narrow. From 805 points of content the values take
  // 52 % (at least 434) beside the detail; below, the values alone take the whole width.
  EXPECT_FALSE(frame(1200));
  // With 1000 points of content the values take 520. With 805 points 52 % would be 418.6, so the
  // minimum of 434 applies.
  EXPECT_EQ(panes(), std::pair(std::floor(std::max(0.52f * content_width, 434.0f)), true));
  const bool rows_scroll_under_the_header =
      std::ranges::any_of(ImGui::GetCurrentContext()->Windows, [](const ImGuiWindow* c) {
        const std::string_view name = c->Name;
        return c->Active && name.find("/list_detail.list_") != std::string_view::npos &&
               name.find("/##werte") != std::string_view::npos;
      });
  // The rows have a child window of their own inside the values pane, which lets them scroll while
  // the header stays in place.
  EXPECT_TRUE(rows_scroll_under_the_header);
  frame(700);
  // A window of 700 points lies below the limit, so the detail is not drawn and the values get the
  // full width.
  EXPECT_EQ(panes(), std::pair(content_width, false));
  w->history = true;
  EXPECT_FALSE(frame(1200));
  w->history = false;
  open_action_form(*w, editor.document, FormAction::adapt);
  EXPECT_EQ(sources_status_line(*w).first, "Beleg und tatsächliche Änderungen vor der Übernahme prüfen.");
  // A pasted note with line breaks stays one line.
  w->form->note = "Aufmaßblatt 2\r\nStrecke A";
  EXPECT_FALSE(frame(700));
  // The carriage return and the line feed are each replaced by a space, which gives two spaces.
  // The change is made while drawing, so a frame has to run first.
  EXPECT_EQ(w->form->note, "Aufmaßblatt 2  Strecke A");
  w->form->note = "Aufmaßblatt 2";
  w->form->um = 5990;
  w->form->sigma = 1;
  check_sources_form(*w, editor);
  ASSERT_TRUE(w->preview) << w->status;
  // Unlike a confirmation, which leaves the geometry as it is, adapting has to list changes to the
  // items.
  EXPECT_FALSE(w->preview->changes.empty());
  EXPECT_FALSE(frame(1200));
  w->confirm_discard = true;
  // The question about discarding takes the place of the form's status text, although the form and
  // its preview are still open.
  EXPECT_EQ(sources_status_line(*w).first, "Änderung und Beleg verwerfen?");
  EXPECT_FALSE(frame(700));
  discard_sources_form(*w);

  const ortval::test_files::TempFolder dir_folder("ortval-quellen-bericht");
  // The report goes into a folder of its own below the temporary one.
  const std::filesystem::path dir = dir_folder / "ortval-quellen-bericht";
  std::filesystem::create_directories(dir);
  write_sources_report(*w, editor, dir.string());
  EXPECT_FALSE(w->status_is_error) << w->status;
  // The report creates a subfolder named after the part's id and names it in the status line.
  EXPECT_EQ(w->status, "Gespeichert in " + (dir / "Quellen-122").string());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Quellen-122" / "Belege.json"));
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufmass::belege;

TEST(SourcesWindow, TourStationsOnWall122) {
  app::EditorState editor;
  std::optional<SourcesWindow> slot;
  std::optional<gebaeude::Item> last;
  std::string viewed;  // the project the tour's fixed view was set on
  // The stations run in ascending order on one editor and one slot. The editor starts empty, so
  // the first station has to load the sample house itself and then calls the function that sets
  // the view.
  ASSERT_TRUE(run_sources_tour_station(editor, app::WindowCalls{}, slot, last, 44, [&](app::EditorState& e) {
    viewed = e.document.project_title;
  }));
  EXPECT_EQ(viewed, "Wohnhaus mit Anbau");
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->part_id, 122u);
  ASSERT_TRUE(run_sources_tour_station(editor, app::WindowCalls{}, slot, last, 45));
  ASSERT_TRUE(slot && slot->preview);
  EXPECT_EQ(slot->rows[slot->selected].field, Property::core);
  ASSERT_TRUE(run_sources_tour_station(editor, app::WindowCalls{}, slot, last, 46));
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->history);
  const auto chain = evidence_chain(editor.document.model.sources, slot->rows[slot->selected]);
  // The chain holds the confirmation first and the assumption after it, so both statements about
  // the row stay readable in the history.
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<Confirm>(chain[0]->action));
  EXPECT_EQ(chain[1]->note, "Übung · Mauerwerk unter dem Putz vermutet. Aufbau an der Laibung prüfen.");

  // The take-over is previewed from the sample's field-book measure of the wall.
  ASSERT_TRUE(run_sources_tour_station(editor, app::WindowCalls{}, slot, last, 47));
  ASSERT_TRUE(slot && slot->preview);
  // The form is already filled in: its note names the measure that the value comes from.
  EXPECT_EQ(slot->form->note, "WH-122 · Übung · M-02");
  EXPECT_FALSE(slot->preview->changes.empty());
}

}  // namespace

// An open language-model proposal of wall 122's detail is noted on the rows whose value it would change,
// for the wall only (its window has no detail of its own and is not named), and turns stale once the
// wall moves; a proposal not made by the model or a cancelled one gives no note.
TEST(SourcesWindow, OpenDetailProposalNote) {
  app::EditorState editor = sample_editor();
  // The proposal is made from the figures of the wall at this moment. They are what the last step
  // is compared with, so the wall may not be moved before.
  auto figures = gebaeude::wall_figures(editor.document.items, 122);
  ASSERT_TRUE(figures);
  detail_ui::DetailOrder order = detail_ui::make_detail_order(editor.document.model, *figures);
  order.ai = true;
  // The suggestion starts as a copy of the present build-up and differs in the core alone, so a
  // note can be traced back to this one change.
  order.suggested = order.spec;
  order.suggested->core = 200;
  order.request = "Kern verstärken";
  order.reason = "Lastabtrag";
  // The proposals are keyed by the id of the part they belong to.
  const DetailProposals proposals{{122, order}};
  auto wall = plan_bases_of_part(editor.document, 122);
  auto window = plan_bases_of_part(editor.document, 125);
  ASSERT_TRUE(wall && window);
  const auto row = [](const std::vector<Basis>& rows, Property p) {
    // The property must be among the rows, since the search result is dereferenced unchecked.
    return *std::find_if(rows.begin(), rows.end(), [&](const Basis& b) { return b.field == p; });
  };
  const auto note = open_detail_proposal_note(row(*wall, Property::core_size), editor.document, proposals);
  ASSERT_TRUE(note);
  EXPECT_EQ(*note, "Offener KI-Vorschlag   200 mm · im Detail prüfen\nKern verstärken\nLastabtrag");
  // A thicker core also makes the whole wall thicker, so the thickness row gets a note although
  // the proposal does not name it.
  EXPECT_TRUE(open_detail_proposal_note(row(*wall, Property::thickness), editor.document, proposals));
  for (Property unchanged : {Property::length, Property::fibre_size})
    EXPECT_FALSE(open_detail_proposal_note(row(*wall, unchanged), editor.document, proposals));
  EXPECT_FALSE(open_detail_proposal_note(row(*window, Property::recess), editor.document, proposals));
  // An answer not yet corrected by hand is its draft.
  detail_ui::DetailOrder as_answered = order;
  // Here the answer stands in `spec` itself and `suggested` is empty; the note must come out the
  // same as when both are present.
  as_answered.spec = *as_answered.suggested;
  as_answered.suggested.reset();
  EXPECT_EQ(open_detail_proposal_note(row(*wall, Property::core_size), editor.document, {{122, as_answered}}),
            note);

  // The plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not stand in one list.
  for (auto change : {+[](detail_ui::DetailOrder& o) { o.ai = false; },
                      +[](detail_ui::DetailOrder& o) { o.status = detail::OrderStatus::cancelled; }}) {
    // Each change is applied to a fresh copy, so each one must suppress the note on its own.
    detail_ui::DetailOrder other = order;
    change(other);
    EXPECT_FALSE(open_detail_proposal_note(row(*wall, Property::core_size), editor.document, {{122, other}}));
  }

  for (gebaeude::Item& item : editor.document.items)
    if (item.id == 122) item.b.x += 0.5;
  // The note is still shown after the wall has changed, with an added remark that it is out of
  // date, so the proposal does not simply vanish from the row.
  const auto stale = open_detail_proposal_note(row(*wall, Property::core_size), editor.document, proposals);
  ASSERT_TRUE(stale);
  EXPECT_NE(stale->find("inzwischen veraltet"), std::string::npos);
}

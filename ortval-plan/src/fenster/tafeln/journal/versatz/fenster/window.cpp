/*
 * Edits a list of opening moves, has a background job check it and installs the outcome in the
 * editor state as one step. `show_opening_move_window` drives this each frame: it first takes in a
 * finished dictation and a finished check, then draws the preview, the running check or the row
 * editor. Rows are typed or read from an order text by `insert_order_rows`. The snapshot links the
 * stages: orders, row info and the check read it, and it is compared with the editor state before
 * a check starts, when one succeeds and at adoption. `rows` must keep at least one entry, because
 * the info line indexes it.
 */
#include "ortval-plan/src/fenster/tafeln/journal/versatz/fenster/window.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/fenster/tafeln/journal/versatz/fenster/row.hpp"
#include "ortval-plan/src/fenster/tafeln/journal/versatzstart/start.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/ausstattung/link_check.hpp"
#include "ortval-plan/src/zustand/journal/versatz/sprache/order.hpp"
#include "ortval-plan/src/zustand/schritte/check.hpp"

namespace ortval::journal {
namespace {

using namespace std::chrono_literals;

const ImU32 grey = look::col32(look::muted);
const ImU32 navy = look::col32(look::text_navy);
const ImU32 red = look::col32(look::warning_red);

MoveRow empty_row() {
  return MoveRow{"", "", true};
}

// The size test has to come first: `std::equal` with three iterators reads as many elements from
// `b` as `a` has.
bool same_rows(const std::vector<MoveRow>& a, const std::vector<MoveRow>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// `size` is in pixels: the window scale is the wanted size divided by the font's own, so 12 with
// an 18 pixel font gives a scale of 0.667. The scale belongs to the ImGui window and stays until
// it is set back to 1. The text goes through "%s" so that a percent sign in it is not read as a
// format.
void coloured_text(const std::string& text, ImU32 colour, float size) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::SetWindowFontScale(1);
  ImGui::PopStyleColor();
}

// Replaces the whole list by a read order and remembers its text as `input_line`, which also marks
// the list as no longer untouched. An order without rows still leaves one empty row, since `rows`
// may not be empty.
void take_order(MoveWindow& w, OrderResult result) {
  w.input_line = std::move(result.text);
  w.rows = std::move(result.rows);
  if (w.rows.empty()) w.rows.push_back(empty_row());
  w.selected = 0;
  w.order_panel_open = false;
}

// The busy mark of a running check: a turning arc.
void spinner() {
  // The arc spans 4.2 radians, about two thirds of a circle, and turns at 6 radians a second,
  // roughly one turn a second. The dummy reserves 20 by 20 pixels so that the text after it can
  // stand on the same line.
  const float r = 8;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(2 * r + 4, 2 * r + 4));
  const float t = static_cast<float>(ImGui::GetTime()) * 6.0f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PathArcTo(ImVec2(at.x + r + 2, at.y + r + 2), r, t, t + 4.2f, 20);
  draw->PathStroke(look::col32(look::teal), 0, 2.5f);
}

void show_move_toolbar(MoveWindow& w, float component_width, float axis_width) {
  bool panel = w.order_panel_open;
  if (look::checkbox("Auftrag eingeben", &panel)) {
    // Opening or closing the panel drops an unanswered order; otherwise its replace prompt would
    // return with the panel later.
    w.order_panel_open = panel;
    w.pending.reset();
  }
  ImGui::SameLine();
  ImGui::BeginDisabled(w.rows.size() >= max_move_rows);
  if (look::button("Weitere Öffnung")) add_move_row(w);
  ImGui::EndDisabled();
  ImGui::SameLine();
  const auto marked = std::count_if(w.rows.begin(), w.rows.end(), [](const MoveRow& r) { return r.marked; });
  ImGui::PushStyleColor(ImGuiCol_Text, grey);
  ImGui::SetWindowFontScale(13.0f / ImGui::GetFont()->FontSize);
  ImGui::AlignTextToFramePadding();
  ImGui::Text("%d ausgewählt", static_cast<int>(marked));
  ImGui::SetWindowFontScale(1);
  ImGui::PopStyleColor();
  // The heads stand over the number, component, offset and axis columns.
  teile::show_offset_list_header(component_width, axis_width);
}

void show_move_editor(MoveWindow& w, app::EditorState& state, const app::WindowCalls& calls) {
  if (w.order_panel_open)
    show_order_panel(w, state, calls);
  else if (w.input_line)
    show_hint_label("Eingabe    ·    " + *w.input_line, grey);
  show_hint_label("Plus zum Wandende, Minus zum Wandanfang. Die Lage ist das Achsmaß ab Wandanfang.", grey);

  // The axis column takes what the fixed columns leave. With 700 pixels of room the table is 681
  // wide, the component column 120, and the axis column 681 - 283 - 120 = 278.
  const float table = std::max(ImGui::GetContentRegionAvail().x - 19, 435.f);
  const float component = table > 740 ? 165 : 120;
  const float axis = std::max(table - 35 - 83 - component - 111 - 54, 60.f);
  show_move_toolbar(w, component, axis);

  // Keeps 78 pixels below the list for the info line, but gives the list at least 88, a little
  // over two rows.
  const float scroll = std::max(ImGui::GetContentRegionAvail().y - 78, 88.f);
  // The rows only report into these; the changes follow after the loop. Erasing inside it would
  // shift the rows while the clipper still counts with the old size.
  std::optional<std::size_t> current, remove;
  std::vector<std::string> last_check;
  ImGui::BeginChild("##zeilen", ImVec2(table, scroll));
  ImGuiListClipper clipper;
  // The clipper places rows by this fixed height of 38 and only the visible ones are drawn, so a
  // row of another height would throw off the scroll range.
  clipper.Begin(static_cast<int>(w.rows.size()), 38);
  while (clipper.Step())
    for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      OffsetRowContext context{
          i, &w.snapshot->openings, &w.snapshot->model, &current, &last_check, &remove, component, axis};
      show_opening_offset_row(w.rows[i], context);
    }
  ImGui::EndChild();
  if (current) {
    w.selected = *current;
    w.message.clear();
  }
  // Runs after the selection was taken over, so the selection that `remove_move_row` sets is the
  // one that stays.
  if (remove) remove_move_row(w, *remove);

  // Read after the edits and the removal, so the line describes the list as it now stands. The
  // `min` guards against a selection past the end.
  const std::string info = move_row_info(w);
  const OpeningPlace* named =
      named_opening(w.rows[std::min(w.selected, w.rows.size() - 1)], w.snapshot->openings);
  show_hint_label(info, named ? navy : grey);
}

void show_status(const MoveWindow& w) {
  const MoveStatus s = move_status_line(w);
  ImU32 colour = s.message ? red : (w.preview ? navy : grey);
  show_hint_label(s.text, colour);
}

}  // namespace

std::string format_move_mm(double metres) {
  return grundlage::text::decimal_comma(metres * 1000.0, 3, grundlage::text::Zeros::trim);
}

grundlage::Result<std::unique_ptr<MoveWindow>> open_opening_move_window(const app::EditorState& state,
                                                                        std::string order_text) {
  // The start checks and the frozen state are the dialog opener's; the order is read as on "Zeilen
  // einsetzen".
  auto opened = journal::open_opening_move_dialog(state, "", state.project_view.selection.item);
  if (!opened) return std::unexpected(opened.error());
  // The dialog opener gets an empty text above, so no order is read there; from it come only the
  // snapshot and the preselected number.
  auto w = std::make_unique<MoveWindow>();
  w->snapshot = std::move(opened->snapshot);
  w->rows.push_back(MoveRow{opened->preselected, "", true});
  w->order_text = std::move(order_text);
  w->order_panel_open = !w->order_text.empty();
  // The single row has a blank offset and there is no `input_line` yet, so a readable order
  // replaces it without a prompt and closes the panel. An unreadable one leaves the panel open
  // with the parser's text as message.
  if (w->order_panel_open) insert_order_rows(*w);
  // Taken after the order was read: rows that came from it do not count as work, and closing at
  // once asks nothing.
  w->opened_rows = w->rows;
  return w;
}

void opening_move_command(app::EditorState& state, std::unique_ptr<MoveWindow>& slot, JournalPanelState& view,
                          std::string order_text) {
  if (!require_idle_editor(state)) {
    app::show_status_notice(state, "Bitte zuerst die aktuelle Bearbeitung abschließen.", 1);
    return;
  }
  // The old window goes before the new one is tried, so that a dictation it listens for is ended
  // with it. If opening is then refused, `slot` stays empty.
  if (slot) close_move_window(*slot, state.session);
  slot.reset();
  view = {};
  auto opened = open_opening_move_window(state, std::move(order_text));
  if (!opened) {
    app::show_status_notice(state, opened.error().text, 1);
    return;
  }
  slot = std::move(*opened);
}

bool poll_move_check(MoveWindow& w, const app::EditorState& state) {
  if (!w.check) return false;
  std::optional<MoveResult> result;
  const auto poll = w.check.poll(result);
  if (poll == grundlage::JobPoll::running) {
    // Asks for another frame in 150 ms, so a finished check is noticed even when no input arrives.
    plattform::fenster::request_repaint_after(150ms);
    return true;
  }
  if (poll == grundlage::JobPoll::interrupted) {
    w.message = "Prüfung unterbrochen.";
  } else if (!*result) {
    w.message = result->error().text;
  } else if (!snapshot_is_current(*w.snapshot, state)) {
    // The check ran against the snapshot, so its outcome is dropped if the plan changed in the
    // meantime.
    w.message = plan_changed_text;
  } else {
    w.preview = std::move(**result);
    w.message.clear();
  }
  return false;
}

namespace {

// The panel's rows of the checked step go with the result, so the next check builds them afresh.
void clear_opening_offset_rows(JournalPanelState& view) {
  view.cached.reset();
  view.rows.clear();
  view.preview.clear();
}

}  // namespace

// Both failures return before any field of the window changes, so an older message stays until the
// caller replaces it.
grundlage::Result<void> start_move_check(MoveWindow& w, const app::EditorState& state) {
  if (auto current = snapshot_is_current(*w.snapshot, state); !current) return current;
  // The job gets its own copy of the rows and a share in the snapshot. It reads nothing from the
  // window, which may be closed while the job runs.
  auto started = grundlage::job_runner().start(
      "Versatz prüfen", [rows = w.rows, snapshot = w.snapshot] { return run_move_check(rows, *snapshot); });
  if (!started) return std::unexpected(started.error());
  w.check = std::move(*started);
  w.preview.reset();
  w.message.clear();
  return {};
}

bool adopt_move_preview(MoveWindow& w, app::EditorState& state, JournalPanelState& view) {
  // The preview leaves the window whatever the outcome. After a refusal the next frame therefore
  // shows the editor again, with the reason in the status line, and a new check is needed.
  std::shared_ptr<MovePreview> preview = std::move(w.preview);
  w.preview.reset();
  if (!preview) return false;
  std::optional<std::string> refusal;
  if (auto current = snapshot_is_current(*w.snapshot, state); !current)
    refusal = current.error().text;
  else if (!same_rows(w.rows, preview->rows))
    refusal = "Zeilen geändert. Vorschau erneut berechnen.";
  else
    refusal = check_journal_step(
        preview->step, state.document.items, state.document.model, state.document.stamp.state, 0);
  if (refusal) {
    w.message = *refusal;
    clear_opening_offset_rows(view);
    return false;
  }
  // Counted before the install, which moves the items and the model out of the preview.
  const std::uint64_t count = changed_item_count(preview->step);
  app::install_model_change(state, std::move(preview->items), std::move(preview->model), true, true);
  app::show_status_notice(
      state,
      "Versatz übernommen. " + std::to_string(count) + " Bauteile in einem Schritt. Strg+Z nimmt ihn zurück.",
      0);
  return true;
}

// The rows stay as they are, so the editor returns with the list that was checked.
void correct_move_preview(MoveWindow& w, JournalPanelState& view) {
  w.preview.reset();
  clear_opening_offset_rows(view);
  w.message.clear();
}

void add_move_row(MoveWindow& w) {
  if (w.rows.size() >= max_move_rows) return;
  w.rows.push_back(empty_row());
  w.selected = w.rows.size() - 1;
  w.message.clear();
}

// The selection stays at the same index, which is the row that moved up, or goes to the new last
// one: removing index 2 of three rows selects index 1. An index past the end removes nothing.
void remove_move_row(MoveWindow& w, std::size_t index) {
  if (index < w.rows.size()) w.rows.erase(w.rows.begin() + static_cast<std::ptrdiff_t>(index));
  if (w.rows.empty()) w.rows.push_back(empty_row());
  w.selected = std::min(index, w.rows.size() - 1);
  w.message.clear();
}

void insert_order_rows(MoveWindow& w) {
  // An earlier order still waiting for an answer is dropped first, so that a failed reading leaves
  // no prompt for a text that has since changed.
  w.pending.reset();
  const std::string text(grundlage::text::trim_white_space(w.order_text));
  auto rows = parse_move_order(text, *w.snapshot);
  if (!rows) {
    w.message = rows.error().text;
    return;
  }
  w.message.clear();
  // A single row with a number but no offset still counts as untouched, so the preselected opening
  // gives way without a question. With "50" as its offset, or after an earlier order was taken,
  // the prompt appears.
  const bool untouched =
      w.rows.size() == 1 && grundlage::text::trim_white_space(w.rows[0].offset).empty() && !w.input_line;
  OrderResult result{w.order_text, std::move(*rows)};
  if (untouched)
    take_order(w, std::move(result));
  else
    w.pending = std::move(result);
}

void replace_rows_with_pending(MoveWindow& w) {
  if (!w.pending) return;
  // Moved out and cleared before the rows are replaced, so the prompt is gone in the next frame.
  OrderResult result = std::move(*w.pending);
  w.pending.reset();
  take_order(w, std::move(result));
}

void keep_rows(MoveWindow& w) {
  w.pending.reset();
}

// A failed dictation keeps the order text and only sets the message. A good one is appended after
// a space: "Fenster 125" and "um 125 mm" become "Fenster 125 um 125 mm". Either way the panel
// opens, so that the text can be checked before it is read.
void deliver_dictation_to_move_window(MoveWindow& w, const app::DictationMessage& result) {
  w.listening = false;
  w.pending.reset();
  if (!result) {
    w.message = result.error().text;
  } else {
    if (!grundlage::text::trim_white_space(w.order_text).empty()) w.order_text += ' ';
    w.order_text += *result;
    w.message.clear();
  }
  w.order_panel_open = true;
}

bool start_move_dictation(MoveWindow& w, app::EditorState& state, const app::WindowCalls& calls) {
  // `listening` is set only once the start succeeded; it marks the running dictation as this
  // window's own.
  if (state.session.dictation || !app::start_dictation(state, calls, false)) return false;
  w.listening = true;
  return true;
}

void take_move_window_dictation(MoveWindow& w, app::Session& state) {
  if (!w.listening || !state.dictation) return;
  std::optional<app::DictationMessage> message = app::take_finished_dictation(state);
  if (!message) {
    // Still running: another frame in 250 ms looks again, without waiting for input.
    plattform::fenster::request_repaint_after(250ms);
    return;
  }
  deliver_dictation_to_move_window(w, *message);
}

void close_move_window(MoveWindow& w, app::Session& state) {
  // Only a dictation this window started is ended; one begun elsewhere in the editor runs on.
  if (!w.listening) return;
  state.dictation.reset();
  state.jobs.dictation = false;
  w.listening = false;
}

// The order sets the precedence: a message hides everything else, then come the preview's summary,
// the hint for editing and, last, the text for a running check.
MoveStatus move_status_line(const MoveWindow& w) {
  if (!w.message.empty()) return {w.message, true};
  if (w.preview)
    return {std::to_string(changed_item_count(w.preview->step)) + " Bauteile in " +
                std::to_string(w.preview->step.storey_changes.size()) +
                " Geschossen gemeinsam ändern. Strg+Z nimmt den gesamten Schritt zurück.",
            false};
  if (!w.check)
    return {"Nur markierte Zeilen gehen in die Prüfung. Abhängige Änderungen erscheinen in der Vorschau.",
            false};
  return {"Der Plan bleibt bis zur Übernahme unverändert.", false};
}

// The limits are the offsets at which the opening's edge meets a wall end, with `position` as the
// distance of its centre from the wall's start. For a 4 m wall and a 1 m opening centred at 1.5 m,
// they run from 0.5 - 1.5 = -1000 mm to 4 - 1.5 - 0.5 = +2000 mm.
std::string move_row_info(const MoveWindow& w) {
  const MoveRow& row = w.rows[std::min(w.selected, w.rows.size() - 1)];
  const OpeningPlace* p = named_opening(row, w.snapshot->openings);
  if (!p) return "Bauteilnummer eingeben oder in der Liste auswählen.";
  const double opening_width = std::hypot(p->item.b.x - p->item.a.x, p->item.b.y - p->item.a.y);
  const double half = opening_width / 2;
  return "#" + std::to_string(*parse_opening_number(row)) + "   ·   Breite " + format_move_mm(opening_width) +
         " mm   ·   Brüstung " + format_move_mm(p->item.sill) + " mm   ·   Bis Wandgrenzen " +
         format_move_mm(half - p->position) + " bis +" + format_move_mm(p->wall_length - p->position - half) +
         " mm";
}

void show_hint_label(const std::string& text, unsigned colour) {
  const float width = std::max(ImGui::GetContentRegionAvail().x - 5, 40.f);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::SetWindowFontScale(13.5f / ImGui::GetFont()->FontSize);
  // The wrap position counts from the window's left edge, not from the cursor, hence the added
  // cursor position.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::SetWindowFontScale(1);
  ImGui::PopStyleColor();
}

void show_order_panel(MoveWindow& w, app::EditorState& state, const app::WindowCalls& calls) {
  // The text is locked while the window listens, as the dictation will be appended to it.
  ImGui::BeginDisabled(w.listening);
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 244, 135.f));
  if (plattform::gui::text_field("##auftrag", w.order_text, "Fenster 125 um 125 mm zum Wandende")) {
    // The waiting rows were read from the text before this edit, so they may no longer be offered.
    w.pending.reset();
    w.message.clear();
  }
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(state.session.dictation != nullptr);
  // ImGui takes the button's id from "###diktieren" alone, so it stays the same button while its
  // caption changes.
  if (look::button(w.listening ? "Hört zu …###diktieren" : "Diktieren###diktieren"))
    start_move_dictation(w, state, calls);
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(w.listening);
  if (look::button("Zeilen einsetzen")) insert_order_rows(w);
  ImGui::EndDisabled();
  if (w.pending)
    show_replace_prompt(w);
  else
    show_order_example(w);
}

void show_order_example(MoveWindow& w) {
  ImGui::BeginDisabled(w.listening);
  if (look::button("Beispieltext")) {
    w.order_text = move_example_order;
    w.pending.reset();
  }
  ImGui::EndDisabled();
  ImGui::SameLine();
  coloured_text("Nummer, Maß und Richtung. Die Auswertung bleibt lokal.", grey, 12.5f);
}

void show_replace_prompt(MoveWindow& w) {
  ImGui::AlignTextToFramePadding();
  coloured_text("Bisherige Zeilen ersetzen?", grey, 12);
  if (look::button("Ersetzen")) replace_rows_with_pending(w);
  ImGui::SameLine();
  if (look::button("Behalten")) keep_rows(w);
}

bool show_opening_move_window(MoveWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                              JournalPanelState& view) {
  // Both intakes come before drawing, so this frame already shows a dictation or check that has
  // just finished.
  take_move_window_dictation(w, state.session);
  poll_move_check(w, state);

  rahmen::open_modal_in_turn(move_window_title);
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // On a 1280 by 720 screen the width is capped at 1020 and the body is 720 - 229 = 491 high.
  const float width = std::clamp(screen.x - 72, 514.f, 1020.f);
  const float body = std::clamp(screen.y - 229, 209.f, 500.f);
  ImGui::SetNextWindowSize(ImVec2(width + 2 * ImGui::GetStyle().WindowPadding.x, 0), ImGuiCond_Always);
  bool open = true;
  bool close = false;
  // Rows typed or a preview would be lost: Escape and the title bar's close ask first, as "Abbrechen" does
  // not.
  const bool work = w.rows != w.opened_rows || w.preview;
  if (ImGui::BeginPopupModal(
          move_window_title, &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize)) {
    const bool step_back = rahmen::escape_steps_back();
    const auto& fonts = plattform::gui::fonts();
    if (fonts.semi) ImGui::PushFont(fonts.semi);
    ImGui::PushStyleColor(ImGuiCol_Text, navy);
    ImGui::SetWindowFontScale(20.0f / ImGui::GetFont()->FontSize);
    ImGui::TextUnformatted(move_window_title);
    ImGui::SetWindowFontScale(1);
    ImGui::PopStyleColor();
    if (fonts.semi) ImGui::PopFont();
    stuecke::opening_offset_state_heading(w.preview != nullptr, w.snapshot ? w.snapshot->stamp_state : 0);
    ImGui::Dummy(ImVec2(0, 6));

    // The body has the same size for all three contents, so the buttons below do not jump when a
    // check starts or ends.
    ImGui::BeginChild("##inhalt", ImVec2(width, body));
    if (w.preview) {
      verlauf::show_step_fields(view, w.preview->step, body);
    } else if (w.check) {
      spinner();
      ImGui::SameLine();
      coloured_text("Geometrie, Wandbezug und Abhängigkeiten prüfen …", grey, 12);
    } else {
      show_move_editor(w, state, calls);
    }
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0, 6));
    show_status(w);

    // The question replaces "Abbrechen" and the buttons after it, so nothing can be adopted or
    // checked while it waits for an answer.
    if (w.discard_asked) {
      stuecke::confirm_discard(w.discard_asked, close);
    } else if (look::semi_choice_button(110, "Abbrechen", false).clicked) {
      close = true;
    }
    if (!w.discard_asked) ImGui::SameLine();
    if (w.discard_asked) {
    } else if (w.preview) {
      if (look::semi_choice_button(110, "Korrigieren", false).clicked) correct_move_preview(w, view);
      ImGui::SameLine();
      // Adoption runs only on the click, and a refusal leaves the window open.
      if (look::semi_choice_button(188, "Gemeinsam übernehmen", true).clicked &&
          adopt_move_preview(w, state, view))
        close = true;
    } else if (!w.check) {
      // No check starts while a dictation may still add to the order or while an order waits for
      // its answer; the rows are not settled until then.
      stuecke::opening_offset_check_button(
          !w.listening && !w.pending.has_value(),
          [&]() -> std::optional<std::string> {
            if (auto started = start_move_check(w, state); !started) return started.error().text;
            return std::nullopt;
          },
          w.message);
    }
    // Escape goes back one level at a time: it first withdraws the question, else asks it when
    // there is work, else closes.
    if (step_back) {
      if (w.discard_asked)
        w.discard_asked = false;
      else if (work)
        w.discard_asked = true;
      else
        close = true;
    }
    // ImGui accepts this only between begin and end of the popup.
    if (close) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  // Handled outside the popup block, because `BeginPopupModal` returns false in the frame in which
  // the title bar's close was clicked.
  if (!open && work)
    w.discard_asked = true;  // the window comes back with the question
  else if (!open)
    close = true;
  // Every way of closing meets here, so a dictation the window listens for is released exactly
  // once.
  if (close) close_move_window(w, state.session);
  return !close;
}

}  // namespace ortval::journal

/*
 * Fits windows to the screen, decides when Esc or the mouse dismisses them, and draws the journal
 * window and several button rows. The helpers for the next window have to run before the
 * ImGui::Begin they are meant for, whereas the Esc and mouse tests ask about the current window
 * and belong between Begin and End. The fitted content functions size a stretching part from what
 * the rest took in an earlier frame, so a changed layout settles one frame later. The journal
 * window computes its size, lets JournalCard::lay_out choose columns or tabs, and hands clicks
 * back through references for the caller to act on.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/journal_identity.hpp"

namespace ortval::rahmen {

namespace pieces = stuecke;

namespace {
constexpr float fit_margin = 8;
// The margin counts on both sides: a screen of 1280 by 720 allows 1264 by 704. The floor of 1
// keeps the size positive when the screen is smaller than its margins.
ImVec2 most_window_size() {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  return {std::max(screen.x - 2 * fit_margin, 1.0f), std::max(screen.y - 2 * fit_margin, 1.0f)};
}
}  // namespace

// The wanted size applies only when the window appears, so a size the user drags later stays. The
// limits of keep_next_window_inside are renewed on each call.
void fit_next_window(const char* title, FrameSize wanted) {
  const ImVec2 most = most_window_size();
  ImGui::SetNextWindowSize(ImVec2(std::min(wanted.width, most.x), std::min(wanted.height, most.y)),
                           ImGuiCond_Appearing);
  keep_next_window_inside(title);
}

// Sets the size on each call, so the window follows the screen and a size dragged by the user does
// not last. With less 72, least 500 and most 1000, a screen of 900 gives 828 and one of 1200 gives
// 1000. `least` must not exceed `most`, as std::clamp requires.
void screen_fitted_window(ScreenFit across, ScreenFit down) {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize(ImVec2(std::clamp(screen.x - across.less, across.least, across.most),
                                  std::clamp(screen.y - down.less, down.least, down.most)),
                           ImGuiCond_Always);
}

// `title` has to be the very string given to Begin, since the window is looked up by it. Before
// its first Begin no window is found, and only the size limit applies.
void keep_next_window_inside(const char* title) {
  constexpr float margin = fit_margin;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const ImVec2 most = most_window_size();
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), most);
  const ImGuiWindow* known = ImGui::FindWindowByName(title);
  if (!known) return;
  // The size is capped before the position is worked out: an uncapped wide window would push the
  // upper bound below the margin, and std::clamp needs its bounds in order. On a screen 1280 wide,
  // a window of 400 at x = 1100 moves to 872.
  const float w = std::min(known->Size.x, most.x), h = std::min(known->Size.y, most.y);
  const ImVec2 inside(std::clamp(known->Pos.x, margin, screen.x - margin - w),
                      std::clamp(known->Pos.y, margin, screen.y - margin - h));
  // Set only on a difference; otherwise the position stays with ImGui and the user's dragging.
  if (inside.x != known->Pos.x || inside.y != known->Pos.y) ImGui::SetNextWindowPos(inside);
}

// Does for the windows already known to ImGui what keep_next_window_inside does for a single one,
// without needing their titles.
void keep_windows_inside() {
  // One of these flags is enough to leave a window alone: children and tooltips are placed by
  // ImGui, and NoMove windows by the code that opens them.
  constexpr ImGuiWindowFlags own_place = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip |
                                         ImGuiWindowFlags_ChildMenu | ImGuiWindowFlags_NoMove;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const ImVec2 most = most_window_size();
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    // ImGui keeps closed windows in its list; WasActive is false for those that were not submitted
    // in the previous frame.
    if (!w->WasActive || (w->Flags & own_place)) continue;
    // A pop-up menu or a combo's list is placed by the toolkit beside what opened it; a modal is a window.
    if ((w->Flags & ImGuiWindowFlags_Popup) && !(w->Flags & ImGuiWindowFlags_Modal)) continue;
    // SizeFull is the unfolded size. A collapsed window is therefore placed with room to open
    // again, which its title bar height alone would not leave.
    const ImVec2 size(std::min(w->SizeFull.x, most.x), std::min(w->SizeFull.y, most.y));
    if (size.x != w->SizeFull.x || size.y != w->SizeFull.y) ImGui::SetWindowSize(w, size);
    const ImVec2 inside(std::clamp(w->Pos.x, fit_margin, screen.x - fit_margin - size.x),
                        std::clamp(w->Pos.y, fit_margin, screen.y - fit_margin - size.y));
    if (inside.x != w->Pos.x || inside.y != w->Pos.y) ImGui::SetWindowPos(w, inside);
  }
}

// Gives `content` a height for its stretching part so that this part and the fixed rows drawn by
// the same callback fill the window. `rest` is the first guess for the fixed rows, replaced by the
// measured value afterwards. With 400 points free and 100 remembered the stretch is 300; if the
// fixed rows really took 120, the next frame gives 280.
void fitted_content(const char* key, float rest, float least, const std::function<void(float)>& content) {
  // This storage belongs to the current window and lasts across frames, so `key` must be unique
  // within the window's id stack.
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID id = ImGui::GetID(key);
  const float before = storage.GetFloat(id, rest);
  const float top = ImGui::GetCursorPosY();
  // `least` wins over the free room, so in a low window the content may run past the bottom edge.
  // Rounding down keeps the height in whole points.
  const float stretch = std::floor(std::max(ImGui::GetContentRegionAvail().y - before, least));
  content(stretch);
  // The cursor already stands one item spacing below the last item; without taking that off, the
  // remembered rest would be too large by it.
  keep_measure(id, std::max(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y - top - stretch, 0.0f));
}

// Like fitted_content, but the limit comes from the screen instead of the window's free height, so
// the result does not depend on the height this content itself gives the window. On a screen 720
// high, with top 40 and padding 8, the room is 656; a wanted 800 with 56 remembered becomes 600.
void fitted_sized_content(const char* key, float wanted, float rest, float least,
                          const std::function<void(float)>& content) {
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID id = ImGui::GetID(key);
  const float before = storage.GetFloat(id, rest);
  const float top = ImGui::GetCursorPosY();
  // The cursor starts below the title bar and the top padding; the bottom padding closes the window.
  const float room = most_window_size().y - top - ImGui::GetStyle().WindowPadding.y;
  const float stretch = std::floor(std::max(std::min(wanted, room - before), least));
  content(stretch);
  keep_measure(id, std::max(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y - top - stretch, 0.0f));
}

namespace {

// A pop-up open over the current window; a modal window that is itself the top pop-up has none over it.
bool popup_over_current_window() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.OpenPopupStack.empty()) return false;
  // RootWindow lets a child inside the modal count as the modal itself. A pop-up that is opened
  // but not yet begun has a null Window, which differs from the root and so counts as lying over
  // it.
  return g.OpenPopupStack.back().Window != ImGui::GetCurrentWindow()->RootWindow;
}

}  // namespace

// Opens the modal only when no other pop-up is open at any level. A refused request is not
// remembered, so the caller has to ask again in later frames until it opens.
void open_modal_in_turn(const char* title) {
  // Opening again each frame would restart a modal that is already up.
  if (ImGui::IsPopupOpen(title)) return;
  if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return;
  ImGui::OpenPopup(title);
}

// True for a fresh press of Esc that belongs to this window. Key repeat is off, so holding the key
// does not close one window after another. The appearing frame is left out so that the press that
// led to the window does not close it at once, and a text field or a pop-up on top keeps Esc for
// itself.
bool escape_steps_back() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) &&
         ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::IsWindowAppearing() &&
         !ImGui::GetIO().WantTextInput && !popup_over_current_window();
}

// The hover flag matters: pressing a button makes it the active item, and without the flag the
// window would then not count as hovered, so a click on its own button would look like one beside
// it.
bool clicked_beside_window() {
  return ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
         !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows |
                                 ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
}

// Both the press and the release have to lie outside. Selecting text from x = 480 to x = 520 in a
// window that ends at 500 therefore does not count.
bool released_beside_window() {
  if (!ImGui::IsMouseReleased(ImGuiMouseButton_Left)) return false;
  const ImVec2 at = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
  const ImVec2 min = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  const bool pressed_inside =
      at.x >= min.x && at.y >= min.y && at.x < min.x + size.x && at.y < min.y + size.y;
  return !pressed_inside && !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows |
                                                    ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
}

// Esc is tested after Begin because the test asks about the current window. Clearing *open does
// not stop this frame's drawing, and End is due whatever is returned. With a null `open` Esc has
// no effect.
bool begin_window(const char* title, bool* open, int flags) {
  const bool shown = ImGui::Begin(title, open, flags);
  if (open && escape_steps_back()) *open = false;
  return shown;
}

// A screen of 1280 by 720 gives 1030 by 482: the width meets its upper limit, the height is 720 −
// 238.
FrameSize journal_window_frame(float sw, float sh) {
  return {std::clamp(sw - 72, 495.0f, 1030.0f), std::clamp(sh - 238, 159.0f, 510.0f)};
}

FrameSize transitions_window_frame(float sw, float sh) {
  return {std::clamp(sw - 72, 530.0f, 1180.0f), std::clamp(sh - 222, 222.0f, 606.0f)};
}

// The scan row's 42 points come off after the clamp, so the height can fall to 129. A screen
// height of 720 gives 508, or 466 with the row.
FrameSize evidence_change_frame(float sw, float sh, bool scan_row) {
  return {std::clamp(sw - 72, 530.0f, 1110.0f),
          std::clamp(sh - 212, 171.0f, 550.0f) - (scan_row ? 42.0f : 0.0f)};
}

// A width of 1000 gives 360; 800 would give 288 and is raised to 290, and 1200 is held at 412.
float handover_list_height(float width) {
  return std::clamp(0.36f * width, 290.0f, 412.0f);
}

// A message comes before the blocked hint and is the only case marked as a warning. The text is
// copied, so the line does not depend on the lifetime of `message`.
StatusLine journal_status_line(std::string_view message, bool blocked, std::size_t applied,
                               std::size_t undone) {
  if (!message.empty()) return {std::string(message), true};
  if (blocked) return {"Zuerst den letzten Schritt zurücknehmen oder wiederholen.", false};
  return {std::to_string(applied) + " angewandt   ·   " + std::to_string(undone) +
              " zurückgenommen   ·   Bis zu 100 Schritte je Sitzung",
          false};
}

StatusLine site_handover_status_line(std::string_view error, std::string_view note) {
  if (!error.empty()) return {std::string(error), true};
  if (!note.empty()) return {std::string(note), false};
  return {"Es werden keine Daten übertragen. Ausführungsfreigabe gesondert klären.", false};
}

// The child window cuts a long text at its width; the tooltip shows it whole.
void show_frame_status_line(const StatusLine& line, float width) {
  ImGui::BeginChild(
      "Statuszeile", ImVec2(std::max(width - 6, 1.0f), 22), false, ImGuiWindowFlags_NoScrollbar);
  pieces::coloured_text(line.text, 12, line.warning ? pieces::kWarning : pieces::kSecondary);
  ImGui::EndChild();
  // After EndChild the child itself is the last item, so hovering anywhere on the line counts.
  // "%s" keeps a percent sign in the text from being read as a format.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", line.text.c_str());
}

void journal_page_tabs(bool& details) {
  if (look::selectable("Schritte", !details, 0, ImVec2(ImGui::CalcTextSize("Schritte").x + 8, 0)))
    details = false;
  ImGui::SameLine();
  if (look::selectable("Änderungen", details, 0, ImVec2(ImGui::CalcTextSize("Änderungen").x + 8, 0)))
    details = true;
}

void journal_column_left(journal::JournalPanelState& j, const journal::JournalHistory& history,
                         float height) {
  ImGui::BeginChild("Schritte##pane", ImVec2(255, height), false);
  show_journal_list(j, history, height);
  ImGui::EndChild();
}

// A selected step's header is measured as it is drawn and taken off the height: 400 with a header
// of 60 leaves 340 for the fields. With no step selected the fields get it all.
void show_journal_step_changes(journal::JournalPanelState& j, const journal::JournalHistory& history,
                               float height) {
  if (const journal::JournalStep* step = journal::selected_journal_step(j, history)) {
    const float top = ImGui::GetCursorPosY();
    journal_step_header(*step);
    height = std::max(height - (ImGui::GetCursorPosY() - top), 1.0f);
  }
  verlauf::show_journal_changed_fields(j, history, height);
}

void journal_column_right(journal::JournalPanelState& j, const journal::JournalHistory& history,
                          float available, float height) {
  // The 285 contains the left column's 255, so the two numbers have to change together. A width of
  // 1030 leaves 745 here.
  ImGui::BeginChild("Änderungen##pane", ImVec2(std::max(available - 285, 1.0f), height), false);
  show_journal_step_changes(j, history, height);
  ImGui::EndChild();
}

void journal_column_single(journal::JournalPanelState& j, const journal::JournalHistory& history,
                           float height) {
  // Takes off the room for the tab row that lay_out draws above.
  const float pane = std::max(height - 31, 1.0f);
  ImGui::BeginChild("Seite##pane", ImVec2(0, pane), false);
  if (j.show_fields)
    show_journal_step_changes(j, history, pane);
  else
    show_journal_list(j, history, pane);
  ImGui::EndChild();
}

namespace {
void spacer() {
  ImGui::Dummy(ImVec2(0, 6));
}
}  // namespace

// Const, yet the panel state changes through the card's reference to it. The tabs are drawn before
// the page, so a click on one already shows its page in the same frame.
void JournalCard::lay_out(FrameSize size) const {
  journal_heading(journal_state);
  spacer();
  if (size.width >= kJournalWide) {
    journal_column_left(state, history, size.height);
    ImGui::SameLine();
    journal_column_right(state, history, size.width, size.height);
  } else {
    journal_page_tabs(state.show_fields);
    journal_column_single(state, history, size.height);
  }
}

void show_journal_window(journal::JournalPanelState& j, const journal::JournalHistory& history,
                         std::uint64_t state_number, float sw, float sh, bool& to_plan, bool& opening_offset,
                         bool& step) {
  const FrameSize size = journal_window_frame(sw, sh);
  // An empty item that holds the window at the computed width, however narrow the content is.
  ImGui::Dummy(ImVec2(size.width, 0));
  JournalCard{j, history, state_number}.lay_out(size);
  spacer();
  // The journal keeps no state that blocks a new step, so the hint never shows here.
  show_frame_status_line(journal_status_line(j.message, false, history.undo.size(), history.redo.size()),
                         size.width);
  stuecke::journal_actions(false,
                           {j.from_redo, j.position, 0},
                           history.undo.size(),
                           history.redo.size(),
                           to_plan,
                           opening_offset,
                           [] {});
  // Undo and redo only ever take the newest step of their list, so the button waits for that selection.
  const std::size_t length = j.from_redo ? history.redo.size() : history.undo.size();
  ImGui::SameLine();
  knoepfe::journal_step_button(j.position == 0 && length > 0, j.from_redo, step);
}

bool scan_check_row(bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button("Mit Scan prüfen");
  ImGui::EndDisabled();
  ImGui::SameLine();
  pieces::coloured_text("Mit gemessener Fläche verknüpft · Aufbau offen", 12.5f, pieces::kSecondary);
  // `enabled` is tested again so that a disabled row cannot report a click, whatever the button
  // returns.
  return clicked && enabled;
}

// Changes the two values in place; the return value belongs to the button alone, so an edit by
// itself returns false.
bool window_order_options_row(int& projection_mm, float& slope_deg) {
  pieces::coloured_text("Überstand", 13, pieces::kSecondary);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  if (look::drag_int("##Überstand", &projection_mm, 1, 20, 100, "%d mm", ImGuiSliderFlags_AlwaysClamp))
    projection_mm = std::clamp(projection_mm, 20, 100);
  ImGui::SameLine();
  pieces::coloured_text("Neigung", 13, pieces::kSecondary);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  // The field edits a double copy. slope_deg is written back only on a change, so an untouched
  // value is neither converted nor clamped.
  double slope = slope_deg;
  if (plattform::gui::comma_drag_field("##Neigung", slope, 1, 12, 0.1, 1, {}, "°"))
    slope_deg = std::clamp(static_cast<float>(slope), 1.0f, 12.0f);
  return pieces::highlighted_apply_button("Maße vorprüfen", true, 172);
}

bool window_series_button(bool prepared) {
  return look::semi_choice_button(210, prepared ? "Auswahl übernehmen" : "KI-Serie vorbereiten", true)
      .clicked;
}

// The flags are only ever set here, not cleared; the caller resets them before or after use.
void dimension_line_buttons(bool existing, bool& close, bool& apply) {
  if (look::button("Abbrechen")) close = true;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Maßzeile schließen · Esc");
  ImGui::SameLine();
  if (look::semi_choice_button(68, existing ? "Ändern" : "Setzen", true).clicked) apply = true;
}

void type_panel_full_width() {
  // An item without height across the remaining width, so that an enclosing panel sized by its
  // content takes the full width.
  ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, 0));
}

}  // namespace ortval::rahmen

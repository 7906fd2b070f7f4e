/*
 * Draws the bar and the row labels with ImGui and builds their texts. The state passed in is the
 * only memory: a selection button rewrites the marked set, the queue button flips the paused flag,
 * and the count is read afterwards, so a click shows in the same frame. Text builders take times
 * as arguments and draw nothing.
 */
#include "ortval-plan/src/fenster/tafeln/werkstatt/leiste.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

#include <imgui.h>

#include <algorithm>

namespace ortval::werkstatt {
namespace {

const ImU32 grey = look::col32(look::muted);
const ImU32 accent = look::col32(look::teal);

// Fractions are cut off, so 5.9 s reads as 5, and a start later than now shows 0 instead of a
// negative count.
long long whole_seconds(std::chrono::steady_clock::duration d) {
  return std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

// ImGui scales text relative to the font, so 12 with a 16 px font becomes a factor of 0.75. The
// scale goes back to 1, not to an earlier value, and the colour push needs its pop.
void small_text(const std::string& text, ImU32 colour, float size) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextUnformatted(text.c_str());
  ImGui::SetWindowFontScale(1);
  ImGui::PopStyleColor();
}

}  // namespace

// Clearing first makes each choice replace the last one instead of adding to it; none is simply
// the clearing with nothing taken.
void select_windows(WorkshopState& s, Selection which) {
  s.marked.clear();
  for (const WorkshopWindow& w : s.windows) {
    bool take = false;
    switch (which) {
      case Selection::all:
        take = true;
        break;
      case Selection::active_storey:
        take = w.storey == s.active_storey;
        break;
      case Selection::open_proposals:
        take = w.open_proposal;
        break;
      case Selection::checkable:
        take = w.finished && !w.conflict;
        break;
      case Selection::none:
        break;
    }
    if (take) s.marked.insert(w.id);
  }
}

std::string marked_count_text(const WorkshopState& s) {
  return std::to_string(s.marked.size()) + " gewählt";
}

std::string running_order_text(const WorkshopState& s, std::chrono::steady_clock::time_point now) {
  if (!s.running) return {};
  return "Lokale KI    F-" + std::to_string(s.running->window) + "   ·   " +
         std::to_string(whole_seconds(now - s.running->started)) + " s";
}

std::string order_sent_text(std::chrono::steady_clock::duration since) {
  return "Auftrag gesendet · " + std::to_string(whole_seconds(since)) + " s";
}

void show_window_workshop_bar(WorkshopState& s) {
  const struct {
    const char* label;
    Selection which;
    const char* hover;
  } buttons[] = {
      {"Alle Fenster", Selection::all, nullptr},
      {"Aktives Geschoss", Selection::active_storey, nullptr},
      {"Offene Vorschläge", Selection::open_proposals, nullptr},
      {"Nur prüfbare",
       Selection::checkable,
       "Alle fertigen Fenster ohne Konflikt markieren. Gemeinsame Änderungen bleiben zur Einzelprüfung "
       "offen."},
      {"Auswahl leeren", Selection::none, nullptr},
  };
  for (const auto& b : buttons) {
    if (look::button(b.label)) select_windows(s, b.which);
    // The hover query refers to the item drawn last, so it has to come before anything else is
    // drawn after the button.
    if (b.hover && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", b.hover);
    ImGui::SameLine();
  }
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(marked_count_text(s).c_str());
  if (s.running) {
    // SameLine stands inside the condition, so without a running order the queue button moves up
    // next to the count.
    ImGui::SameLine();
    small_text(running_order_text(s, std::chrono::steady_clock::now()), accent, 13);
  }
  if (s.queue_has_work) {
    ImGui::SameLine();
    // The label names what a press will do, not the present state. Only the flag changes here;
    // acting on it is left to the queue.
    if (look::button(s.paused ? "Warteliste starten" : "Pausieren")) s.paused = !s.paused;
  }
}

void show_row_check_label(RowCheck check) {
  small_text(check == RowCheck::geometry ? "Geometrie, Wandbezug und Abhängigkeiten prüfen …"
                                         : "Höhen, Anschlüsse und betroffene Pläne prüfen …",
             grey,
             12);
}

void show_row_text(const std::string& text, bool state_text) {
  small_text(text, grey, state_text ? 14.f : 12.f);
}

// Reports the press for this frame only and cancels nothing itself; the caller has to act on true.
bool show_row_order_sent(std::chrono::steady_clock::duration since) {
  small_text(order_sent_text(since), grey, 12);
  ImGui::SameLine();
  return look::small_button("Abbrechen");
}

}  // namespace ortval::werkstatt

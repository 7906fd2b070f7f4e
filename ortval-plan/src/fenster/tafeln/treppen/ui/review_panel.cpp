/*
 * Shows a stair proposal for review: its details and messages in a scroll area, the buttons to
 * discard or adopt it below. The panel checks the design once per frame and feeds that one result
 * to both the messages and the button, so the two agree. Which messages appear and why adoption is
 * blocked is decided by functions that draw nothing. Clicks go back to the caller in
 * `StairReviewRequests`; the design is neither adopted nor discarded here.
 */
#include "ortval-plan/src/fenster/tafeln/treppen/ui/review_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/inspector.hpp"

namespace ortval::treppen {

// 600 gives 536, with 64 kept back for what stands below the scroll area. Under 204 the result
// stays at 140, and the panel then needs more height than it has.
float stair_review_scroll_height(float available_height) {
  return std::max(available_height - 64.0f, 140.0f);
}

bool stair_proposal_has_content(const treppe::StairDesign& d) {
  return !treppe::stair_design_unchanged(d);
}

bool stair_proposal_adoptable(const treppe::StairDesign& d, const std::optional<std::string>& check_message,
                              bool held) {
  return stair_proposal_has_content(d) && !check_message && !held;
}

// Empty exactly when the proposal can be adopted. The refused check goes first, then the missing
// change, so an unchanged design reads "Keine Änderung …" even while `held` is set. The last text
// is reached only when `held` is the one obstacle left.
std::optional<std::string> stair_adopt_blocked_reason(const treppe::StairDesign& d,
                                                      const std::optional<std::string>& check_message,
                                                      bool held) {
  if (stair_proposal_adoptable(d, check_message, held)) return std::nullopt;
  if (check_message) return check_message;
  if (!stair_proposal_has_content(d)) return "Keine Änderung gegenüber der Treppe im Modell.";
  return "Ein Auftrag läuft noch.";
}

// The check comes first, then the design's message, then the order's. Empty texts and exact
// repeats are dropped: check "A", design "A" and order "B" give "A", "B".
std::vector<std::string> stair_panel_messages(const treppe::StairDesign& design,
                                              const std::optional<std::string>& check_message,
                                              const std::string& order_message) {
  std::vector<std::string> lines;
  if (check_message) lines.push_back(*check_message);
  for (const std::string* m : {&design.message, &order_message})
    if (!m->empty() && std::find(lines.begin(), lines.end(), *m) == lines.end()) lines.push_back(*m);
  return lines;
}

void stair_review_body(const gebaeude::House& house, treppe::StairDesign& design,
                       const std::optional<std::string>& check_message, const std::string& order_message) {
  // Takes the design as changeable, while `check_message` was worked out before this call; a
  // change made here is checked on the next frame.
  check_stair_proposal(house, design);
  // 0 wraps at the right edge of the content area. The setting is a stack, so the pop below must
  // match it.
  ImGui::PushTextWrapPos(0);
  for (const std::string& line : stair_panel_messages(design, check_message, order_message))
    stuecke::heading(line, 12, stuecke::kWarning);
  ImGui::PopTextWrapPos();
}

void stair_review_actions(const treppe::StairDesign& design, const std::optional<std::string>& blocked,
                          StairReviewRequests& requests) {
  // Assigned on each frame, so a request left from an earlier frame does not linger.
  requests.discard_requested = stuecke::plain_choice_button("Verwerfen", 101);
  ImGui::SameLine();
  stuecke::framed_group([&] {
    // The frame's inner width: its padding stands on both sides of the button.
    netz::show_apply_remove_button(!blocked,
                                   design.remove,
                                   requests.adopt_requested,
                                   std::max(ImGui::GetContentRegionAvail().x - 16, 1.0f));
  });
  // A grey button says why, right where the user looks for it: the scroll area above may hide the message.
  if (blocked) {
    ImGui::PushTextWrapPos(0);
    stuecke::heading(*blocked, 12, stuecke::kWarning);
    ImGui::PopTextWrapPos();
  }
}

void show_stair_review_panel(const gebaeude::House& house, const gebaeude::Items& working,
                             treppe::StairDesign& design, bool held, StairReviewRequests& requests,
                             const std::string& order_message) {
  const std::optional<std::string> check = check_stair_change(design, house, working);
  const std::optional<std::string> blocked = stair_adopt_blocked_reason(design, check, held);
  if (ImGui::BeginChild("treppenpruefung",
                        ImVec2(0, stair_review_scroll_height(ImGui::GetContentRegionAvail().y))))
    stair_review_body(house, design, check, order_message);
  // ImGui wants `EndChild` even when `BeginChild` returned false, so it stands outside the
  // condition.
  ImGui::EndChild();
  ImGui::Dummy(ImVec2(0, 6));
  // Drawn outside the child, so the buttons do not scroll away with a long review.
  stair_review_actions(design, blocked, requests);
}

}  // namespace ortval::treppen

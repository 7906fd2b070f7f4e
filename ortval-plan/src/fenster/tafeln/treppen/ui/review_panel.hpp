#pragma once
// The side panel of the stair review: the proposal's figures and review buttons, its check message and the
// editor's stair messages in a scroll area, then "Verwerfen" and the adopt button. The buttons only raise
// request flags; the editor discards or adopts after the panel has drawn.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::treppen {

struct StairReviewRequests {
  bool discard_requested = false;
  bool adopt_requested = false;
};

// The scroll area's height: the available height less 64 points, at least 140.
float stair_review_scroll_height(float available_height);

// Content: a removal, a new stair, or a stair that differs from the stored one. Adoptable: content, no
// check message and not held.
bool stair_proposal_has_content(const treppe::StairDesign& design);
bool stair_proposal_adoptable(const treppe::StairDesign& design,
                              const std::optional<std::string>& check_message, bool held);
// Why the adopt button is grey: the check message, "Keine Änderung gegenüber der Treppe im Modell." without
// content, "Ein Auftrag läuft noch." while held; none when it can be pressed.
std::optional<std::string> stair_adopt_blocked_reason(const treppe::StairDesign& design,
                                                      const std::optional<std::string>& check_message,
                                                      bool held);
// The red lines under the panel, in order: the design check's message, the adoption's last refusal and the
// order panel's message (a refused start stays there until the next successful start empties it).
std::vector<std::string> stair_panel_messages(const treppe::StairDesign& design,
                                              const std::optional<std::string>& check_message,
                                              const std::string& order_message);

// The figures and review buttons, then the messages in semibold 12-point red.
void stair_review_body(const gebaeude::House& house, treppe::StairDesign& design,
                       const std::optional<std::string>& check_message, const std::string& order_message);
// "Verwerfen" (101 points) into discard_requested; the full-width adopt button, grey while `blocked`
// names a reason, which then stands below it, into adopt_requested.
void stair_review_actions(const treppe::StairDesign& design, const std::optional<std::string>& blocked,
                          StairReviewRequests& requests);

// The whole panel into the current layout: the design is checked against the house once for both parts.
void show_stair_review_panel(const gebaeude::House& house, const gebaeude::Items& working,
                             treppe::StairDesign& design, bool held, StairReviewRequests& requests,
                             const std::string& order_message = {});

}  // namespace ortval::treppen
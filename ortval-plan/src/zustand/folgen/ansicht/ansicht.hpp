#pragma once
// The consequences dialog "Änderungsfolgen" as a record: the rows of a scope with the selected wall and
// the focused opening, rebuilt after a scope change or a confirmation, and the confirmation of the
// current wall states as the new comparison basis in one undoable model change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/folgen/berechnung/berechnung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::folgen {

struct FocusedOpening {
  bool set{};
  std::uint32_t id{};
  friend bool operator==(const FocusedOpening&, const FocusedOpening&) = default;
};

inline constexpr std::uint8_t confirm_wall = 0, confirm_scope = 1, confirm_none = 2;

struct ConsequencesView {
  ConsequenceScope scope;
  std::vector<WallConsequence> rows;
  std::string message;
  std::optional<planbuch::Drawing> plan_target;
  FocusedOpening focused;
  std::size_t selected{};
  std::uint8_t narrow_page{};
  bool error_mark{};
  std::uint8_t confirmation = confirm_none;
  std::uint8_t tab{};
};

bool same_scope(const ConsequenceScope& a, const ConsequenceScope& b);

grundlage::Result<ConsequencesView> build_consequences_view(const app::Document& state,
                                                            const ConsequenceScope& scope, bool focus_set,
                                                            std::uint32_t focus_id);
// The view replaced in place; on failure the old one stays with the message as an error.
void rebuild_consequences_view(ConsequencesView& view, const app::EditorState& state,
                               const ConsequenceScope& scope, bool after_confirmation);
// The selection's wall (a door or window stands for its host) or the active storey; failures go to the
// status line and leave `open` as it was.
void open_consequences_dialog(std::optional<ConsequencesView>& open, app::EditorState& state);

// The changed rows (all, or the one with `key`) confirmed as the new comparison basis: the number of walls.
grundlage::Result<std::size_t> confirm_wall_states(app::EditorState& state, const ConsequencesView& view,
                                                   const std::optional<std::string>& key);

// The row selected by a click: its first changed opening, else its first opening, else none.
void select_consequence_row(ConsequencesView& view, std::size_t row);

// The scope choice: label and scope, built from the selected row's state.
struct ScopeChoice {
  std::string label;
  ConsequenceScope scope;
};
std::vector<ScopeChoice> scope_choices(const ConsequencesView& view);
// "{} zu prüfen   ·   {} neu berechnet   ·   {} wiederverwendet".
std::string consequence_counts_line(const ConsequencesView& view);
// The question of an open confirmation, its first letter upper case.
std::string confirmation_question(const ConsequencesView& view);
// Check buttons offered: "Bereich prüfen" with several rows of which one changed; "Wand prüfen" when the
// selected row changed.
bool offers_scope_check(const ConsequencesView& view);
bool offers_wall_check(const ConsequencesView& view);
// The footer's answer to "Stand bestätigen": the message, a rebuild, or closing after the last removed walls.
void accept_confirmation(ConsequencesView& view, app::EditorState& state, bool& close);

}  // namespace ortval::folgen

#pragma once
// The output workspace's side panel: the project output data edited as a draft, reviewed as change lines
// and adopted as one undoable change, or the package summary and the history of adopted changes.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::ausgabe::ui {

// The output order: a draft exists exactly while the panel shows a review.
struct OutputOrder {
  std::optional<ausgabe::Meta> draft;
  std::optional<ausgabe::Meta> suggestion;  // an assistant's proposal
  std::string order_text;
  std::string panel_message;  // the last refused adoption
  std::string last_package_folder;
  bool running_order = false;  // an assistant output order runs
  std::optional<std::pair<projekt::Book, gebaeude::Items>>
      base_snapshot;  // model and items of the suggestion
};

// A plan output proposal is open while an assistant output order runs or a draft or suggestion waits for
// review; a new output command waits until it is settled.
bool plan_output_proposal_open(const OutputOrder& order);

// The output settings in effect, as the output window, its orders and the package read them: the window's
// edited copy (a review's settings once a proposal was taken) while there is one, else the project's.
const ausgabe::Meta& review_output_settings(const OutputOrder& order, const ausgabe::Meta& project);

// A caption, 4 points below it a single-line field 27 points high; input stops at `limit` characters.
void labelled_text_field(const char* label, std::string& text, float width, std::size_t limit);

// A caption, then one button per option, 4 points apart and together as wide as the row, 30 points high;
// a click sets `selected`.
void segmented_choice_row(const char* label, std::initializer_list<const char*> options,
                          std::size_t& selected);

// "{n} PDF-Blatt{er}   ·   IFC4-Modell".
std::string package_summary_caption(std::size_t storeys);
// 20, 50, 100, 200 by option; any other scale shows as 1:50.
std::size_t scale_option(std::uint32_t scale);
std::uint32_t scale_of_option(std::size_t option);
// "O-{nanoseconds since 1970, hex}-{process id, hex}".
std::string new_project_identity();

// The release gate of the capture evidence: nothing, or why the originals hold the output back.
using EvidenceGate = std::function<grundlage::Result<void>()>;

// The adopted draft: appended to the releases (at most 100 kept), made the project's data, committed as
// one step; then the proposal is dropped (the order text stays). A stale, missing or invalid draft is
// refused first, then one the evidence gate holds back, then one that changes nothing.
grundlage::Result<void> adopt_output_proposal(app::EditorState& state, OutputOrder& order,
                                              const EvidenceGate& evidence);

// "Verwerfen" (0.42 width) and "Übernehmen" (0.58 width, enabled by `adopt_enabled`); returns which was
// clicked: 0 none, 1 discard, 2 adopt.
int draft_decision_row(float width, bool adopt_enabled);

// The panel. True when "Übernehmen" was clicked: the host adopts the draft through the release of evidence
// (`adopt_output_proposal` at its end).
bool show_output_panel(app::Document& state, OutputOrder& order, int output_view,
                       bool& identifier_window_open);

}  // namespace ortval::ausgabe::ui
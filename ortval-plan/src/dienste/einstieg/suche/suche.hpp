#pragma once
// The start view's search: an element found by its number on any storey, the commands that the start view
// offers (without the last file or the work-state restore when there is none), and its start actions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::einstieg {

// An element named by its number: the jump to it, its card texts and the midpoint the plan shows.
struct ElementHit {
  EditorCommand command;  // `component` with the id and storey
  std::string title;      // "Fenster  #21    ·    EG"
  std::string subtitle;   // "Im Grundriss zeigen    ·    X 4.500 m    Y 0.000 m"
  gebaeude::Pt point;
};

// The query ends in a decimal number (blanks, "#" and "-" ignored) that fits 32 bits; letters before it
// must begin the element's kind name, or read "id". The first storey holding the number wins; `working`
// stands for the active storey.
std::optional<ElementHit> search_element(const projekt::Book& model, const gebaeude::Items& working,
                                         std::string_view query);

struct StartSearch {
  std::optional<ElementHit> element;  // shown first
  std::vector<std::size_t> commands;  // catalogue rows, best first
};
StartSearch search_start_view(const projekt::Book& model, const gebaeude::Items& working,
                              std::string_view query, bool has_last_file, bool has_backup);

// One entry of the start list: a catalogue row with its own subtitle.
struct StartAction {
  std::size_t row{};
  std::string subtitle;
  bool enabled = true;
  std::string hover{};  // the last file's full path
};
// Restore (only with a backup), new sheet, last file, sample house, example house, office park.
std::vector<StartAction> start_actions(const std::optional<std::string>& last_file, bool has_backup);

}  // namespace ortval::einstieg

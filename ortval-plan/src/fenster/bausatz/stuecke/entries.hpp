#pragma once
// The entries of a drop-down list as several dialogs draw them: one selectable per entry in list order,
// marked at the host's selected index.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::stuecke {

// A click on an unmarked entry makes its index the selection; a click on the marked one changes nothing.
// True when the selection changed in this frame.
bool drop_down_entries(std::size_t count, const std::function<std::string_view(std::size_t)>& label,
                       std::size_t& selected);

// The hosts' own lists, each entry labelled by one of its texts.
bool site_feedback_entries(std::span<const baustelle::Point> points, std::size_t& selected);  // title
bool account_model_entries(std::span<const std::string> models, std::size_t& selected);
bool account_choice_entries(std::span<const std::string> accounts, std::size_t& selected);
bool section_position_entries(std::span<const std::string> positions, std::size_t& selected);
bool bcf_topic_entries(std::span<const referenzen::Issue> topics, std::size_t& selected);  // title

}  // namespace ortval::stuecke
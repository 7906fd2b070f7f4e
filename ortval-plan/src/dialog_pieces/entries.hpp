#pragma once
// The entries of a drop-down list as several dialogs draw them: one selectable per entry in list order,
// marked at the host's selected index.
#include <cstddef>
#include <functional>
#include <string_view>

namespace ortval::dialog_pieces {

// A click on an unmarked entry makes its index the selection; a click on the marked one changes nothing.
// True when the selection changed in this frame.
bool drop_down_entries(std::size_t count, const std::function<std::string_view(std::size_t)>& label,
                       std::size_t& selected);

}  // namespace ortval::dialog_pieces

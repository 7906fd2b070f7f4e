#pragma once
// The study program's self-test of its user interface: the sample project computed, then the real frame
// driven frame by frame without a window along a fixed script, with screenshots in both languages, checks of
// the state reached, a save and reopen, two report exports, an opening edit and a recalculation, ending in
// "Bedienpruefung.txt". The first failed check ends the tour with its label.
#include <string>

#include "Grundlage/messages/message.hpp"

namespace studie::ui::tour {

// Into the folder `folder`, created here; `solver` adds the external hygrothermal runs of A and B.
grundlage::Result<void> run_ui_probe_tour(const std::string& folder, bool solver);

}  // namespace studie::ui::tour

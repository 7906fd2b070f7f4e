#pragma once
// The study program's self-test of its user interface: the sample project computed, then the real frame
// driven frame by frame without a window along a fixed script, with screenshots in both languages, checks of
// the state reached, a save and reopen, two report exports, an opening edit and a recalculation, ending in
// "Bedienpruefung.txt". The first failed check ends the tour with its label.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"

struct ImDrawData;

namespace studie::ui::tour {

// Called at every screenshot with its name, the frame's draw data and the pixels the software renderer
// painted of it, for tests that paint the same frame another way.
using ShotHook =
    std::function<void(const std::string& name, const ImDrawData& frame,
                       const std::vector<std::uint8_t>& pixels, unsigned width, unsigned height)>;

// Into the folder `folder`, created here; `solver` adds the external hygrothermal runs of A and B.
grundlage::Result<void> run_ui_probe_tour(const std::string& folder, bool solver, const ShotHook& hook = {});

}  // namespace studie::ui::tour

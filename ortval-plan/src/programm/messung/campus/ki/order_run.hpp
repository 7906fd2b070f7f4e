#pragma once
// The assistant order run: five German and Italian orders that move the last window of the "xxl" office
// park, each sent to the local model while the run measures hit test and painted frames, and the answer
// checked as a proposal (discarded, corrected by hand and released, or dropped as a conflict with a hand
// change made meanwhile). The findings go into "Test/KI-07/lokal.json" after every case.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace ortval::kontrolle {

// The sample at index ⌈0.95 n⌉ − 1 (not below 0) of ascending frame times, unrounded; none without samples.
std::optional<double> frame_p95(const std::vector<double>& sorted_ms);

// The case run below `base`; nothing when all five cases passed, else the first failing case's message.
grundlage::Result<void> run_assistant_order_check(const std::filesystem::path& base);

}  // namespace ortval::kontrolle

#pragma once
// The build-up assistant's end-to-end check against the real local model: a fixed window order on the
// sample drawing, passed when the proposal carries the ordered sill values and the drawing stays untouched.
#include <cstdint>
#include <filesystem>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::assistenz {

// Item 18 of the sample drawing is a window.
inline constexpr std::uint32_t selftest_window = 18;
extern const char* const detail_selftest_order;

// {"sekunden", "bericht"} on success, else the first message.
grundlage::Result<grundlage::json::Value> run_detail_selftest();

// The program entry's run: {"Ok": …} or {"Err": …} with two-space indentation in "Test/Detail-KI.json" below
// `base`; 1 for an error result or when the file cannot be written (its message on the error stream).
int run_detail_selftest_entry(const std::filesystem::path& base);

}  // namespace ortval::assistenz

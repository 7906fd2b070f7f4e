#pragma once
// The one-line bar of the stair assistant ("Treppen-KI"): the order typed or dictated, a variant asked
// for, and a running order watched, cancelled or drawn on beside.
#include <chrono>
#include <cstddef>
#include <string>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::treppen {

// What the frame hands the bar and reads back after it.
struct StairOrderBar {
  bool running = false;
  std::chrono::steady_clock::time_point started{};
  bool result_open = false;
  std::string result;
  bool variant_requested = false;  // set in the frame of the request only
  bool cancel_requested = false;   // set in the frame of "Abbrechen" only
};

// "75 s   ·   Variante wird vorbereitet. Du kannst im Plan weiterzeichnen."
std::string stair_order_running_text(std::chrono::steady_clock::duration elapsed);

// The order field's width for the available width: 269 less, at least 130.
float stair_order_field_width(float available);

inline constexpr std::size_t stair_order_limit = 800;  // characters (code points) of a stair order

// The order text cut to at most `stair_order_limit` characters, never inside one.
void limit_stair_order(std::string& text);

void show_stair_order_bar(app::EditorState& state, const app::WindowCalls& calls, StairOrderBar& bar,
                          std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace ortval::treppen
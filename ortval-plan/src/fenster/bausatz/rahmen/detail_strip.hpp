#pragma once
// The bottom strip of the construction-details view: one free-text order for the selected junction to the
// local model, the running order with its time and status, the running dictation, or the comparison of a
// finished proposal with the unchanged state. The strip decides and draws; what a click asks for (queue,
// cancel, dictate, leave the view) goes into its requests, which the editor carries out after drawing.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ortval::rahmen {

inline constexpr float kDetailStripHeight = 68;

// Junction parts: 0 sill, 1 reveal, 2 head, 3 wall base, 4 slab edge.
std::string_view detail_part_hint(std::uint8_t part);
std::string_view detail_part_example(std::uint8_t part);

struct DetailJunction {
  std::uint32_t target{}, host_wall{};  // equal for a wall junction
};
std::string junction_code(const DetailJunction& j);   // "W-03", "F-07"
std::string junction_title(const DetailJunction& j);  // "Wand 03", "Fenster 07"

struct RunningDetailOrder {
  DetailJunction junction;
  std::chrono::steady_clock::time_point started;
  std::string status;
};
struct DetailStripState {
  std::optional<RunningDetailOrder> running;
  bool dictation_running{};
  bool result_for_junction{};  // a finished proposal for the selected junction waits
  std::string order_text;
  std::uint8_t part{};
  bool show_unchanged{};
};
struct DetailStripRequests {
  bool leave_view{};  // clear the details and 3D views; a running order keeps running
  bool cancel_order{};
  bool start_dictation{};  // for this strip: the text comes back into the order field
  std::optional<std::string> submit;
};

enum class DetailStripMode : std::uint8_t { running, dictation, proposal, new_order };
DetailStripMode detail_strip_mode(const DetailStripState& s);
std::string running_order_label(const RunningDetailOrder& r, std::chrono::steady_clock::time_point now);
// The typed text unless it is only white space, else the part's example.
std::string detail_order_to_submit(const DetailStripState& s);

// A two-state chip: semibold 12 points, teal on pale teal when selected, slate on pale grey otherwise.
bool small_toggle_chip(std::string_view caption, bool selected);
void show_detail_assistant_strip(
    DetailStripState& s, const DetailJunction& junction, DetailStripRequests& requests,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace ortval::rahmen
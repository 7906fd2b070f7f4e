#pragma once
// The content frames of the survey coordinate system window, the camera profile window and the photo-series
// adjustment window: a content size clamped to each window's range from the space the editor leaves, the
// content's minimum size, and the order of the blocks. The blocks themselves come from the windows.
#include <functional>
#include <string_view>

namespace ortval::messrahmen {

using Body = std::function<void()>;
// A block drawn at the content size.
using SizedBody = std::function<void(float width, float height)>;

struct ContentSize {
  float width{}, height{}, min_height{};
  friend bool operator==(const ContentSize&, const ContentSize&) = default;
};

// From the available width and height of the window's area.
ContentSize survey_content_size(float available_width, float available_height);
ContentSize camera_content_size(float available_width, float available_height);
ContentSize adjustment_content_size(float available_width, float available_height);

inline constexpr std::string_view kSurveyDefaultStatus =
    "Die Koordinaten bleiben lokal. Kein automatischer Wechsel des Bezugssystems.";
// The window's status text, or the default sentence while it is empty.
std::string_view survey_status_text(std::string_view status);

struct SurveyBlocks {
  Body header_row;
  SizedBody check_list;    // while the check view is on
  SizedBody editing_area;  // otherwise
  Body button_row;
};
// Header row, separator, check list or editing area, separator, the status line at 12 points (red when
// `warning`), the button row; at least the content size. Without a size, from the space left where it is
// drawn; a window sized before it begins (a modal that fits its content) hands in the size it was given.
void survey_window_content(const ContentSize& size, bool check_view, std::string_view status, bool warning,
                           const SurveyBlocks& blocks);
void survey_window_content(bool check_view, std::string_view status, bool warning,
                           const SurveyBlocks& blocks);

// The camera window's inputs are open only while no job is in its slot and no discard question is open.
bool camera_inputs_enabled(bool job_in_slot, bool confirm_discard);
struct CameraBlocks {
  std::function<void(float width, float height, bool inputs_enabled)> upper_area;
  std::function<void(float width)> profile_footer;
};
void camera_window_content(const ContentSize& size, bool inputs_enabled, const CameraBlocks& blocks);
void camera_window_content(bool inputs_enabled, const CameraBlocks& blocks);

// No adjustment job in the slot and both further fields of the window clear.
bool adjustment_idle(bool job_in_slot, bool first, bool second);
struct AdjustmentBlocks {
  std::function<void(float width, float height, bool idle)> upper_area;
  Body status_footer;  // its default text is "Originale und Bildpunkte bleiben lokal."
};
void adjustment_window_content(const ContentSize& size, bool idle, const AdjustmentBlocks& blocks);
void adjustment_window_content(bool idle, const AdjustmentBlocks& blocks);

}  // namespace ortval::messrahmen
/*
 * Lays out the contents of three windows by one scheme. A size function clamps the available room
 * to the window's range, and a group then runs the caller's blocks in a fixed order and pads them
 * to the minimum height. Each window function has a form that measures the room itself and passes
 * it to the form taking a size. Blocks left empty are skipped, while the separators are still
 * drawn.
 */
#include "ortval-plan/src/fenster/bausatz/messrahmen/rahmen.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::messrahmen {
namespace {

// The margins come off before clamping, and `extra` is added after it, so the minimum height
// always exceeds the block height by that amount. For the survey window, 1000 × 800 gives width
// 928, height 576 and minimum height 754; 500 × 300 falls to the lower bounds, 520 and 200, with
// minimum height 378.
ContentSize clamped(float w, float h, float w_lo, float w_hi, float h_cut, float h_lo, float h_hi,
                    float extra) {
  const float height = std::clamp(h - h_cut, h_lo, h_hi);
  return {std::clamp(w - 72, w_lo, w_hi), height, height + extra};
}

// The blocks inside one group that spans at least the content's minimum width and height.
void framed(const ContentSize& size, const Body& blocks) {
  // The group makes blocks and padding one item for the surrounding layout.
  ImGui::BeginGroup();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  blocks();
  const float used = ImGui::GetCursorScreenPos().y - top.y;
  // Drawn even when the blocks already fill the height, because it also holds the width; the
  // maximum stops a negative height when they overrun.
  ImGui::Dummy(ImVec2(size.width, std::max(0.0f, size.min_height - used)));
  ImGui::EndGroup();
}

// Depends on the current window and cursor, so it has to run before any block is drawn.
ContentSize available(ContentSize (*size)(float, float)) {
  const ImVec2 room = ImGui::GetContentRegionAvail();
  return size(room.x, room.y);
}

}  // namespace

ContentSize survey_content_size(float w, float h) {
  return clamped(w, h, 520, 1100, 224, 200, 590, 178);
}
ContentSize camera_content_size(float w, float h) {
  return clamped(w, h, 510, 1150, 224, 210, 610, 180);
}
ContentSize adjustment_content_size(float w, float h) {
  return clamped(w, h, 530, 1250, 212, 225, 620, 180);
}

// The result may view the caller's characters, so it must not outlive them.
std::string_view survey_status_text(std::string_view status) {
  return status.empty() ? kSurveyDefaultStatus : status;
}

void survey_window_content(bool check_view, std::string_view status, bool warning,
                           const SurveyBlocks& blocks) {
  survey_window_content(available(survey_content_size), check_view, status, warning, blocks);
}

void survey_window_content(const ContentSize& size, bool check_view, std::string_view status, bool warning,
                           const SurveyBlocks& blocks) {
  framed(size, [&] {
    if (blocks.header_row) blocks.header_row();
    stuecke::spaced_separator(6);
    const SizedBody& middle = check_view ? blocks.check_list : blocks.editing_area;
    // Calling an empty std::function throws, hence the test before each block.
    if (middle) middle(size.width, size.height);
    ImGui::Separator();
    const look::Rgb colour = warning ? look::warning_red : look::muted;
    look::show_rich_text(look::RichText{std::string(survey_status_text(status)), "", 12, colour});
    if (blocks.button_row) blocks.button_row();
  });
}

bool camera_inputs_enabled(bool job_in_slot, bool confirm_discard) {
  return !job_in_slot && !confirm_discard;
}

void camera_window_content(bool inputs_enabled, const CameraBlocks& blocks) {
  camera_window_content(available(camera_content_size), inputs_enabled, blocks);
}

void camera_window_content(const ContentSize& size, bool inputs_enabled, const CameraBlocks& blocks) {
  framed(size, [&] {
    // The flag is just handed on; disabling the inputs is left to the block.
    if (blocks.upper_area) blocks.upper_area(size.width, size.height, inputs_enabled);
    stuecke::spaced_separator(6);
    if (blocks.profile_footer) blocks.profile_footer(size.width);
  });
}

bool adjustment_idle(bool job_in_slot, bool first, bool second) {
  return !job_in_slot && !first && !second;
}

void adjustment_window_content(bool idle, const AdjustmentBlocks& blocks) {
  adjustment_window_content(available(adjustment_content_size), idle, blocks);
}

void adjustment_window_content(const ContentSize& size, bool idle, const AdjustmentBlocks& blocks) {
  framed(size, [&] {
    if (blocks.upper_area) blocks.upper_area(size.width, size.height, idle);
    stuecke::spaced_separator(6);
    if (blocks.status_footer) blocks.status_footer();
  });
}

}  // namespace ortval::messrahmen

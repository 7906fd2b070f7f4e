#pragma once
// Two-pane bodies of several dialogs: a left and a right child area of fixed sizes with a thin divider, each
// filled by the dialog's own content routine; and a stand-alone separator strip.
#include <functional>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::rahmen {

struct PaneSize {
  float width{};  // 0: the width that remains after the left pane and the divider
  float height{};
};

struct PaneLayout {
  float reserved{};  // height the dialog keeps free for the panes; 0 for none
  PaneSize left;
  bool line_divider{};  // a 1-point strip with a line through it, else a filled 1-point rectangle
  float divider_height{};
  look::Rgb divider_colour = look::border_grey;
  PaneSize right;
  bool scrolling{};  // both panes scroll vertically
  float right_min_width{};
};

// The members by dialog: W the width handed in, h the pane height; `left` and `right` widths as the dialog
// gives them.
PaneLayout survey_system_panes(float W, float h);
PaneLayout profile_body_panes(float left, float right, float h);
PaneLayout earthwork_panes(float left, float right, float h);
PaneLayout evidence_panes(float W, float h);
PaneLayout control_state_panes(float W, float h);
PaneLayout structure_panes(float available, float h);
PaneLayout calibration_photo_panes(float left, float right, float h);
PaneLayout capture_import_panes(float left, float h);

struct PaneRects {
  float left_width{}, left_height{}, right_width{}, right_height{};
};
// Draws both child areas and the divider; what was laid out.
PaneRects show_panes(const char* id, const PaneLayout& layout, const std::function<void()>& left,
                     const std::function<void()>& right);

// The dialogs' panes, each drawn with the dialog's content routines for its left and right pane.
using PaneBody = std::function<void()>;
PaneRects show_two_panes(float W, float h, const PaneBody& left, const PaneBody& right);
PaneRects show_profile_body_panes(float left_width, float right_width, float h, const PaneBody& left,
                                  const PaneBody& right);
PaneRects show_earthwork_panes(float left_width, float right_width, float h, const PaneBody& left,
                               const PaneBody& right);
PaneRects show_evidence_panes(float W, float h, const PaneBody& left, const PaneBody& right);
PaneRects show_control_state_panes(float W, float h, const PaneBody& left, const PaneBody& right);
PaneRects show_structure_panes(float available, float h, const PaneBody& left, const PaneBody& right);
PaneRects show_calibration_photo_panes(float left_width, float right_width, float h, const PaneBody& left,
                                       const PaneBody& right);
PaneRects show_capture_import_panes(float left_width, float h, const PaneBody& left, const PaneBody& right);

// A 9 × 25 strip with a vertical line through its middle.
void show_separator();

}  // namespace ortval::rahmen
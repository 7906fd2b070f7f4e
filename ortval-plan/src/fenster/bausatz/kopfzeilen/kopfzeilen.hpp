#pragma once
// Header rows of other tool windows built like the transform window: title-row switches, a fit row, a
// caption row, page tabs, a table header and scroll areas keyed to the record they show. Each piece reads
// the few facts of its window it needs and reports clicks through the window's own flags; none keeps state.
#include <cstdint>
#include <functional>
#include <string>

namespace ortval::kopfzeilen {

using PanelBody = std::function<void()>;

// The form-page label of the one-column switch: "Freigabe" with a proposal, "Auftrag" on the order face,
// else "Maße".
const char* form_page_label(bool order_face, bool proposal);

// What the profile body window's title row reads; `order_face_requested` and `draw_profile_requested` are
// the window's request flags.
struct ProfileBodyHeader {
  bool narrow{}, order_face{}, proposal{};
  bool order_enabled{};  // the window's own condition for "Auftrag eingeben"
  std::uint64_t model_state{};
};
void profile_body_title_switches(const ProfileBodyHeader& h, bool values_face, bool& show_form,
                                 bool& order_face_requested, bool& draw_profile_requested);
void model_state_label(std::uint64_t model_state);
// Narrow: the form page ("Prüfung" with a result, "Auftrag" in the order stage, else "Maße") and "Ansicht";
// wide: "Stand n · Maße in mm". Either stands at the right end of the row.
void body_link_title_switches(bool narrow, bool& show_form, bool has_result, bool order_stage,
                              std::uint64_t model_state);

// The workpiece view as its fit row resets it: offset, the two view angles in stored order, zoom.
struct WorkpieceView {
  float offset_x{}, offset_y{};
  float angles[2]{-0.57f, 0.73f};
  float zoom{1};
  bool three_d{}, gpu_ready{};
};
void reset_workpiece_view(WorkpieceView& v);
// "GPU", "3D" or "Kontur"; none at 580 px or less.
std::string workpiece_view_caption(const WorkpieceView& v, float available_width);
void workpiece_view_fit_row(WorkpieceView& v, float available_width);

// What the profile dimension window's caption row reads.
struct DimensionCaptionState {
  bool point_values_mode{}, review_open{}, preview_shown{}, point_input_locked{};
  bool picking_reference{}, awaiting_edge{};
  std::string mode_caption;  // the point-values mode's own caption
  bool typed_heights{}, heights_read{};
};
enum class CaptionTone : std::uint8_t { ink, accent };
struct Caption {
  std::string text;
  CaptionTone tone{};
  friend bool operator==(const Caption&, const Caption&) = default;
};
// The caption for a row `width` px wide; empty when the point-values caption has no room.
Caption profile_dimension_caption(const DimensionCaptionState& s, float width);
// "Maße am Punkt" toggles `point_input_open`; the caption follows. The right part is the window's.
void profile_dimension_caption_row(const DimensionCaptionState& s, bool& point_input_open, float width);

// Page tabs "Messfeld", "Werte eingeben" and, with project profiles, "Projektprofile"; a choice sets
// `page` (0 to 2) and clears `cleared`.
void camera_profile_header(std::uint8_t& page, bool project_profiles, bool show_source, bool& cleared);
void camera_source_label();
void storey_change_table_header(float available_width);
void height_change_caption();

// Scroll areas whose position starts afresh whenever their key values change.
std::uint32_t stock_check_scroll_id(std::uint64_t record);
std::uint32_t state_keyed_scroll_id(std::uint64_t a, std::uint64_t b, std::uint8_t byte, bool first,
                                    bool second);
std::uint32_t keyed_scroll_id(std::uint64_t number, const std::string& first, const std::string& second);
std::uint32_t photo_evidence_scroll_id(std::uint64_t record);
void stock_check_scroll_area(float width, float max_height, std::uint64_t record, const PanelBody& body);
void state_keyed_scroll_area(float width, float max_height, std::uint64_t a, std::uint64_t b,
                             std::uint8_t byte, bool first, bool second, const PanelBody& body);
void keyed_scroll_area(float width, float max_height, std::uint64_t number, const std::string& first,
                       const std::string& second, const PanelBody& body);
void photo_evidence_scroll_area(float width, float max_height, std::uint64_t record, const PanelBody& body);

}  // namespace ortval::kopfzeilen
#pragma once
// Picker rows and list bodies of the editor's windows: the profile sketch raster, the scan model's gap
// and wall pickers, the point-cloud, capture, calibration and depth map lists and choices, the control
// distance rows, the conversion header and the services, type, template and survey object pickers, and
// the rows of the change consequence, detail, room search, check finding and structure tree windows.
// Each writes the user's choice into the state it is given; rows of a list push their record's stable key
// as id around the row.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "Duzurazoruz/src/bestand/elements.hpp"
#include "ortval-plan/src/daten/laserscan/modell/gap.hpp"
#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"
#include "ortval-plan/src/fenster/bausatz/bauteilzeilen/element_rows.hpp"

namespace ortval::rahmen {

using Body = std::function<void()>;

// Raster of the profile sketch dialog in metres, 0 for none; selected only on an exact match.
struct RasterChoice {
  std::string_view label;
  double metres;
};
const std::vector<RasterChoice>& raster_choices();
void raster_choice(double& raster);

// A list of selectable entries; a click sets `index`. Entries push their position as id.
void pick_list(const std::vector<std::string>& entries, std::size_t& index);
// A combo box of that identity and width over such a list.
void pick_combo(const char* id, float width, std::string_view closed, const std::vector<std::string>& entries,
                std::size_t& index);

// As-built editing tools: the area drop-down's entries "{n}  ·  {name}", one per area choice.
std::vector<std::string> area_entries(const std::vector<laserscan::modell::Choice>& choices);
// As-built wall view: its cuts as "{n}  ·  {label}".
std::vector<std::string> gap_entries(const std::vector<laserscan::modell::Cut>& cuts);
// Those entries as a list; a click sets `cut`.
void gap_pick_list(const std::vector<laserscan::modell::Cut>& cuts, std::size_t& cut);
// "Wand {n}" and, while the wall has cuts, the drop-down "Lücke {i} / {n}" that sets `cut`.
void show_wall_gap_header(std::size_t wall_index, std::size_t cuts, std::size_t& cut,
                          const std::vector<laserscan::modell::Cut>& wall_cuts);
// The four labels; choosing another relabels the cut with what its derived gap (if any) brings.
void show_gap_kind_choice(laserscan::modell::Cut& cut, const duzurazoruz::bestand::Opening* derived);

std::string built_in_part_entry(std::uint8_t kind,
                                std::uint32_t number);  // "Tür #3"; kind 3 door, 4 window, else wall
// The check chooser's list: each recorded element (kind, identity) as such an entry; a click sets `selected`.
void built_in_part_list(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& elements,
                        std::size_t& selected);
// Units 0 m, 1 cm, 2 mm, 3 ft, offered as "m", "mm", "cm", "ft".
void point_cloud_unit_choice(std::uint8_t& unit);
// 8, 4 or 2 pixels, "Raster {n} px".
void depth_grid_choice(std::uint32_t& step);
// 1 "Laser", 0 "Bandmaß".
void instrument_choice(std::uint8_t& instrument);

struct ControlDistance {
  std::uint8_t role{};         // 0 "Skalierung", 1 "Kontrolle Gebäude", 2 "Kontrolle Detail"
  std::uint8_t instrument{1};  // 1 laser, 0 tape
  bool synthetic{};
  double length_mm{}, uncertainty_mm{1};
};
std::string_view control_role_name(std::uint8_t role);
// "Rolle", "Vor Ort", "Länge in mm", "Unsicherheit ± mm"; lengths kept within their ranges.
void show_control_distance_rows(ControlDistance& d);

// Conversion workspace header "Umbau".
struct ConversionHeader {
  std::size_t storey{};
  std::uint8_t phase{};  // 0 "Bestand", 1 "Rückbau", 2 "Neubau"; others count as 0
  std::optional<std::string> status;
  bool locked{};
};
std::uint8_t shown_phase(std::uint8_t phase);
bool phase_enabled(std::uint8_t phase, bool locked);
void show_conversion_header(ConversionHeader& h, const std::vector<std::string>& storeys,
                            const Body& actions);

// Services workspace.
void show_services_storey_pick(bool enabled, const std::vector<std::string>& storeys, std::size_t& storey);
struct RoutePoint {
  std::optional<std::uint8_t> group;
};
std::string route_group_text(const RoutePoint& p, std::uint8_t default_group, bool l_network,
                             bool open_allowed);
void show_route_group_pick(std::string_view caption, const RoutePoint& p, std::uint8_t default_group,
                           bool l_network, bool open_allowed, const Body& group_list);

// Component type book.
struct TypeRequest {
  std::uint8_t kind{};
  std::optional<std::uint32_t> type;
  friend bool operator==(const TypeRequest&, const TypeRequest&) = default;
};
struct StoredType {
  std::uint32_t id{};
  std::uint8_t kind{};
  std::string name;
};
float type_pick_width(float panel_width);
std::string type_pick_closed(const std::vector<StoredType>& book, std::optional<std::uint32_t> current);
void show_type_pick_row(std::uint8_t kind, std::optional<std::uint32_t> current,
                        const std::vector<StoredType>& book, float panel_width,
                        std::optional<TypeRequest>& request);

// Door and window dialog templates.
struct OpeningTemplate {
  std::string name;
  float width{}, height{}, sill{};
  bool option_a{}, option_b{};
};
struct OpeningTemplateSettings {
  OpeningTemplate current;
  bool save_as_template{};
};
void series_type_list(const std::vector<OpeningTemplate>& saved, OpeningTemplateSettings& settings);
void show_series_type_pick(bool enabled, const std::vector<OpeningTemplate>& saved,
                           OpeningTemplateSettings& settings);

// Evidence dialog survey objects.
struct SurveyObject {
  std::uint32_t id{};
  std::string name;
};
std::string survey_object_closed(const std::vector<SurveyObject>& objects, std::uint32_t chosen);
// One entry per survey object by name; a choice sets `chosen`.
void survey_object_list(const std::vector<SurveyObject>& objects, std::uint32_t& chosen);
void show_survey_object_pick(bool enabled, std::uint32_t& chosen, const std::vector<SurveyObject>& objects);

// Change consequences, detail editor, room search, check findings, structure tree.
void show_consequence_opening_row(const std::vector<std::uint32_t>& openings, std::uint32_t& current);
void show_consequence_tabs(std::uint8_t& tab);
void detail_scope_choice(std::uint8_t& scope);
// The detail editor's object row, drawn by the editor itself.
using bauteilzeilen::detail_object_note;
using bauteilzeilen::detail_object_title;
using bauteilzeilen::DetailObject;
using bauteilzeilen::show_detail_object_row;
// "Alle Ebenen", or "EG" or "<n>. OG" for the filtered storey of the list.
std::string room_filter_text(std::optional<std::size_t> storey,
                             const std::vector<std::string>& storey_labels);
void show_room_search_row(std::string& search, std::optional<std::size_t> storey_filter,
                          const std::vector<std::string>& storey_labels, const Body& filter_list);
// "Im Plan zeigen", 116 points wide, of a check finding; disabled, with the reason as hover text, while a
// proposed plan state waits to be adopted or discarded. True on a click.
bool show_in_plan_button(bool plan_state_pending);
// A check finding's card as wide as the layout: the storey in teal, the title, at the row's right end
// `row_end` (when given) and "Im Plan zeigen", whose click sets `show_in_plan`; the description under it.
void show_check_finding_card(std::string_view storey, std::string_view title, std::string_view description,
                             bool& show_in_plan, bool plan_state_pending = false, const Body& row_end = {});
float tree_indent(std::size_t depth);
// Rows of the structure tree push the node's key as id around this call.
bool show_structure_tree_row(std::size_t depth, std::string_view name, std::string_view hover, bool selected);

// The storey list of the storey combo boxes: every storey by name (one entry without a building), the
// current one selected; `chosen` runs after a choice.
void storey_pick_list(const std::vector<std::string>& storeys, std::size_t& storey,
                      const std::function<void(std::size_t)>& chosen = {});

// "Start" or "Ziel" and the endpoint's point box; the list belongs to the route view.
void show_route_endpoint_row(std::size_t endpoint, std::string_view point_label, const Body& point_list);

// Profile bodies and Boolean links to choose from; a choice becomes the window's pending choice.
struct KeyedName {
  std::string key, name, hover;
  bool usable{true};  // a profile body whose sketch still resolves
};
struct PendingChoice {
  std::optional<std::string> key;  // none: a new one
  friend bool operator==(const PendingChoice&, const PendingChoice&) = default;
};
void profile_body_pick_list(const std::vector<KeyedName>& bodies, const std::optional<std::string>& chosen,
                            std::optional<PendingChoice>& pending);
void body_link_pick_list(const std::vector<KeyedName>& links, const std::optional<std::string>& chosen,
                         bool example_loaded, std::optional<PendingChoice>& pending);

// The storey stack dialog: the list in a 280-point column, 14 points of gap, the stack view.
void show_storey_stack_columns(float available_height, const Body& list,
                               const std::function<void(float)>& stack_view);

}  // namespace ortval::rahmen
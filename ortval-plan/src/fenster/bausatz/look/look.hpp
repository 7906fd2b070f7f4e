#pragma once
// The editor's look: navy text, teal for selection and hover, pale fills and thin borders, Inter for text
// and its semi-bold cut for buttons. Every colour a window part draws is named here, so a part says what
// a colour is for and the values live in one place.
#include <array>
#include <string_view>

struct ImGuiContext;

namespace ortval::look {

struct Rgb {
  unsigned char r, g, b;
};

// Text and accents.
inline constexpr Rgb text_navy{17, 32, 51}, dark_ink{16, 27, 44}, teal{0, 120, 140}, light_teal{67, 213, 230},
    // A teal fill under the pointer and pressed: white text stays readable on it.
    teal_hovered{0, 102, 120}, teal_pressed{0, 86, 102}, muted{80, 101, 123}, quiet_grey{100, 116, 139},
    disabled_grey{150, 160, 172}, warning_red{174, 54, 34}, white{255, 255, 255}, black{0, 0, 0};
// Panel, row and button fills and lines on light surfaces.
inline constexpr Rgb pale_grey_blue{248, 250, 252}, pale_teal{222, 246, 248}, border_grey{216, 225, 233},
    row_selected_fill{223, 245, 247}, row_hover_fill{225, 237, 242}, row_fill{246, 249, 251},
    hover_grey{235, 241, 245}, card_hover_fill{241, 246, 250}, image_well{233, 239, 242},
    detail_canvas{240, 244, 247}, entry_tile{232, 240, 246}, entry_badge{241, 245, 249},
    disc_idle{236, 242, 245}, evidence_grey{224, 224, 224}, pane_line{218, 228, 234},
    label_white{245, 245, 245}, tag_white{249, 249, 249}, warm_white{255, 253, 250};
// Near-misses of pale_grey_blue. Like row_selected_fill, selection_navy, new_wall_teal and the profile
// tints, they sit a step from a kit colour and are drawn as they are.
inline constexpr Rgb frame_backdrop{247, 250, 252}, room_table_fill{248, 250, 251},
    preview_background{248, 251, 253};
// Canvases behind images and drawings.
inline constexpr Rgb scan_canvas{242, 247, 249}, check_canvas{238, 241, 244}, cloud_canvas{239, 245, 248},
    sheet_board{225, 233, 238}, output_sheet_ground{227, 234, 240};
// Warnings, removals and the destructive button.
inline constexpr Rgb warning_fill{252, 237, 230}, pale_red{253, 236, 232}, warning_banner_fill{255, 235, 229},
    removal_fill{255, 230, 224}, danger_hover{150, 44, 28}, danger_active{130, 38, 24};
// Browns and oranges: the active piece, pending and discarded inputs, air ducts.
inline constexpr Rgb active_brown{157, 72, 17}, discard_brown{157, 77, 16}, pending_brown{183, 94, 18},
    dimension_brown{161, 78, 17}, shaping_brown{170, 78, 26}, guide_orange{185, 75, 10},
    air_orange{175, 91, 24}, service_air_orange{181, 90, 25}, camera_orange{174, 76, 15},
    slot_b_orange{170, 76, 15}, amber{144, 80, 10}, gold{194, 118, 29}, old_amber{255, 191, 74},
    peach{248, 217, 193}, pale_cyan{185, 230, 233};
// Dark surfaces: the rail, dark plans and sketches.
inline constexpr Rgb rail_active{28, 52, 71}, rail_hover{45, 65, 84}, rail_text{222, 232, 241},
    rail_caption{157, 181, 200}, dark_hover{44, 63, 86}, dark_selected{11, 59, 76}, dark_grid{35, 52, 73},
    dark_block{55, 78, 101}, dark_outline{145, 172, 196}, dark_veil{14, 23, 37}, map_label_box{15, 25, 41},
    sketch_ground{19, 34, 52}, sketch_grid{33, 52, 72}, sketch_other{94, 117, 140},
    sketch_opening{229, 240, 247}, sketch_hosted{23, 67, 84};
// Body kinds (the slab takes teal).
inline constexpr Rgb body_slab = teal, body_basement{76, 99, 127}, body_roof{147, 88, 45},
                     body_outline{52, 66, 80};
// Wall core systems: masonry, reinforced concrete, cross-laminated timber, steel frame, timber composite.
inline constexpr Rgb core_masonry{199, 159, 136}, core_reinforced{157, 176, 191}, core_clt{213, 177, 117},
    core_steel_frame{119, 150, 176}, core_timber_composite{180, 162, 141};
// Build-up layers in the library and the plan's layer bands.
inline constexpr Rgb layer_outside{180, 195, 204}, layer_insulation{246, 227, 183},
    layer_inside{175, 190, 197}, layer_outline{150, 162, 165}, band_outside{208, 222, 230},
    band_insulation{233, 219, 169}, band_insulation_variant{220, 193, 145}, band_inside{240, 244, 246},
    band_separator{69, 83, 96}, layer_code_0{219, 214, 199}, layer_code_1{232, 211, 162},
    layer_code_2{70, 87, 101}, layer_code_3{230, 232, 231};
// The plan field: walls by state, marks, handles, grid and selection.
inline constexpr Rgb plan_wall{38, 56, 72}, plan_slate{70, 91, 111}, plan_slate_light{74, 97, 118},
    plan_hover{42, 104, 121}, plan_selected{6, 142, 161}, plan_framed{27, 116, 146}, plan_arc{118, 141, 159},
    plan_opening_fill{222, 239, 247}, plan_handle_fill{218, 245, 248}, plan_plain_handle{255, 244, 211},
    plan_light_mark{161, 84, 12}, plan_dark_mark{5, 113, 113}, halo_cyan{0, 161, 182},
    grid_major{179, 198, 211}, grid_minor{213, 222, 230}, selection_blue{35, 91, 178},
    selection_navy{16, 26, 44}, room_table_line{229, 236, 241}, drawing_active{183, 238, 245};
// Terrain: earthwork cut, fill and unchanged ground, contours and faces.
inline constexpr Rgb terrain_cut{239, 181, 141}, terrain_height_tint{198, 217, 195},
    terrain_cut_ink{154, 69, 21}, terrain_fill{115, 205, 208}, terrain_same{200, 218, 191},
    terrain_ground{219, 226, 233}, terrain_shadow{44, 56, 68}, terrain_grid{140, 146, 151},
    terrain_contour{38, 52, 64}, terrain_brown{154, 88, 46}, terrain_face_dark{99, 159, 165},
    terrain_face_light{122, 180, 185}, terrain_top{232, 246, 245};
// Opening view: wall face, glass, leaf, timber and the layer fills behind them.
inline constexpr Rgb wall_face{233, 238, 240}, other_opening{135, 154, 166}, dark_mark{39, 60, 78},
    glass{212, 240, 247}, leaf{239, 234, 216}, timber{214, 170, 113}, layer_warm{249, 218, 162},
    layer_cool{163, 183, 191}, layer_plain{228, 232, 235}, new_wall_teal{0, 112, 140};
// Stairs and their sheets.
inline constexpr Rgb stair_landing{248, 232, 206}, stair_wood{142, 84, 38}, stair_slate{60, 79, 98},
    stair_covered{255, 244, 227}, stair_tread{247, 217, 180}, stair_wall{230, 237, 240},
    stair_riser{235, 219, 196}, stair_light{169, 188, 198}, stair_nosing{241, 203, 156},
    sheet_opening{209, 235, 239}, sheet_landing{245, 219, 179}, sheet_landing_block{203, 148, 85},
    sheet_clash_plan{247, 188, 171}, sheet_clash_space{247, 193, 179}, sheet_space{215, 237, 239};
// Profiles and profile cuts.
inline constexpr Rgb profile_rectangle{86, 116, 139}, profile_shape{112, 141, 161},
    profile_light{218, 227, 233}, profile_opening{157, 180, 193}, profile_outline{117, 147, 164},
    profile_grid_axis{179, 197, 209}, profile_grid_major{219, 229, 234}, profile_grid_minor{236, 241, 245},
    profile_slate_light{86, 105, 149}, profile_amber{183, 121, 31}, profile_closed_tint{0, 116, 138},
    profile_proposal_tint{0, 120, 141}, profile_before_tint{178, 51, 25}, profile_after_tint{0, 118, 136},
    profile_brown{122, 74, 30}, target_fill{184, 229, 232}, tool_fill{247, 214, 177};
// Survey checks and evidence.
inline constexpr Rgb check_wall{63, 84, 108}, check_open{255, 195, 96}, violet{90, 72, 157};
// Image series: the gap map, depth overlay, relative position and the match comparison.
inline constexpr Rgb map_turquoise{101, 245, 222}, map_amber{253, 187, 86}, map_overlay_grey{132, 132, 132},
    gap_blue{66, 104, 144}, gap_violet{190, 122, 222}, gap_orange{248, 156, 56},
    depth_interior{116, 245, 199}, depth_hit{92, 228, 206}, position_amber{255, 201, 97},
    position_pale{174, 199, 210}, position_white{246, 249, 250}, match_cyan{74, 239, 236},
    match_removed{245, 103, 92}, match_selected{255, 215, 85};
// Laser scans, the model drawing and point clouds.
inline constexpr Rgb scan_navy{24, 43, 65}, scan_orange{204, 96, 26}, model_grid{26, 42, 62},
    model_floor_points{41, 68, 88}, model_band_idle{43, 54, 70}, model_band{51, 73, 94},
    model_band_selected{150, 103, 46}, model_amber{255, 199, 111}, model_grey_blue{120, 153, 177},
    model_salmon{255, 132, 107}, cloud_stale{78, 100, 119}, cloud_fresh{6, 185, 197},
    cloud_orange{204, 107, 19}, cloud_label_brown{135, 70, 21}, analysis_cyan{56, 180, 192};
// References: sources and changes.
inline constexpr Rgb reference_existing{91, 113, 159}, reference_changed{182, 90, 20},
    reference_new{0, 128, 114}, reference_removed{179, 60, 78}, reference_new_light{37, 194, 164},
    reference_removed_light{221, 93, 110}, reference_side_a{116, 146, 204}, reference_side_b{252, 162, 55},
    reference_faded{218, 228, 236}, reference_plain{183, 205, 241};
// Bindings, networks, links, phases, sections, transitions and previews.
inline constexpr Rgb binding_a{55, 92, 163}, network_wall{203, 213, 220}, coordination_wall{153, 170, 184},
    variant_b_blue{70, 87, 171}, binding_existing{186, 86, 26}, link_blue{53, 91, 157},
    link_brick{188, 82, 29}, phase_opening{160, 207, 218}, phase_faded{150, 165, 177},
    phase_selected{207, 122, 21}, section_kind_ink{23, 43, 55}, transition_axis{173, 193, 206},
    transition_grid{43, 63, 81}, transition_anchor{81, 226, 223}, transition_check{255, 195, 100},
    preview_grid_dot{225, 232, 237};

// Workpiece previews, the journal's opening sketch and the grip views.
inline constexpr Rgb workpiece_edge{183, 86, 22}, workpiece_side{52, 151, 164}, workpiece_top{177, 227, 232},
    journal_rule{230, 230, 230}, journal_sketch{243, 247, 250}, journal_guide{187, 203, 212},
    grip_grid_line{227, 235, 240};

// Data scales drawn by index: a wall record's core class 0 … 5; the last class draws like reinforced
// concrete.
inline constexpr Rgb wall_core_by_class[6] = {
    core_masonry, core_reinforced, core_clt, core_steel_frame, core_timber_composite, core_reinforced};
// A layer quad's layer code 0 … 4.
inline constexpr Rgb layer_code_fills[5] = {
    layer_code_0, layer_code_1, layer_code_2, layer_code_3, plan_wall};

// The colour packed as ImGui's IM_COL32 packs it (red in the low byte, alpha in the high one), so this
// header stays free of the ImGui header; ImU32 is unsigned int.
constexpr unsigned int col32(Rgb c, unsigned int alpha = 255) {
  return unsigned(c.r) | unsigned(c.g) << 8 | unsigned(c.b) << 16 | alpha << 24;
}

// The colour as 0xRRGGBB, for parts that keep colours in that form.
constexpr unsigned int rgb_hex(Rgb c) {
  return unsigned(c.r) << 16 | unsigned(c.g) << 8 | unsigned(c.b);
}

// Four float channels 0 … 1 that convert to ImVec4 or any other type built from four floats.
struct Float4 {
  float x, y, z, w;
  template <class V>
  requires requires(float f) { V(f, f, f, f); }
  constexpr operator V() const { return V(x, y, z, w); }
};
constexpr Float4 vec4(Rgb c, float alpha = 1.0f) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha};
}

// The colour in a part's own three-channel record: a struct of r, g and b, or a std::array of three.
// Floating channels keep the 0 … 255 scale.
template <class T>
constexpr T rgb_as(Rgb c) {
  if constexpr (requires { T{c.r, c.g, c.b}; })
    return T{c.r, c.g, c.b};
  else
    return T{float(c.r), float(c.g), float(c.b)};
}
// The three channels as an array.
constexpr std::array<unsigned char, 3> channels(Rgb c) {
  return {c.r, c.g, c.b};
}

// The light theme with the editor's colours.
void apply_theme(ImGuiContext* gui);
// Spacing, padding and widget sizes.
void apply_look(ImGuiContext* gui);
// How long the look's own widgets take to change from one state to the next, in seconds.
inline constexpr float animation_time = 0.14f;

// What the user did with a choice button this frame.
struct ButtonResponse {
  bool clicked = false, hovered = false;
  float height = 0;
};
// A choice in a row of choices: teal with white text when selected, pale with navy text otherwise, 34
// points high; its border is teal when selected or hovered.
ButtonResponse semi_choice_button(float width, std::string_view text, bool selected);

}  // namespace ortval::look

/*
 * Draws the controls, the action buttons and a side panel for one depth map, and works out which
 * action fits the current choice. A choice is the pair of reference position and spacing held in
 * the view state; comparing it with the computed map and with the stored recipe decides both the
 * button and the panel text. The control row edits the state first and then passes the updated
 * choice on to the action buttons in the same frame. No depth computation runs here: clicks only
 * fill the request structure, which the caller reads afterwards.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/tafel.hpp"

#include <imgui.h>

#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;

namespace {

constexpr look::Rgb kSlate = look::muted;

// A missing path or a position past its end gives frame 0, so the label reads "Bild 0" instead of
// indexing out of range.
std::string image_name(const raumlage::Solution* path, std::uint64_t position) {
  const std::uint32_t n = path && position < path->poses.size() ? path->poses[position].frame.number : 0;
  return "Bild " + std::to_string(n);
}

// The images of the solved path, "Bild <frame>"; a click makes that image the reference.
void depth_image_list(const raumlage::Solution* path, std::uint64_t& reference) {
  // Without a path the loop ends at once and the list stays empty. The loop counts path positions
  // while the labels show frame numbers, and the two can differ; the position is what gets stored.
  for (std::uint64_t p = 0; path && p < path->poses.size(); ++p)
    if (look::selectable(image_name(path, p).c_str(), p == reference)) reference = p;
}

void grey_text(const std::string& text, float size) {
  ImGui::PushTextWrapPos(0);
  look::show_rich_text({text, "", size, kSlate});
  ImGui::PopTextWrapPos();
}

}  // namespace

// Integer division drops pixels that no longer fill a whole cell: 1922 × 1080 at spacing 4 gives
// 480 × 270, and the last two pixel columns have no cell. Spacing 0 gives an empty raster instead
// of a division by zero.
std::pair<std::uint64_t, std::uint64_t> raster_size(std::uint64_t width, std::uint64_t height,
                                                    std::uint64_t spacing) {
  if (spacing == 0) return {0, 0};
  return {width / spacing, height / spacing};
}

std::string format_depth_map_caption(const Recipe& stored, const Selection& series) {
  return depth_summary_line(stored, series);
}

// For 1920 × 1080 at spacing 4 the line reads "480 × 270 Stellen · 129600 Messorte". An unknown
// image size of 0 × 0 yields zeros throughout.
std::string raster_line(std::uint64_t width, std::uint64_t height, std::uint64_t spacing) {
  const auto [columns, rows] = raster_size(width, height, spacing);
  return std::to_string(columns) + " × " + std::to_string(rows) + " Stellen · " +
         std::to_string(columns * rows) + " Messorte";
}

// True only when a map exists and both values agree, so callers may dereference the pointer after
// a true result. The same reference at another spacing counts as a different map.
bool map_matches(const DepthWork* map, const DepthChoice& c) {
  return map && map->map && map->map->reference == c.reference && map->map->cell_size == c.spacing;
}

bool recipe_matches(const std::optional<Recipe>& stored, const DepthChoice& c) {
  return stored && stored->pivot == c.reference && stored->step == c.spacing;
}

// The computed map is asked before the stored recipe, because a map at hand needs no recomputing
// even if the recipe matches as well. A choice that matches neither leads to a fresh computation.
DepthAction depth_action(const DepthWork* computed, const std::optional<Recipe>& stored,
                         const DepthChoice& c) {
  if (map_matches(computed, c))
    return computed->check ? DepthAction::cross_checked : DepthAction::cross_check;
  if (recipe_matches(stored, c)) return DepthAction::recompute;
  return DepthAction::compute;
}

std::optional<DepthJobRequest> depth_action_job(DepthAction action, const DepthWork* computed,
                                                const std::optional<Recipe>& stored, const DepthChoice& c) {
  switch (action) {
    case DepthAction::compute:
      return DepthJobRequest{c, false, nullptr};
    case DepthAction::recompute:
      // Recomputing repeats the cross-check only if the stored recipe carries one, so the new
      // result has the same extent as the stored one.
      return DepthJobRequest{c, stored && stored->verified.has_value(), nullptr};
    case DepthAction::cross_check:
      // The job gets its own copy of the computed work under shared ownership, so it doesn't
      // depend on how long the caller's raw pointer stays valid.
      return DepthJobRequest{c, true, computed ? std::make_shared<const DepthWork>(*computed) : nullptr};
    case DepthAction::cross_checked:
      return std::nullopt;
  }
  return std::nullopt;
}

void show_depth_controls(const LoadedSeries& series, DepthViewState& state, bool compact,
                         const DepthWork* computed, DepthPageRequests& requests) {
  const raumlage::Solution* path = series.selection.depth ? &series.selection.depth->model : nullptr;
  // Taken before the combos run, since they write straight into the state; comparing afterwards
  // catches a change of image or spacing with one test.
  const DepthChoice before{state.reference, state.spacing};
  if (look::button("Zur Raumtiefe")) requests.to_relative_view = true;
  ImGui::SameLine();
  ImGui::TextUnformatted("Bildort");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(78);
  if (look::begin_combo("##bildort", image_name(path, state.reference).c_str())) {
    depth_image_list(path, state.reference);
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::TextUnformatted("Bildraster");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(63);
  if (look::begin_combo("##bildraster", (std::to_string(state.spacing) + " px").c_str())) {
    // The state holds 64 bits and the grid choice works on a 32-bit value, so the spacing goes
    // through a local and is written back.
    auto step = static_cast<std::uint32_t>(state.spacing);
    rahmen::depth_grid_choice(step);
    state.spacing = step;
    ImGui::EndCombo();
  }
  const DepthChoice choice{state.reference, state.spacing};
  // Zoom, pan, counter image and overlay belong to the old choice and must go before anything is
  // drawn for the new one.
  if (choice != before) reset_depth_canvas(state);
  if (!compact) {
    ImGui::SameLine();
    look::show_rich_text({"Flächen", "", 12, look::teal});
  }
  ImGui::SameLine();
  // A map for another choice is passed as null, so the row can't offer a cross-check of a map that
  // doesn't belong to the selected values.
  show_depth_actions(
      map_matches(computed, choice) ? computed : nullptr, choice, series.selection, compact, requests);
}

void show_depth_actions(const DepthWork* computed, const DepthChoice& choice, const Selection& series,
                        bool compact, DepthPageRequests& requests) {
  const std::optional<Recipe> stored = series.depth ? series.depth->surface : std::nullopt;
  const DepthAction action = depth_action(computed, stored, choice);
  const float wide = compact ? 137 : 170;
  // The width is summed up before drawing so the group can be right-aligned. These numbers must
  // stay equal to the widths used for the buttons below, or the group misses the right edge.
  float needed = 0;
  switch (action) {
    case DepthAction::compute:
    case DepthAction::recompute:
      needed = wide;
      break;
    case DepthAction::cross_check:
      needed = 121;
      break;
    case DepthAction::cross_checked:
      needed = compact ? 0 : ImGui::CalcTextSize("Gegenprobe vorhanden").x;
      break;
  }
  // Detaching is offered only while the choice equals the stored recipe, whatever the main action
  // is.
  const bool detach = recipe_matches(stored, choice);
  if (detach)
    needed += ImGui::CalcTextSize("Lösen").x + 2 * ImGui::GetStyle().FramePadding.x +
              ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
  // With the cursor at 400, 300 available and 170 needed, the group starts at 530. On a narrow row
  // the maximum keeps it at the cursor, so it never slides back over the controls to its left.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right - needed));
  if (detach) {
    if (look::button("Lösen")) requests.detach = true;
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("Karte aus dem Entwurf lösen. Die Kamerabahn bleibt erhalten.");
    ImGui::SameLine();
  }
  bool clicked = false;
  switch (action) {
    case DepthAction::cross_checked:
      if (!compact) look::show_rich_text({"Gegenprobe vorhanden", "", 13, look::teal});
      break;
    case DepthAction::cross_check:
      clicked = look::semi_choice_button(121, "Gegenprobe", true).clicked;
      break;
    case DepthAction::recompute:
      clicked = look::semi_choice_button(wide, "Nachrechnen", true).clicked;
      break;
    case DepthAction::compute:
      clicked = look::semi_choice_button(wide, "Tiefen berechnen", true).clicked;
      break;
  }
  // The switch above only records the click; the job is built once here, from the same action that
  // chose the button.
  if (clicked) requests.job = depth_action_job(action, computed, stored, choice);
}

void show_depth_panel(DepthViewState& state, const DepthWork* computed, const LoadedSeries& series,
                      const ScaleCheck* scale) {
  const DepthChoice choice{state.reference, state.spacing};
  // A map for this choice hands the whole panel to the cell inspection; the text below appears
  // only without one.
  if (map_matches(computed, choice)) return show_depth_inspection(state, *computed, series, scale);
  look::show_rich_text(look::semibold_ink_text("Tiefe aus mehreren Bildern", 16));
  const raumlage::Solution* path = series.selection.depth ? &series.selection.depth->model : nullptr;
  std::uint64_t width = 0, height = 0;
  if (path && state.reference < path->poses.size()) {
    // Frame numbers start at 1 and the image list at 0, so frame 3 reads images[2]. Frame 0, a
    // number past the list or an image without pixels leaves the size at 0 × 0.
    const std::uint32_t frame = path->poses[state.reference].frame.number;
    if (frame > 0 && frame <= series.images.size() && series.images[frame - 1].rgb)
      width = series.images[frame - 1].rgb->width, height = series.images[frame - 1].rgb->height;
  }
  look::show_rich_text({raster_line(width, height, state.spacing), "", 13, look::text_navy});
  const std::optional<Recipe> stored =
      series.selection.depth ? series.selection.depth->surface : std::nullopt;
  if (!stored) {
    grey_text(
        "Ein Ausgangsbild und den Abstand der Rasterpunkte wählen. Die Suche vergleicht dieselbe Stelle aus "
        "mehreren Richtungen.",
        14);
    ImGui::Dummy(ImVec2(0, 5));
    grey_text("Die Gegenprobe berechnet zwei weitere Karten. Widersprüche und Lücken bleiben sichtbar.", 12);
  } else {
    look::show_rich_text(look::semibold_ink_text("Letzter Rechenstand", 14));
    look::show_rich_text({format_depth_map_caption(*stored, series.selection), "", 13, look::text_navy});
    if (recipe_matches(stored, choice)) {
      grey_text(
          "Die Karte wird aus den lokalen Bildern nachgerechnet und mit dem gespeicherten Ergebnis "
          "verglichen.",
          12);
    } else {
      grey_text("Eine neue Karte ersetzt die bisherige beim Übernehmen.", 12);
      if (look::button("Zu diesen Werten")) {
        // Both values must be set together, as the recipe matches only as a pair.
        state.reference = stored->pivot;
        state.spacing = stored->step;
        // The control row compares values only within its own call and wouldn't notice a change
        // made here, so the reset has to happen on the spot.
        reset_depth_canvas(state);
      }
    }
  }
  ImGui::Dummy(ImVec2(0, 6));
  grey_text("Die Tiefenkarte ist ein Arbeitsstand. Für reale Maße sind getrennte Kontrollstrecken nötig.",
            12);
}

}  // namespace ortval::bildserie

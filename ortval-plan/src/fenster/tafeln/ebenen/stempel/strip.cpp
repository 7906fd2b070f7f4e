/*
 * Draws the one-line strip of the detail assistant and turns its buttons into requests. One state
 * shows at a time: a running order comes before waiting drafts, and these before the floor
 * variant. Drawing changes no editor state; it returns flags for this frame.
 * carry_out_variant_requests then acts on the two variant flags and leaves the other two to its
 * caller. Text and action both take their storey from variant_storey, so the slab named is the
 * slab worked on.
 */
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/strip.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/reference.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ebenen::stempel {
namespace {

long whole_mm(double metres) {
  // Rounds to the nearest millimetre, because a difference of metre values may come out as
  // 0.0399999 and cutting it off would give 39 instead of 40.
  return std::lround(metres * 1000.0);
}
long moved(long mm) {
  // The step turns at the limit: 95 becomes 100, while 96 becomes 91.
  return mm > 95 ? mm - 5 : mm + 5;
}

// "Parallel ausarbeiten" and, where more than 97 points remain, "Manuell".
void variant_buttons(DetailStripRequests& out) {
  const auto parallel = look::semi_choice_button(0, "Parallel ausarbeiten", true);
  out.parallel_requested = parallel.clicked;
  if (parallel.hovered) ImGui::SetTooltip("Vorschlag für den übernommenen Modellstand anfordern");
  ImGui::SameLine();
  // Measured after SameLine, so this is the room to the right of the first button. Returning here
  // leaves manual_requested false.
  if (ImGui::GetContentRegionAvail().x <= 97) return;
  const auto manual = look::semi_choice_button(0, "Manuell", false);
  out.manual_requested = manual.clicked;
  if (manual.hovered) ImGui::SetTooltip("Den gleichen Anschluss selbst bearbeiten");
}

}  // namespace

std::string running_order_label(const RunningDetailOrder& order, std::chrono::steady_clock::time_point now) {
  // The cast cuts off fractions, so 12.9 s shows as 12; a start later than now is shown as 0
  // below.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - order.started).count();
  char element[32];
  std::snprintf(element, sizeof element, "%s %02u", order.window ? "Fenster" : "Wand", order.number);
  return order.storey_label + "    ·    " + element + "    ·    " +
         std::to_string(std::max<long long>(seconds, 0)) + " s";
}

std::size_t variant_storey(const gebaeude::House& house) {
  if (house.levels.empty()) return 0;
  // With three levels, active storey 0 gives 1 and active storey 2 stays at 2. The empty case has
  // returned before, since size() - 1 would wrap around there.
  return std::min<std::size_t>(std::size_t(house.active) + 1, house.levels.size() - 1);
}

FloorVariant floor_variant(const gebaeude::Plate& plate) {
  // The impact layer is what remains between the slab top and the finish once the screed is taken
  // off. Finish 0, screed 0.06 and top -0.10 leave 40 mm, shown as 45; the screed's 60 mm become
  // 65.
  return {moved(whole_mm(plate.finish - plate.screed - plate.top)), moved(whole_mm(plate.screed))};
}

std::string variant_text(const gebaeude::House& house, float width) {
  // Also guards the access to levels[n] below. A width of exactly 466 still gives no text, and 812
  // still gives the short one.
  if (house.levels.empty() || width <= 466) return {};
  const std::size_t n = variant_storey(house);
  const std::string storey = gebaeude::datum_storey_name(house.datum, n);
  const std::string part = n == 0 ? "Bodenplatte" : "Deckenrand";
  if (width <= 812) return storey + "  ·  " + part;
  const FloorVariant v = floor_variant(house.levels[n].plate);
  return storey + "    /    Variante für " + part + "    ·    Trittschall " + std::to_string(v.impact_mm) +
         " mm    ·    Estrich " + std::to_string(v.screed_mm) + " mm";
}

DetailStripRequests show_detail_assistant_strip(const gebaeude::House& house,
                                                const DetailStripReadings& readings) {
  DetailStripRequests out;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(24, 30));
  symbole::paint_icon(ImGui::GetWindowDrawList(), at.x + 12, at.y + 15, "ai", look::col32(look::teal));
  ImGui::SameLine();
  // The scale is relative to the font's own size, so the label comes out 14 points high; it is
  // reset at once because it would hold for all later text in the window.
  ImGui::SetWindowFontScale(14.0f / ImGui::GetFont()->FontSize);
  ImGui::TextUnformatted("Detail-KI");
  ImGui::SetWindowFontScale(1.0f);
  ImGui::SameLine();
  if (readings.running) {
    ImGui::TextUnformatted(running_order_label(*readings.running, std::chrono::steady_clock::now()).c_str());
    if (ImGui::GetContentRegionAvail().x > 474) {
      ImGui::SameLine();
      ImGui::TextUnformatted("Du kannst weiterzeichnen.");
    }
    ImGui::SameLine();
    out.back_to_plan = look::semi_choice_button(0, "Im Grundriss weiter", true).clicked;
  } else if (readings.waiting > 0) {
    ImGui::TextUnformatted((std::to_string(readings.waiting) + " Entwurf offen").c_str());
    ImGui::SameLine();
    // The width is what the icon and label have left over. An empty text falls through to the last
    // branch, so the buttons stay even where the text has no room.
    out.detail_review_requested = look::semi_choice_button(0, "Änderungen prüfen", true).clicked;
  } else if (const std::string text = variant_text(house, ImGui::GetContentRegionAvail().x); !text.empty()) {
    ImGui::TextUnformatted(text.c_str());
    ImGui::SameLine();
    variant_buttons(out);
  } else {
    variant_buttons(out);
  }
  return out;
}

void carry_out_variant_requests(app::EditorState& state, const app::WindowCalls& calls,
                                const DetailStripRequests& requests) {
  if (!state.document.model.house) return;
  const std::size_t n = ebenen::stempel::variant_storey(*state.document.model.house);
  // The order can be refused; only then does a notice appear.
  if (requests.parallel_requested)
    if (auto ordered = app::request_slab_edge_detail(state, n); !ordered)
      app::show_status_notice(state, ordered.error().text, 1);
  if (requests.manual_requested) edit_slab_edge_by_hand(state, calls, n);
}

}  // namespace ortval::ebenen::stempel

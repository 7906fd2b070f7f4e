/*
 * Offers the model's views in a popup and appends the chosen one to the selected sheet. The
 * candidates are listed from the model each frame the popup is open, so the list follows changes
 * to the working items. Both the menu and the placing check the sheet index and the view limit,
 * which lets `place_view` be called without the menu.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/ansicht_menue.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/views.hpp"
#include "ortval-plan/src/modell/plansprache/sprache.hpp"

namespace ortval::ausgabe {
namespace {

constexpr std::size_t max_views = 24;

}  // namespace

std::vector<planbuch::Source> placeable_view_sources(const projekt::Book& model,
                                                     const gebaeude::Items& working) {
  std::vector<planbuch::Source> out;
  for (const gebaeude::ViewCandidate& c : gebaeude::list_view_candidates(model, working)) {
    // The type decides which candidate field identifies the view: plans and sections use `index`,
    // elevations use `sub`, and details need both. Any type other than 0 to 2 is treated as a
    // detail.
    switch (c.type) {
      case 0:
        out.push_back(planbuch::Source::plan_of(c.index));
        break;
      case 1:
        out.push_back(planbuch::Source::section_of(c.index));
        break;
      case 2:
        out.push_back(planbuch::Source::elevation_of(c.sub));
        break;
      default:
        out.push_back(planbuch::Source::detail_of(c.index, c.sub));
        break;
    }
  }
  return out;
}

bool place_view(PlanBookWorkspace& ws, const planbuch::Source& source, const projekt::Book& model) {
  if (ws.sheet >= ws.sheets.pages.size()) return false;
  auto& views = ws.sheets.pages[ws.sheet].views;
  if (views.size() >= max_views) return false;
  // The count passed is the one before the append: 0 for the first view, 2 for the third.
  views.push_back(identitaet::next_sheet_reference(source, views.size(), model));
  ws.view = views.size() - 1;
  // A line begun earlier is dropped, because its first point was set before this view became the
  // selected one.
  ws.first_point_set = false;
  ws.line_mode = false;
  return true;
}

void show_place_view_menu(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                          const gebaeude::Items& working) {
  if (ws.sheet >= ws.sheets.pages.size() || ws.sheets.pages[ws.sheet].views.size() >= max_views) return;
  static constexpr std::array<const char*, 4> caption = {
      "+ Ansicht platzieren", "+ Inserisci vista", "+ Place view", "+ Placer une vue"};
  // A language index above 3 falls back to the last caption instead of reading past the array.
  if (look::semi_choice_button(196, caption[std::min<std::size_t>(ws.sheets.ui, 3)], false).clicked)
    ImGui::OpenPopup("ansicht.platzieren");
  // `EndPopup` may be called only after `BeginPopup` returned true, hence the early return.
  if (!ImGui::BeginPopup("ansicht.platzieren")) return;
  const std::vector<planbuch::Source> sources = placeable_view_sources(model, working);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // The position serves as ID, so two sources with the same label remain separate entries.
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(plansprache::localized_view_label(sources[i], meta, model).c_str()))
      place_view(ws, sources[i], model);
    ImGui::PopID();
  }
  ImGui::EndPopup();
}

}  // namespace ortval::ausgabe

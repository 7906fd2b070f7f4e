#include "ortval-plan/src/fenster/studio/fenster/scanfenster.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/fokus.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

namespace modell = laserscan::modell;

void end_scan_dialog_after_adoption(app::EditorState& s, HeldWindows& w) {
  if (!w.scan) return;
  laserscan::ScanDialogState& d = *w.scan;
  // Flags first, so no worker hands a result to a state that is being released.
  if (d.job) d.job->job.cancel();
  if (d.cloud && d.cloud->job) d.cloud->job->job.cancel();
  if (d.comparison) modell::stop_asbuilt_job(*d.comparison);
  w.scan.reset();
  open_measurement_dialog(s, w.survey);
}

namespace {

// The element selected on whichever storey holds it, the plan centred on its middle at a zoom of 28 to 100;
// a shown 3D view turns to it as the measurement control's selection does.
void show_element_in_plan(app::EditorState& s, const app::WindowCalls& calls, std::uint32_t id) {
  if (!auswahl::select_element_on_any_storey(s, calls, id)) return;
  if (s.view.three_d_mode) studio::focus_3d_on_selection(s);
  const auto it = std::find_if(
      s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) { return i.id == id; });
  if (it == s.document.items.end()) return;
  s.view.view_centre = {(it->a.x + it->b.x) / 2, (it->a.y + it->b.y) / 2};
  s.view.zoom = std::clamp(s.view.zoom, 28.0f, 100.0f);
  s.view.fit_pending = false;
}

// The point-cloud window that hosted the as-built window closes with it.
void close_cloud_window(HeldWindows& w) {
  if (w.scan) w.scan->cloud.reset();
}

}  // namespace

bool carry_out_asbuilt_action(app::EditorState& s, const app::WindowCalls& calls, HeldWindows& w,
                              const modell::AsBuiltAction& action) {
  switch (action.kind) {
    case 1:
      return true;
    case 2:
      show_element_in_plan(s, calls, action.element);
      close_cloud_window(w);
      return true;
    case 3:
      auswahl::focus_plan_element(s, calls, action.element);
      aufnahme::show_sources_for_selection(
          s, calls, w.survey.sources, w.survey.sources_last_part, true, action.element);
      close_cloud_window(w);
      return true;
    default:
      return false;
  }
}

std::optional<RecordedElement> find_recorded_element(const app::Document& s, std::uint32_t element) {
  const std::string token =
      identitaet::lookup_identity_key(s.model.identities, "item/" + std::to_string(element));
  for (const auto& r : s.model.stock) {
    if (!r) continue;
    const auto& entries = r->snapshot.items;
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const modell::Recorded& e) {
      return e.item.id == element && e.key == token;
    });
    if (found != entries.end()) return RecordedElement{r, static_cast<std::size_t>(found - entries.begin())};
  }
  return std::nullopt;
}

std::unique_ptr<modell::AsBuiltWindow> open_scan_image_check(const app::EditorState& s, std::size_t index,
                                                             bool by_element, std::uint32_t element,
                                                             const modell::RepaintAfter& repaint) {
  const modell::Stock& stock = s.document.model.stock;
  std::shared_ptr<const modell::Receipt> receipt;
  std::size_t position = 0;
  if (by_element) {
    if (const std::optional<RecordedElement> found = find_recorded_element(s.document, element)) {
      receipt = found->receipt;
      position = found->position;
    }
  } else if (index < stock.size()) {
    receipt = stock[stock.size() - 1 - index];
  }
  if (!receipt) return nullptr;
  auto w = std::make_unique<modell::AsBuiltWindow>();
  w->check = std::make_unique<modell::AsBuiltCheck>();
  w->check->page.receipt = receipt;
  w->check->selected = position;
  if (by_element) {
    w->opened_for_element = 1;
    w->element = element;
  }
  modell::start_original_check_job(*w, s, repaint);
  return w;
}

}  // namespace ortval::studio

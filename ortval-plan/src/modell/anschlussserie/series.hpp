#pragma once
// The window junction series: several windows get their sill, reveal and lintel details in one go, by
// direct input or by an order for the local model, each compared with one template window or the standard
// build-up. One review draft per window, adopted later one by one.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::anschlussserie {

using detail::DetailDraft;
using detail::Spec;

struct SeriesTemplate {
  std::string name;  // "Projekt · F-03" or "Standard · 360 mm"
  Spec spec;
  friend bool operator==(const SeriesTemplate&, const SeriesTemplate&) = default;
};

// Millimetres, the slope in degrees.
struct DirectInput {
  float projection{45}, slope{5}, gap{12}, overlap{28}, recess{155};
};

struct JunctionSeries {
  std::set<std::uint32_t> marked;
  std::optional<std::uint32_t> template_window;  // none: the standard build-up
  DirectInput input;
  bool reveal_and_lintel{};  // the direct input also sets joint, over-insulation and recess
  std::string order_text;
  std::map<std::uint32_t, DetailDraft> prepared;  // by direct input, waiting for review
  std::deque<std::uint32_t> queue;                // waiting for the local model, first in first out
  std::map<std::uint32_t, DetailDraft> pending;   // their drafts
  std::optional<std::uint32_t> working;           // the order the local model works on
  std::optional<std::uint32_t> focused;
  std::optional<std::chrono::system_clock::time_point> started;
  bool review_open{};
};

// "F-03", the id with at least two digits; W for a wall.
std::string window_code(std::uint32_t id);
std::string wall_code(std::uint32_t id);

// A project window (`window` given) serves as template when it has its own window record, its wall's layers
// add up to the wall's thickness within 0.05 mm and its detail fits; otherwise the standard for 360 mm.
std::optional<SeriesTemplate> project_template(const gebaeude::Items& items, const projekt::Book& model,
                                               std::uint32_t window);
SeriesTemplate comparison_template(const gebaeude::Items& items, const projekt::Book& model,
                                   std::optional<std::uint32_t> window);

// Materials, or one of the four layers by more than 0.05 mm; window and floor values do not count.
bool differs_from_template(const SeriesTemplate& t, const Spec& spec);

// "Wie Vorlage   ·   240 mm   ·   Mauerwerk / Mineralwolle".
std::string buildup_summary(const SeriesTemplate& t, const Spec& spec);

// How the draft's window stands against the reference (the same item of `reference`, else the window as
// the newest window note of the history recorded it): midpoint, width, sill, head and host wall lines.
std::vector<std::string> opening_changes_since_detail(const projekt::Book& model, const DetailDraft& draft,
                                                      const gebaeude::Items* reference = nullptr);

// The draft changes more than the seven window measures: layers, materials, library entry or floor.
bool shares_wall_or_slab_change(const DetailDraft& draft);

// The order for the local model for one window, cut to 1700 characters.
std::string compose_window_series_order(const projekt::Book& model, const DetailDraft& draft,
                                        const SeriesTemplate& t, const gebaeude::Items* reference,
                                        const std::string& text);

// Drafts every marked window in ascending id order; the first refusal ends it and nothing is stored.
// On success the drafts replace older ones of their windows, the review opens and the started windows are
// returned in ascending order for the editor to record as its current series.
grundlage::Result<std::vector<std::uint32_t>> start_window_series(JunctionSeries& series,
                                                                  const gebaeude::Items& items,
                                                                  const projekt::Book& model, bool by_order);

grundlage::Result<DetailDraft> take_prepared_draft(const std::map<std::uint32_t, DetailDraft>& prepared,
                                                   std::uint32_t window);
grundlage::Result<std::vector<DetailDraft>> collect_prepared_drafts(
    const std::map<std::uint32_t, DetailDraft>& prepared, const std::vector<std::uint32_t>& windows);

// The newest history note of a window junction of this window, if any.
const detail::Note* latest_window_note(const projekt::Book& model, std::uint32_t window);

}  // namespace ortval::anschlussserie

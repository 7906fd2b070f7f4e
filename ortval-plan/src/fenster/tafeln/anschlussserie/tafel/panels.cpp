/*
 * Draws the panels of a window junction series and turns clicks into requests. The comparison
 * section picks a template, sorts the windows into three groups against it and can mark one group.
 * The review block shows one window's open draft, and for the compared window also the cards and
 * the field grid. Text and row helpers build plain values first, so the drawing code holds little
 * logic. Panels write the marked set, the template choice and the review's action and reset flag;
 * the action holds a single request, so a later one in the same frame replaces an earlier one.
 */
#include "ortval-plan/src/fenster/tafeln/anschlussserie/tafel/panels.hpp"

#include <imgui.h>

#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

namespace ortval::anschlussserie {
namespace {

using gebaeude::Items;
using gebaeude::Kind;
using stuecke::kSecondary;
using stuecke::kWarning;

// Pads to at least two digits and cuts nothing: 3 gives "03", 123 gives "123". The largest 32-bit
// id has ten digits, so 16 bytes hold it with its closing zero.
std::string two_digits(std::uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", id);
  return buf;
}

// The separator goes in once the result holds text, so "a" and "b" with ", " give "a, b", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines, const char* separator) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : separator) + l;
  return out;
}

// The two material fields are tested before the parameter table is read, because their labels are
// kept outside it. For an index beyond the table, at() throws.
std::string_view row_label(std::size_t p) {
  if (p == detail::insulation_material_field) return detail::insulation_material_label;
  if (p == detail::core_material_field) return detail::core_material_label;
  return detail::detail_parameters.at(p).label;
}

bool window_field(std::size_t p) {
  return p >= detail::first_window_field && p <= detail::last_window_field;
}

// Only the basis: enough to compare the window with its last note, without a copy of the project.
std::vector<std::string> changes_since_note(const projekt::Book& model, const detail::Basis& figures) {
  DetailDraft probe;
  probe.basis = figures;
  return opening_changes_since_detail(model, probe);
}

// Figures whose id equals their wall id belong to the wall and not to an opening in it. They count
// as no figures, so callers handle a single empty case.
std::optional<detail::Basis> figures_of(const Items& items, const projekt::Book& model, std::uint32_t w) {
  auto f = gebaeude::wall_figures(detail::component_items(model, items, w), w);
  if (!f || f->id == f->wall) return std::nullopt;
  return f;
}

}  // namespace

// The standard entry has no window id and is added before the loop, so the list is never empty and
// show_series_template_choice may read its front. A window for which project_template yields
// nothing is skipped.
std::vector<TemplateEntry> series_template_entries(const Items& items, const projekt::Book& model) {
  std::vector<TemplateEntry> out{{std::nullopt, "Standard · 360 mm"}};
  for (const auto& [id, spec] : model.windows)
    if (auto t = project_template(items, model, id)) out.push_back({id, t->name});
  return out;
}

// The preview starts as the standard label and is replaced when an entry matches the choice. If
// the chosen window has dropped out of the list, the box therefore reads as standard while the
// stored choice stays as it is.
bool show_series_template_choice(std::optional<std::uint32_t>& choice, const Items& items,
                                 const projekt::Book& model) {
  const std::vector<TemplateEntry> entries = series_template_entries(items, model);
  std::string preview = entries.front().label;
  for (const TemplateEntry& e : entries)
    if (e.window == choice) preview = e.label;
  bool changed = false;
  ImGui::SetNextItemWidth(151);
  if (look::begin_combo("##detailserie-vorlage", preview.c_str())) {
    for (const TemplateEntry& e : entries) {
      const bool selected = e.window == choice;
      // The standard entry has no window id, so it takes -1 as its widget id. Two windows with the
      // same template name still stay distinct for ImGui.
      ImGui::PushID(e.window ? static_cast<int>(*e.window) : -1);
      // Picking the entry that is already chosen reports no change, which spares the caller a
      // needless preview reset.
      if (look::selectable(e.label.c_str(), selected) && !selected) {
        choice = e.window;
        changed = true;
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return changed;
}

// The result's index matches series_group_names. The tests run in order and a window lands in the
// first group that fits: one that differs from the template and has also changed since its note
// goes to group 1, not 2. Within a group the input order is kept.
std::array<std::vector<std::uint32_t>, 3> group_series_windows(const SeriesTemplate& t,
                                                               const std::vector<std::uint32_t>& windows,
                                                               const Items& items,
                                                               const projekt::Book& model) {
  std::array<std::vector<std::uint32_t>, 3> groups;
  for (std::uint32_t w : windows) {
    auto f = figures_of(items, model, w);
    if (!f) continue;
    if (differs_from_template(t, detail::lookup_detail_record(model, *f))) {
      groups[1].push_back(w);
    } else if (latest_window_note(model, w) && !changes_since_note(model, *f).empty()) {
      // Both conditions are needed: without a note there is nothing to measure a change against,
      // and such a window counts as like the template.
      groups[2].push_back(w);
    } else {
      groups[0].push_back(w);
    }
  }
  return groups;
}

void show_series_comparison(JunctionSeries& series, SeriesReview& review,
                            const std::vector<std::uint32_t>& windows, const Items& items,
                            const projekt::Book& model) {
  stuecke::coloured_text("Vergleich", 12, kSecondary);
  ImGui::SameLine();
  if (show_series_template_choice(series.template_window, items, model)) review.preview_reset = true;
  // Read after the drop-down, so a template chosen in this frame already governs the groups and
  // counts drawn below.
  const SeriesTemplate t = comparison_template(items, model, series.template_window);
  const auto groups = group_series_windows(t, windows, items, model);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // The group buttons share one label; the group index keeps their ImGui ids apart.
    ImGui::PushID(static_cast<int>(g));
    ImGui::TextUnformatted(
        (std::string(series_group_names[g]) + " · " + std::to_string(groups[g].size())).c_str());
    ImGui::SameLine();
    ImGui::BeginDisabled(groups[g].empty());
    if (look::button("Nur diese Fenster markieren") && !groups[g].empty()) {
      series.marked = std::set<std::uint32_t>(groups[g].begin(), groups[g].end());
      review.preview_reset = true;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
  }
}

// Besides the wall itself, members that are neither door nor window are passed over. A wall 1 with
// window 3, door 5 and some other member gives "F03, T05"; without openings the text is empty.
std::string member_codes(const detail::Basis& b) {
  std::string out;
  for (const gebaeude::Item& m : b.members) {
    if (m.id == b.wall || (m.kind != Kind::door && m.kind != Kind::window)) continue;
    out += (out.empty() ? "" : ", ") + std::string(m.kind == Kind::door ? "T" : "F") + two_digits(m.id);
  }
  return out;
}

// Compares the displayed texts and not the raw numbers, so two values that round to the same text
// count as equal.
std::vector<ComparisonRow> comparison_rows(const SeriesTemplate& t, const DetailDraft& d) {
  std::vector<std::size_t> order{detail::core_material_field, detail::insulation_material_field};
  for (std::size_t p = 0; p < detail::detail_parameters.size(); ++p) order.push_back(p);
  std::vector<ComparisonRow> rows;
  for (std::size_t p : order) {
    ComparisonRow r{p,
                    std::string(row_label(p)),
                    detail::detail_value_text(t.spec, p),
                    detail::detail_value_text(d.base, p),
                    detail::detail_value_text(d.current, p),
                    std::string(detail::provenance_label(detail::detail_parameter_origin(d, p))),
                    false};
    // Window measures stay in the grid even when the three texts agree; for other parameters such
    // a row carries no news and is dropped.
    if (!window_field(p) && r.template_value == r.base_value && r.base_value == r.current_value) continue;
    // With template 240, base 200 and current 200 the row is emphasised, as the draft departs from
    // the template. With 240, 200 and 240 it is too, as it departs from the base. Three equal
    // texts leave it plain.
    r.emphasised = r.current_value != r.base_value || r.current_value != r.template_value;
    rows.push_back(std::move(r));
  }
  return rows;
}

// Must run inside a table of five columns. TableNextColumn wraps to a new row after the fifth
// cell, so header and rows need no explicit row call as long as each writes exactly five cells.
std::optional<std::size_t> junction_comparison_rows(const SeriesTemplate& t, const DetailDraft& d) {
  std::optional<std::size_t> chosen;
  const char* header[] = {"Merkmal", t.name.c_str(), "Bestand", "Entwurf", "Herkunft"};
  for (const char* h : header) {
    ImGui::TableNextColumn();
    stuecke::coloured_text(h, 12, kSecondary);
  }
  for (const ComparisonRow& r : comparison_rows(t, d)) {
    ImGui::PushID(static_cast<int>(r.parameter));
    ImGui::TableNextColumn();
    stuecke::coloured_text(r.label, 12, kSecondary);
    ImGui::TableNextColumn();
    stuecke::coloured_text(r.template_value, 12, kSecondary);
    // IsItemClicked asks about the item drawn last, so it has to follow the template cell
    // directly, before the next column begins.
    if (ImGui::IsItemClicked()) chosen = r.parameter;
    ImGui::TableNextColumn();
    stuecke::coloured_text(r.base_value, 12, kSecondary);
    ImGui::TableNextColumn();
    if (r.emphasised)
      stuecke::heading(r.current_value, 12);
    else
      stuecke::coloured_text(r.current_value, 12, kSecondary);
    ImGui::TableNextColumn();
    stuecke::coloured_text(r.origin, 12, kSecondary);
    ImGui::PopID();
  }
  return chosen;
}

std::optional<SeriesAction> show_junction_comparison(const SeriesTemplate& t, const DetailDraft& d,
                                                     const JunctionCards& cards) {
  std::optional<SeriesAction> chosen;
  // The window id is part of both table ids, so comparisons of different windows do not share
  // ImGui table state.
  const std::string id = "anschlussvergleich" + std::to_string(d.basis.id);
  if (cards && ImGui::BeginTable((id + "-anschluesse").c_str(), 3, ImGuiTableFlags_SizingStretchSame)) {
    ImGui::TableNextRow();
    std::uint8_t kind = 255;
    cards(3, d.current, d.basis, kind);
    ImGui::EndTable();
    if (kind != 255) chosen = SeriesAction{SeriesRequest::open_junction, d.basis.id, kind};
  }
  // 36 px are set aside before the width is split into fifths: 836 px available gives columns of
  // 160 px.
  const float column = (ImGui::GetContentRegionAvail().x - 36) / 5;
  if (ImGui::BeginTable(id.c_str(), 5, ImGuiTableFlags_SizingFixedFit)) {
    for (int c = 0; c < 5; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, column);
    // Runs after the cards, so a click reported by the grid would take the place of a junction
    // chosen above.
    if (auto p = junction_comparison_rows(t, d))
      chosen = SeriesAction{SeriesRequest::take_template, d.basis.id, *p};
    ImGui::EndTable();
  }
  if (shares_wall_or_slab_change(d))
    stuecke::coloured_text("Gemeinsam genutzte Wand " + wall_code(d.basis.wall) +
                               " oder Platte geändert. Einzeln freigeben. Betroffen sind " +
                               member_codes(d.basis) + ".",
                           13,
                           kWarning);
  return chosen;
}

// Prepared drafts win over pending ones when a window has both. The pointer refers into the
// series, which keeps ownership; do not hold it across a change to those maps. Null means the
// window has no open draft.
const DetailDraft* open_series_draft(const JunctionSeries& series, std::uint32_t w) {
  if (auto p = series.prepared.find(w); p != series.prepared.end()) return &p->second;
  if (auto p = series.pending.find(w); p != series.pending.end()) return &p->second;
  return nullptr;
}

// Shows first how the window's present state relates to the template and its last note, then its
// open draft, if there is one. A stale draft gets the conflict text in place of the comparison,
// and a draft with an error skips the comparison too.
void show_draft_review(const JunctionSeries& series, SeriesReview& review, std::uint32_t w,
                       const Items& items, const projekt::Book& model, const JunctionCards& cards) {
  ImGui::PushID(static_cast<int>(w));
  const SeriesTemplate t = comparison_template(items, model, series.template_window);
  if (auto f = figures_of(items, model, w)) {
    stuecke::add_hint_text(buildup_summary(t, detail::lookup_detail_record(model, *f)));
    if (latest_window_note(model, w)) {
      const auto changes = changes_since_note(model, *f);
      if (!changes.empty()) stuecke::add_hint_text("Seit dem letzten Detail   ·   " + joined(changes, " · "));
    }
  }
  if (const DetailDraft* d = open_series_draft(series, w)) {
    const bool valid = detail::draft_still_valid(*d, items, model);
    if (!valid) {
      stuecke::coloured_text(
          "Konflikt. Fenster, Wand oder Geschoss wurden geändert. Dieser Entwurf bleibt offen.",
          13,
          kWarning);
    } else if (d->error.empty()) {
      if (shares_wall_or_slab_change(*d))
        stuecke::coloured_text(
            wall_code(d->basis.wall) +
                " oder Geschossplatte gemeinsam geändert. Nur im Einzelanschluss freigeben.",
            13,
            kWarning);
      const detail::Basis& b = d->basis;
      // The compared window is tested first, so the geometry check is spent on one window. Cards
      // and grid appear when the draft's current build-up passes that check against the wall
      // height and the opening's width and height.
      if (review.compared == w &&
          detail::check_detail_geometry(d->current, b.wall_height, std::pair{b.width, b.height}))
        if (auto choice = show_junction_comparison(t, *d, cards)) review.action = choice;
    }
    stuecke::add_hint_text(joined(detail::list_detail_consequences(*d), "     ·     "), 13);
    if (!d->reason.empty()) stuecke::add_hint_text(d->reason);
    if (!d->check.empty()) stuecke::add_hint_text("Prüfpunkt   " + d->check);
    if (d->ai && !d->request.empty()) stuecke::add_hint_text(d->request);
    if (!d->error.empty()) stuecke::coloured_text(d->error, 13, kWarning);
    if (!valid || !d->error.empty()) {
      // A draft from the model that nobody has edited is ordered again; one with hand edits is
      // checked again. The label differs, the request is the same for both.
      const bool model_draft = d->ai && !d->edited;
      if (look::button(model_draft ? "Auftrag neu starten" : "Eigene Änderungen neu prüfen"))
        review.action = SeriesAction{SeriesRequest::restart_order, w, 0};
    }
  }
  ImGui::PopID();
}

// Stored metres become millimetres with up to three decimals, trailing zeros dropped: 0.9 m reads
// as 900 mm.
std::string window_series_size_line(const WindowSeriesRow& row) {
  using grundlage::text::decimal_comma;
  using grundlage::text::Zeros;
  return wall_code(row.wall) + "   ·   Breite " + decimal_comma(row.width * 1000.0, 3, Zeros::trim) +
         " mm    BRH " + decimal_comma(row.sill * 1000.0, 3, Zeros::trim) + " mm";
}

bool show_window_series_row(const WindowSeriesRow& row, SeriesReview& review) {
  ImGui::PushID(static_cast<int>(row.window));
  // The checkbox works on a local copy; the shared set is touched just when the box reports a
  // change.
  bool marked = row.marked->contains(row.window);
  // The scale is the wanted size over the font's own, so 14 on a 16 px font gives 0.875. It is put
  // back to 1 so the following lines keep their size.
  ImGui::SetWindowFontScale(14 / ImGui::GetFont()->FontSize);
  const bool changed = look::checkbox((row.storey + "   /   " + window_code(row.window)).c_str(), &marked);
  ImGui::SetWindowFontScale(1);
  if (changed) {
    if (marked)
      row.marked->insert(row.window);
    else
      row.marked->erase(row.window);
    review.preview_reset = true;
  }
  stuecke::add_hint_text(window_series_size_line(row));
  show_window_series_actions(row, review);
  ImGui::PopID();
  return changed;
}

// A window with a proposal gets the buttons for that proposal and returns early, so withdrawing is
// not offered beside it. Without a proposal the row ends in the state text, or "Bestand" when that
// is empty.
void show_window_series_actions(const WindowSeriesRow& row, SeriesReview& review) {
  auto ask = [&](SeriesRequest r) { review.action = SeriesAction{r, row.window, 0}; };
  if (row.proposal) {
    if (row.comparison) {
      if (look::selectable("D01–D03", review.compared == row.window, 0, ImGui::CalcTextSize("D01–D03")))
        ask(SeriesRequest::toggle_comparison);
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("Drei Schnitte und Feldvergleich anzeigen");
      ImGui::SameLine();
    }
    if (look::button("Verwerfen")) ask(SeriesRequest::discard);
    ImGui::SameLine();
    if (look::button("Im Detail ändern")) ask(SeriesRequest::open_in_detail);
    ImGui::SameLine();
    stuecke::coloured_text(row.state, 12, stuecke::kAccent);
    return;
  }
  if (row.can_withdraw) {
    if (look::button("Zurückziehen")) ask(SeriesRequest::withdraw);
    ImGui::SameLine();
  }
  stuecke::coloured_text(row.state.empty() ? "Bestand" : row.state, 12, kSecondary);
}

}  // namespace ortval::anschlussserie

/*
 * Draws the lists, drop-downs and rows of labels from which the dialogs' values are chosen. Most
 * choices follow one path: a text function works out the closed caption, begin_combo opens the
 * list, and a click writes an index, an id or a request into the caller's variable in the same
 * frame. EndCombo is called only when begin_combo returned true, as ImGui demands. List rows push
 * an identity of their own, so equal names stay separate entries. Pickers that can be locked are
 * wrapped in BeginDisabled, and some check the lock again before they write.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/bearbeiten.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/typfelder/fields.hpp"

namespace ortval::rahmen {

namespace {

// Two digits are a minimum: 7 becomes "07" and 123 stays "123". The buffer holds the ten digits of
// the largest 32-bit number and the terminator.
std::string two_digits(std::uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", n);
  return buf;
}

// A selectable label of its own width; true on a click.
bool choice(const char* label, bool selected) {
  // The last argument leaves out whatever follows "##" in the label, so the width fits the text
  // that is visible.
  return look::selectable(label, selected, 0, ImGui::CalcTextSize(label, nullptr, true));
}

// The same in the semibold face at a size of its own.
bool semibold_choice(const char* label, bool selected, float size) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  // The scale is relative to the face in use, so it must be computed after the font is pushed:
  // size 14 in a face of 20 points gives 0.7. The scale is 1 afterwards, whatever it was before
  // the call.
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  const bool clicked = choice(label, selected);
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
  return clicked;
}

}  // namespace

// The table is built on the first call and kept, so the returned reference stays valid for
// callers.
const std::vector<RasterChoice>& raster_choices() {
  static const std::vector<RasterChoice> choices{{"Ohne Raster", 0},
                                                 {"1 mm", 0.001},
                                                 {"10 mm", 0.01},
                                                 {"50 mm", 0.05},
                                                 {"100 mm", 0.1},
                                                 {"250 mm", 0.25},
                                                 {"500 mm", 0.5}};
  return choices;
}

void raster_choice(double& raster) {
  for (const RasterChoice& c : raster_choices()) {
    const std::string label(c.label);
    // The exact comparison of doubles works because a click stores the table's own value. A raster
    // from elsewhere, such as 0.02, highlights no entry.
    if (look::selectable(label.c_str(), raster == c.metres)) raster = c.metres;
  }
}

// An index beyond the list highlights nothing and is left alone until an entry is clicked.
void pick_list(const std::vector<std::string>& entries, std::size_t& index) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(entries[i].c_str(), i == index)) index = i;
    ImGui::PopID();
  }
}

void pick_combo(const char* id, float width, std::string_view closed, const std::vector<std::string>& entries,
                std::size_t& index) {
  ImGui::SetNextItemWidth(width);
  // A string_view need not end in a zero, which begin_combo's C string needs, hence the copy.
  const std::string preview(closed);
  if (look::begin_combo(id, preview.c_str())) {
    pick_list(entries, index);
    ImGui::EndCombo();
  }
}

// No choice is left out or reordered, so the row picked in the list is also the index into
// `choices`. gap_entries keeps the same rule for the cuts.
std::vector<std::string> area_entries(const std::vector<laserscan::modell::Choice>& choices) {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < choices.size(); ++i)
    entries.push_back(laserscan::modell::area_entry_text(i, choices[i].name));
  return entries;
}

std::vector<std::string> gap_entries(const std::vector<laserscan::modell::Cut>& cuts) {
  std::vector<std::string> entries;
  for (std::size_t m = 0; m < cuts.size(); ++m)
    entries.push_back(laserscan::modell::gap_entry_text(m, cuts[m].label));
  return entries;
}

void gap_pick_list(const std::vector<laserscan::modell::Cut>& cuts, std::size_t& cut) {
  pick_list(gap_entries(cuts), cut);
}

void show_wall_gap_header(std::size_t wall_index, std::size_t cuts, std::size_t& cut,
                          const std::vector<laserscan::modell::Cut>& wall_cuts) {
  text("Wand " + std::to_string(wall_index + 1), 16, kInk, true);
  // Leaving early for a wall without cuts also protects the `cuts - 1` below, which would wrap
  // round to a huge unsigned number.
  if (cuts == 0) return;
  ImGui::SameLine();
  ImGui::SetNextItemWidth(125);
  // The limit affects the caption only. With three cuts and `cut` at 7 the caption is made for
  // index 2, while `cut` keeps its value until an entry is picked.
  const std::string closed = laserscan::modell::gap_selector_text(std::min(cut, cuts - 1), cuts);
  if (look::begin_combo("##Wandlücken", closed.c_str())) {
    gap_pick_list(wall_cuts, cut);
    ImGui::EndCombo();
  }
}

void show_gap_kind_choice(laserscan::modell::Cut& cut, const duzurazoruz::bestand::Opening* derived) {
  using laserscan::modell::GapLabel;
  static constexpr GapLabel order[] = {GapLabel::window, GapLabel::door, GapLabel::blocked, GapLabel::open};
  bool first = true;
  for (GapLabel label : order) {
    if (!first) ImGui::SameLine();
    first = false;
    const std::string caption = laserscan::modell::gap_label_text(label);
    // The label is not assigned here: relabel_cut gets the whole cut and the derived opening. It
    // is called for a click on the label already set, too.
    if (choice(caption.c_str(), cut.label == label)) laserscan::modell::relabel_cut(cut, label, derived);
  }
}

// Kinds other than 3 and 4 are named as walls. Kind 3 with number 12 gives "Tür #12".
std::string built_in_part_entry(std::uint8_t kind, std::uint32_t number) {
  return std::string(kind == 3 ? "Tür" : kind == 4 ? "Fenster" : "Wand") + " #" + std::to_string(number);
}

// `selected` is the position in `elements`, not the number shown after the "#".
void built_in_part_list(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& elements,
                        std::size_t& selected) {
  std::vector<std::string> entries;
  for (const auto& [kind, number] : elements) entries.push_back(built_in_part_entry(kind, number));
  pick_list(entries, selected);
}

void point_cloud_unit_choice(std::uint8_t& unit) {
  // The stored codes do not follow the order on screen: "mm" stands second but stores 2, and "cm"
  // stores 1. Codes and captions must therefore stay paired.
  static constexpr std::pair<const char*, std::uint8_t> units[] = {{"m", 0}, {"mm", 2}, {"cm", 1}, {"ft", 3}};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i) ImGui::SameLine();
    if (choice(units[i].first, unit == units[i].second)) unit = units[i].second;
  }
}

void depth_grid_choice(std::uint32_t& step) {
  static constexpr std::uint32_t steps[] = {8, 4, 2};
  for (std::uint32_t s : steps) {
    // The test for 8 means "not the first entry". If the list begins with another step, this
    // number has to change with it.
    if (s != 8) ImGui::SameLine();
    const std::string label = "Raster " + std::to_string(s) + " px";
    if (choice(label.c_str(), step == s)) step = s;
  }
}

void instrument_choice(std::uint8_t& instrument) {
  if (choice("Laser", instrument == 1)) instrument = 1;
  ImGui::SameLine();
  if (choice("Bandmaß", instrument == 0)) instrument = 0;
}

std::string_view control_role_name(std::uint8_t role) {
  // A role outside the table is shown as entry 0, which keeps the access within bounds.
  return knoepfe::control_roles[role < std::size(knoepfe::control_roles) ? role : 0].text;
}

void show_control_distance_rows(ControlDistance& d) {
  // ImGui wants EndTable only after a BeginTable that returned true, so a table that is not drawn
  // ends the function here.
  if (!ImGui::BeginTable("##kontrollmass", 2)) return;
  // Starts a row, writes the caption in its first column and leaves the cursor in the second. The
  // next widget drawn is therefore the field for that caption.
  const auto caption = [](std::string_view c) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    text(c, 12, kSlate);
    ImGui::TableNextColumn();
  };
  caption("Rolle");
  ImGui::SetNextItemWidth(150);
  if (look::begin_combo("##rolle", std::string(control_role_name(d.role)).c_str())) {
    knoepfe::control_role_list(d.role);
    ImGui::EndCombo();
  }
  caption("Vor Ort");
  // A synthetic distance shows fixed text in place of the choice, and `instrument` keeps its
  // value.
  if (d.synthetic)
    text("Synthetische Referenz", 12, kSlate);
  else
    instrument_choice(d.instrument);
  caption("Länge in mm");
  typfelder::bounded_drag_value("##laenge", d.length_mm, 0, 1e9, 133, 25);
  caption("Unsicherheit ± mm");
  typfelder::bounded_drag_value("##unsicherheit", d.uncertainty_mm, 0.001, 100000, 133, 25);
  ImGui::EndTable();
}

// Numbers above 2 are shown as phase 0, so one of the three labels is highlighted even for an
// unknown phase. The stored number is not changed.
std::uint8_t shown_phase(std::uint8_t phase) {
  return phase <= 2 ? phase : 0;
}

// Phase 0 can be chosen even under the lock, which leaves a way back to it.
bool phase_enabled(std::uint8_t phase, bool locked) {
  return phase == 0 || !locked;
}

void show_conversion_header(ConversionHeader& h, const std::vector<std::string>& storeys,
                            const Body& actions) {
  text("Umbau", 21, kInk, true);
  ImGui::Separator();
  const std::string closed = h.storey < storeys.size() ? storeys[h.storey] : std::string();
  // The list writes to a copy, so picking the storey already set does not count as a change and
  // keeps the status.
  std::size_t storey = h.storey;
  pick_combo("##phase.level", 150, closed, storeys, storey);
  if (storey != h.storey) {
    h.storey = storey;
    h.status.reset();
  }
  // The position in this table is the phase number that is stored, so the order must not change on
  // its own.
  static constexpr std::pair<const char*, Ink> phases[] = {
      {"Bestand", kInk}, {"Rückbau", kRed}, {"Neubau", kTeal}};
  for (std::uint8_t p = 0; p < 3; ++p) {
    ImGui::SameLine();
    const Ink c = phases[p].second;
    ImGui::BeginDisabled(!phase_enabled(p, h.locked));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c.r, c.g, c.b, 255));
    const bool clicked = semibold_choice(phases[p].first, shown_phase(h.phase) == p, 14);
    ImGui::PopStyleColor();
    ImGui::EndDisabled();
    // The lock is tested once more before writing, independent of the greying. Unlike the storey,
    // a click on the current phase also clears the status.
    if (clicked && phase_enabled(p, h.locked)) {
      h.phase = p;
      h.status.reset();
    }
  }
  right_aligned_group("Umbauknöpfe", actions);
}

void show_services_storey_pick(bool enabled, const std::vector<std::string>& storeys, std::size_t& storey) {
  // An activation can still reach the disabled list, so a disabled chooser never writes.
  std::size_t pick = storey;
  ImGui::BeginDisabled(!enabled);
  pick_combo("##technik_stock", 78, storey < storeys.size() ? storeys[storey] : std::string(), storeys, pick);
  ImGui::EndDisabled();
  if (enabled) storey = pick;
}

// A group set on the point comes first: group 3 in the L network gives "L-03". Without a group the
// text is "Offen" where that is allowed, otherwise the default, so default 1 in the other network
// gives "E-01".
std::string route_group_text(const RoutePoint& p, std::uint8_t default_group, bool l_network,
                             bool open_allowed) {
  if (!p.group && open_allowed) return "Offen";
  return std::string(l_network ? "L" : "E") + "-" + two_digits(p.group.value_or(default_group));
}

void show_route_group_pick(std::string_view caption, const RoutePoint& p, std::uint8_t default_group,
                           bool l_network, bool open_allowed, const Body& group_list) {
  ImGui::BeginGroup();
  // Gives the group a width of at least 120 points without adding visible content.
  ImGui::Dummy(ImVec2(120, 0));
  ImGui::AlignTextToFramePadding();
  text(caption, 12, kSlate);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(113);
  const std::string closed = route_group_text(p, default_group, l_network, open_allowed);
  // The two networks have different identities, so picks for both can stand in one window without
  // sharing their open state.
  if (look::begin_combo(l_network ? "##technik_group_L" : "##technik_group_E", closed.c_str())) {
    if (group_list) group_list();
    ImGui::EndCombo();
  }
  ImGui::EndGroup();
}

float type_pick_width(float panel_width) {
  return panel_width < 710 ? 119 : 132;
}

// The search goes by id across all kinds. Without a current id, or with one the book lacks, the
// caption is the one for a new type.
std::string type_pick_closed(const std::vector<StoredType>& book, std::optional<std::uint32_t> current) {
  for (const StoredType& t : book)
    if (current && t.id == *current) return t.name;
  return "Neuer Typ";
}

void show_type_pick_row(std::uint8_t kind, std::optional<std::uint32_t> current,
                        const std::vector<StoredType>& book, float panel_width,
                        std::optional<TypeRequest>& request) {
  // A request without an id asks for a new type. `request` is written on a click and otherwise
  // left as it came in.
  if (look::button("Neuer Typ")) request = TypeRequest{kind, std::nullopt};
  ImGui::SameLine();
  ImGui::SetNextItemWidth(type_pick_width(panel_width));
  const std::string closed = type_pick_closed(book, current);
  // Filtering and sorting come after this exit, so a closed box costs neither.
  if (!look::begin_combo("##typ-wahl", closed.c_str())) return;
  // Pointers are collected so that sorting by id leaves the caller's book in its own order and
  // copies no entries. They hold only while the book is unchanged, which is the case within this
  // call.
  std::vector<const StoredType*> of_kind;
  for (const StoredType& t : book)
    if (t.kind == kind) of_kind.push_back(&t);
  std::sort(
      of_kind.begin(), of_kind.end(), [](const StoredType* a, const StoredType* b) { return a->id < b->id; });
  if (of_kind.empty()) text("Noch kein Typ gespeichert.", 12, kSlate);
  for (const StoredType* t : of_kind) {
    ImGui::PushID(static_cast<int>(t->id));
    const bool is_current = current && *current == t->id;
    // Clicking the type already in use raises no request, so it is not applied a second time.
    if (look::selectable(t->name.c_str(), is_current) && !is_current) request = TypeRequest{kind, t->id};
    ImGui::PopID();
  }
  ImGui::EndCombo();
}

void series_type_list(const std::vector<OpeningTemplate>& saved, OpeningTemplateSettings& settings) {
  for (std::size_t i = 0; i < saved.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    // No row is marked as selected, because picking one loads the template into the settings
    // rather than linking to it. The wish to save a template is dropped along with that.
    if (look::selectable(saved[i].name.c_str(), false)) {
      settings.current = saved[i];
      settings.save_as_template = false;
    }
    ImGui::PopID();
  }
}

void show_series_type_pick(bool enabled, const std::vector<OpeningTemplate>& saved,
                           OpeningTemplateSettings& settings) {
  ImGui::BeginDisabled(!enabled);
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - 4));
  // The caption tells whether there is anything to load and does not name the template loaded
  // last.
  if (look::begin_combo("##serientyp", saved.empty() ? "Keine gespeichert" : "Laden …")) {
    series_type_list(saved, settings);
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
}

// Returns the name of the first object with the chosen id. An id not in the list falls back to the
// general word and is not corrected.
std::string survey_object_closed(const std::vector<SurveyObject>& objects, std::uint32_t chosen) {
  for (const SurveyObject& o : objects)
    if (o.id == chosen) return o.name;
  return "Bauteil";
}

void survey_object_list(const std::vector<SurveyObject>& objects, std::uint32_t& chosen) {
  for (const SurveyObject& o : objects) {
    ImGui::PushID(static_cast<int>(o.id));
    // The object's id is stored, not its row, so the choice survives a reordering of the list.
    if (look::selectable(o.name.c_str(), o.id == chosen)) chosen = o.id;
    ImGui::PopID();
  }
}

void show_survey_object_pick(bool enabled, std::uint32_t& chosen, const std::vector<SurveyObject>& objects) {
  ImGui::BeginDisabled(!enabled);
  ImGui::SetNextItemWidth(134);
  const std::string closed = survey_object_closed(objects, chosen);
  if (look::begin_combo("##Aufmaßobjekt", closed.c_str())) {
    survey_object_list(objects, chosen);
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
}

void show_consequence_opening_row(const std::vector<std::uint32_t>& openings, std::uint32_t& current) {
  text("Öffnung", 15, kInk, true);
  ImGui::SameLine();
  // With a single opening there is nothing to choose, so its number is plain text and `current` is
  // not touched.
  if (openings.size() == 1) {
    text("#" + std::to_string(openings.front()), 15, kTeal, true);
    return;
  }
  // The caption comes from `current` itself, so a number missing from `openings` is still shown.
  const std::string closed = "#" + std::to_string(current);
  if (look::begin_combo("##Öffnungswahl", closed.c_str())) {
    for (std::uint32_t n : openings) {
      ImGui::PushID(static_cast<int>(n));
      const std::string label = "#" + std::to_string(n);
      if (look::selectable(label.c_str(), n == current)) current = n;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

void show_consequence_tabs(std::uint8_t& tab) {
  static constexpr const char* tabs[] = {"Lage", "Mengen & Kosten", "Planbezüge"};
  for (std::uint8_t i = 0; i < 3; ++i) {
    if (i) ImGui::SameLine();
    if (choice(tabs[i], tab == i)) tab = i;
  }
}

void detail_scope_choice(std::uint8_t& scope) {
  if (choice("Im Schnitt", scope == 0)) scope = 0;
  ImGui::SameLine();
  if (choice("Auswahl", scope == 1)) scope = 1;
}

std::string room_filter_text(std::optional<std::size_t> storey,
                             const std::vector<std::string>& storey_labels) {
  // A storey index beyond the labels counts as no filter. The labels serve only for this check:
  // index 0 gives "EG" and 2 gives "2. OG".
  if (!storey || *storey >= storey_labels.size()) return "Alle Ebenen";
  // The closed box names the storey by its short floor name, whatever the storey is called.
  return *storey == 0 ? std::string("EG") : std::to_string(*storey) + ". OG";
}

void show_room_search_row(std::string& search, std::optional<std::size_t> storey_filter,
                          const std::vector<std::string>& storey_labels, const Body& filter_list) {
  // The field is at least as wide as its hint; where the storey filter then no longer fits beside it, the
  // filter goes below.
  const char* hint = "Nummer, Name, Nutzung, Belag …";
  const ImGuiStyle& style = ImGui::GetStyle();
  const float available = ImGui::GetContentRegionAvail().x, filter = 97;
  const float needed = ImGui::CalcTextSize(hint).x + 2 * style.FramePadding.x + 4;
  const float field = std::max(needed, available - 122);
  // With a hint of 200 points, a padding of 8 and a spacing of 8, `needed` is 220. At 400
  // available the field is 278, and 278 + 8 + 97 = 383 fits in one row. At 300 the field needs
  // 220, the sum of 325 is too wide, and the filter moves below a field of 300.
  const bool beside = field + style.ItemSpacing.x + filter <= available;
  ImGui::SetNextItemWidth(beside ? field : std::max(needed, available));
  plattform::gui::text_field("##raumsuche", search, hint);
  if (beside) ImGui::SameLine();
  ImGui::SetNextItemWidth(filter);
  const std::string closed = room_filter_text(storey_filter, storey_labels);
  if (look::begin_combo("##raumebene", closed.c_str())) {
    if (filter_list) filter_list();
    ImGui::EndCombo();
  }
}

bool show_in_plan_button(bool plan_state_pending) {
  ImGui::BeginDisabled(plan_state_pending);
  const bool clicked = look::button("Im Plan zeigen", ImVec2(116, 0));
  ImGui::EndDisabled();
  // The flag lets the greyed button count as hovered, so the reason can be shown while the plan
  // state is pending.
  if (plan_state_pending && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", "Zuerst den Planstand rechts übernehmen oder verwerfen.");
  return clicked && !plan_state_pending;
}

void show_check_finding_card(std::string_view storey, std::string_view title, std::string_view description,
                             bool& show_in_plan, bool plan_state_pending, const Body& row_end) {
  ImGui::BeginGroup();
  // The invisible item stretches the group over the full width, so short texts do not make the
  // card narrower.
  ImGui::Dummy(ImVec2(std::max(1.0f, ImGui::GetContentRegionAvail().x), 0));
  text(storey, 13, kTeal, true);
  ImGui::SameLine();
  text(title, 15, kInk, true);
  right_aligned_group("Im Plan zeigen", [&] {
    if (row_end) {
      row_end();
      ImGui::SameLine();
    }
    // The flag is assigned here, not merely raised, so a true value from an earlier frame turns
    // false without a click.
    show_in_plan = show_in_plan_button(plan_state_pending);
  });
  text(description, 12, kSlate);
  ImGui::EndGroup();
}

float tree_indent(std::size_t depth) {
  return std::round(static_cast<float>(depth) * 11 * 32) / 32;
}

bool show_structure_tree_row(std::size_t depth, std::string_view name, std::string_view hover,
                             bool selected) {
  const float indent = tree_indent(depth);
  // ImGui takes an indent of 0 as its default step, so the top level must skip the call. Unindent
  // below repeats the same test and amount, otherwise later rows would stay shifted.
  if (indent > 0) ImGui::Indent(indent);
  ImGui::PushStyleColor(ImGuiCol_Text, selected ? look::col32(look::teal) : look::col32(look::text_navy));
  const std::string label(name);
  ImGui::SetWindowFontScale(14.0f / ImGui::GetFont()->FontSize);
  const bool clicked = look::selectable(label.c_str(), selected);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopStyleColor();
  // This still refers to the selectable, as nothing drawn since then is an item. The length is
  // passed along because a string_view need not end in a zero.
  if (!hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", int(hover.size()), hover.data());
  if (indent > 0) ImGui::Unindent(indent);
  return clicked;
}

void storey_pick_list(const std::vector<std::string>& storeys, std::size_t& storey,
                      const std::function<void(std::size_t)>& chosen) {
  const std::vector<std::string> one{"EG"};  // a project without a building has its ground storey only
  // The reference avoids copying the list, and `one` has to be declared in this scope to outlive
  // it.
  const std::vector<std::string>& names = storeys.empty() ? one : storeys;
  for (std::size_t i = 0; i < names.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(names[i].c_str(), i == storey)) {
      storey = i;
      // The index is stored before the callback runs, so the callback already finds the new
      // storey. It runs for a click on the current storey as well.
      if (chosen) chosen(i);
    }
    ImGui::PopID();
  }
}

void show_route_endpoint_row(std::size_t endpoint, std::string_view point_label, const Body& point_list) {
  ImGui::PushID(static_cast<int>(endpoint));
  // The caption stands centred in height in a box of 38 × 22 points.
  ImGui::BeginGroup();
  const ImVec2 box = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(38, 22));
  // Half of the 10 points left over puts the 12-point text 5 points below the top of the box. The
  // group around it then counts as one item for SameLine.
  ImGui::SetCursorScreenPos(ImVec2(box.x, box.y + (22 - 12) / 2.0f));
  text(endpoint == 0 ? "Start" : "Ziel", 12, kSlate);
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - 2));
  const std::string id = "##coord" + std::to_string(endpoint), closed(point_label);
  if (look::begin_combo(id.c_str(), closed.c_str())) {
    if (point_list) point_list();
    ImGui::EndCombo();
  }
  ImGui::PopID();
}

void profile_body_pick_list(const std::vector<KeyedName>& bodies, const std::optional<std::string>& chosen,
                            std::optional<PendingChoice>& pending) {
  // An empty PendingChoice stands for a new body, whereas `pending` without a value means nothing
  // was clicked.
  if (look::selectable("Neuer Körper", !chosen)) pending = PendingChoice{};
  for (const KeyedName& b : bodies) {
    // Unusable bodies are left out. If the chosen one is among them, no row is highlighted, since
    // "Neuer Körper" is marked only when nothing is chosen.
    if (!b.usable) continue;
    ImGui::PushID(b.key.c_str());
    if (look::selectable(b.name.c_str(), chosen && *chosen == b.key)) pending = PendingChoice{b.key};
    if (!b.hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", b.hover.c_str());
    ImGui::PopID();
  }
}

void body_link_pick_list(const std::vector<KeyedName>& links, const std::optional<std::string>& chosen,
                         bool example_loaded, std::optional<PendingChoice>& pending) {
  // A chosen key that is not among the links counts as a new link. "Neue Verknüpfung" is then
  // highlighted, unless an example is loaded, in which case no row is.
  const bool names_stored =
      chosen && std::any_of(links.begin(), links.end(), [&](const KeyedName& l) { return l.key == *chosen; });
  if (look::selectable("Neue Verknüpfung", !names_stored && !example_loaded)) pending = PendingChoice{};
  for (const KeyedName& l : links) {
    ImGui::PushID(l.key.c_str());
    if (look::selectable(l.name.c_str(), chosen && *chosen == l.key)) pending = PendingChoice{l.key};
    if (!l.hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", l.hover.c_str());
    ImGui::PopID();
  }
}

void show_storey_stack_columns(float available_height, const Body& list,
                               const std::function<void(float)>& stack_view) {
  storey_stack_scroll(std::max(1.0f, available_height), list);
  ImGui::SameLine(0, 14);
  ImGui::BeginGroup();
  // The view gets 38 points less than the list's column: 400 available gives 400 for the list and
  // 362 here. The group keeps everything the view draws to the right of the list.
  if (stack_view) stack_view(std::max(1.0f, available_height - 38));
  ImGui::EndGroup();
}

}  // namespace ortval::rahmen

/*
 * Draws the component type window anew each frame and turns its clicks into edits of the one open
 * type draft. show_type_window calls show_type_panel, which draws header, form, list and preview
 * and hands back an action and perhaps a switch to another type. Both are carried out only after
 * the window has ended, because they may replace or close the draft that the drawing code holds by
 * reference. In this code the model changes only through save_type_draft and
 * update_types_from_panel; all other edits stay in the draft.
 */
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/bibliothek/library_panel.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/table_pieces.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/order.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/zuordnung/zuordnung.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"
#include "ortval-plan/src/zustand/app/component_types.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::typen::fenster {
namespace {

using entwurf::DraftRow;
using entwurf::TypeDraft;
using gebaeude::Kind;

const ImVec4 accent = look::vec4(look::teal);
const ImVec4 grey = look::vec4(look::muted);
const ImVec4 warning = look::vec4(look::warning_red);
const ImU32 separator_colour = look::col32(look::border_grey);
const ImU32 marked_row = look::col32(look::pale_teal);
const ImU32 plain_row = look::col32(look::pale_grey_blue);

constexpr float row_height = 52;  // the assignment list's row
constexpr float local_box = 18;   // the check box of a value held locally

// ImGui takes a scale and not a size, so the wanted size is divided by the font's own: 12 with a
// font of 16 gives 0.75. The scale goes back to 1 and not to its former value, so a caller's own
// scale would not survive the call. The "%s" keeps percent signs in names from being read as
// format codes.
void sized_text(float size, const std::string& text, const ImVec4& colour) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextColored(colour, "%s", text.c_str());
  ImGui::SetWindowFontScale(1.0f);
}
// TextWrapped has no colour parameter, so the colour goes through the style stack, and each push
// needs its pop.
void sized_wrapped(float size, const std::string& text, const ImVec4& colour) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
}

// The number alone is not enough: if the book holds it under another kind, the draft still counts
// as a new type.
bool type_exists(const TypeDraft& d, const projekt::Book& model) {
  auto it = model.types.definitions.find(d.number);
  return it != model.types.definitions.end() && it->second.kind == d.definition.kind;
}

// Bounds the column index wherever sizes are drawn, so the third size of a wall, which has no
// name, is never shown.
int value_columns(Kind kind) {
  return kind == Kind::wall ? 2 : 3;
}

// `column` must be 0 to 2, and a kind that is neither wall nor door gets the window names.
const char* column_name(Kind kind, int column) {
  static const char* wall[] = {"Dicke", "Höhe", ""};
  static const char* door[] = {"Breite", "Höhe", "Schwelle"};
  static const char* window[] = {"Breite", "Höhe", "Brüstung"};
  return (kind == Kind::wall ? wall : kind == Kind::door ? door : window)[column];
}

// Upper limit in mm: a wall's thickness ends at 20000, which is 20 m, and the other sizes at
// 1000000.
double column_high(Kind kind, int column) {
  return kind == Kind::wall && column == 0 ? 20000 : 1e6;
}

// The type's sizes in mm, one drag field per column; a wall with a build-up takes its thickness from it.
void type_dimension_grid(Kind kind, std::array<double, 3>& mm, bool build_up) {
  // BeginTable returns false when nothing of the table would be drawn, and EndTable must not be
  // called then.
  if (!ImGui::BeginTable("##typmasse", 2)) return;
  for (int i = 0; i < value_columns(kind); ++i) {
    if (kind == Kind::wall && i == 0 && build_up) continue;
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    sized_text(12, column_name(kind, i), grey);
    ImGui::TableNextColumn();
    // The fields share one label, so the pushed index is what gives each its own identity. Column
    // 2, the threshold or sill, may go down to 0, while the other sizes start at 1.
    ImGui::PushID(i);
    plattform::gui::decimal_drag_field(
        "##mass", mm[i], i == 2 ? 0 : 1, column_high(kind, i), 1, entwurf::list_number(mm[i]), 110, 24);
    ImGui::PopID();
  }
  ImGui::EndTable();
}

// The element label of the list: the storey's short name and the component.
std::string row_label(const DraftRow& r, const projekt::Book& model) {
  return gebaeude::storey_label(model, r.storey) + "   ·   " + gebaeude::component_label(r.item);
}

// The default text is replaced only when both the link and its type are found, so a link to a type
// missing from the book reads as unassigned. While the draft has a build-up, a wall's own core
// material is added, or the note that it has none, as in "Typ A · ohne Aufbau".
std::string row_link_text(const TypeDraft& d, const DraftRow& r, const projekt::Book& model) {
  std::string text = "Nicht zugeordnet";
  auto link = model.types.links.find(r.item.id);
  if (link != model.types.links.end()) {
    auto def = model.types.definitions.find(link->second.source);
    if (def != model.types.definitions.end()) text = def->second.name;
  }
  if (r.item.kind == Kind::wall && d.definition.assembly) {
    auto spec = model.walls.find(r.item.id);
    text += spec == model.walls.end() ? std::string(" · ohne Aufbau")
                                      : " · " + std::string(detail::core_material_text(spec->second));
  }
  return text;
}

// A click on the kind already shown asks for nothing. For another kind the request names its first
// stored type; if there is none, `found` is false and the 0 in `type` has no meaning. The switch
// itself waits until the window has ended.
void kind_buttons(TypeDraft& d, const projekt::Book& model, std::optional<KindSwitch>& request) {
  struct Choice {
    const char* label;
    Kind kind;
  } choices[] = {{"Fenster", Kind::window}, {"Türen", Kind::door}, {"Wände", Kind::wall}};
  ImGui::SameLine(0, 7);
  for (const Choice& c : choices) {
    const ImVec2 size = ImGui::CalcTextSize(c.label);
    if (look::selectable(c.label, d.definition.kind == c.kind, 0, ImVec2(size.x + 4, 0)) &&
        d.definition.kind != c.kind) {
      auto first = entwurf::first_type_of_kind(model.types, c.kind);
      request = KindSwitch{c.kind, first.has_value(), first.value_or(0)};
    }
    ImGui::SameLine(0, 10);
  }
  ImGui::NewLine();
}

// The type book's own type row: "Neuer Typ" and the stored types of the draft's kind.
void type_row(TypeDraft& d, const projekt::Book& model, float width, std::optional<KindSwitch>& request) {
  std::vector<rahmen::StoredType> book;
  for (const auto& [number, def] : model.types.definitions)
    book.push_back({number, static_cast<std::uint8_t>(def.kind), def.name});
  // A draft whose type is not stored yet has no current entry in the row.
  const auto current = type_exists(d, model) ? std::optional(d.number) : std::nullopt;
  std::optional<rahmen::TypeRequest> asked;
  rahmen::show_type_pick_row(static_cast<std::uint8_t>(d.definition.kind), current, book, width, asked);
  if (asked)
    request = KindSwitch{static_cast<Kind>(asked->kind), asked->type.has_value(), asked->type.value_or(0)};
}

// A code point takes at most four bytes in UTF-8, so 40 of them and the closing zero fit into 161
// bytes. Since 160 one-byte letters would fit as well, the typed text is cut to 40 code points
// again on the way out. A longer name is shown cut but stays whole in the draft until the field is
// edited.
bool name_field(std::string& name, float width) {
  char buf[4 * 40 + 1] = {};
  const std::string_view shown = grundlage::text::prefix_code_points(name, 40);
  std::copy_n(shown.data(), std::min(shown.size(), sizeof buf - 1), buf);
  ImGui::SetNextItemWidth(width);
  if (!look::input_text("##typname", buf, sizeof buf)) return false;
  name = std::string(grundlage::text::prefix_code_points(buf, 40));
  return true;
}

// Used both when the file is asked for and when the pick is fetched, in a later frame; the two
// must agree for the pick to arrive here.
constexpr const char* library_chooser_tag = "typen-bibliothek";

// The build-up section of a wall type through the shared library panel; the type's thickness follows its
// layers while it has a build-up. The chosen library file is read inside the section, so that the loaded
// library stays with the window the section draws in.
void build_up_section(TypeDraft& d, const projekt::Book& model, app::FileChooser* chooser) {
  // The dialog is filled from the draft in each frame. Only the error text and the build-up are
  // copied back at the end, with the thickness that follows from it; a change to any other dialog
  // field would be lost.
  bibliothek::ComponentTypeDialog dialog;
  dialog.library_error = d.library_error;
  // Under the section's own identity, where the panel looks the loaded library up.
  if (chooser)
    if (const auto path = dateiwahl::take_picked_file(*chooser, library_chooser_tag)) {
      ImGui::PushID("gemeinsamer-wandaufbau");
      bibliothek::load_library_file(dialog, *path);
      ImGui::PopID();
    }
  dialog.build_up = d.definition.assembly;
  dialog.total_mm = d.definition.mm[0];
  // The rows carry the wall's length in mm, worked out from the ends of its axis in metres: ends
  // at (0, 0) and (3, 4) give 5000.
  for (const DraftRow& r : d.rows)
    if (r.item.kind == Kind::wall)
      dialog.rows.push_back({r.item.id,
                             0,
                             r.marked,
                             std::array{r.item.a, r.item.b},
                             0,
                             std::hypot(r.item.b.x - r.item.a.x, r.item.b.y - r.item.a.y) * 1000});
  dialog.specs = model.walls;
  dialog.focused = d.focus;
  if (bibliothek::library_panel(dialog) && chooser)
    dateiwahl::ask_for_file(
        *chooser,
        library_chooser_tag,
        "Bibliothek öffnen",
        {app::ChooserFilter{bibliothek::library_filter_name, {bibliothek::library_filter_ending}}});
  d.library_error = dialog.library_error;
  d.definition.assembly = dialog.build_up;
  // When the build-up is taken away, the last sum of the layers stays in the draft, and the
  // thickness field that then appears starts from it.
  if (d.definition.assembly) d.definition.mm[0] = detail::assembly_thickness(*d.definition.assembly);
}

// A cell has three states: an unmarked row shows the component's own size, a marked row either its
// local exception or the type's value. Bit i of `r.local` belongs to column i, so 5 (binary 101)
// holds columns 0 and 2 locally while column 1 follows the type.
void value_cell(TypeDraft& d, DraftRow& r, int i, ImVec2 at, float cell_width) {
  const Kind kind = d.definition.kind;
  const double own = gebaeude::item_size_mm(r.item)[i];
  const double type_value = d.definition.mm[i];
  const bool local = r.local & (1u << i);
  const bool own_build_up = kind == Kind::wall && i == 0 && d.definition.assembly;
  ImGui::PushID(i);
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 4));
  if (!r.marked) {
    sized_text(12, entwurf::list_number(own), grey);
  } else if (local) {
    // The box is only drawn for an exception and so starts checked; unchecking it is the one
    // change that counts. That clears this column's bit and no other: 5 becomes 4 for column 0.
    // The held number stays in `r.values`, but is no longer the one in force.
    bool on = true;
    // The exception's box is 18 points square; the cell's field takes the rest of its width.
    ImGui::PushStyleVar(
        ImGuiStyleVar_FramePadding,
        ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (local_box - ImGui::GetFontSize()) / 2)));
    const bool released = look::checkbox("##lokal", &on) && !on;
    ImGui::PopStyleVar();
    if (released) r.local &= std::uint8_t(~(1u << i));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Ausnahme lösen und Typwert verwenden");
    ImGui::SameLine(0, 2);
    if (own_build_up) {
      // The thickness of a wall's own build-up comes from its layers, edited in the detail.
      ImGui::TextUnformatted(entwurf::list_number(r.values[i]).c_str());
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("Lokaler Wandaufbau. Schichten im Detail bearbeiten.");
    } else {
      // The field gets what the box and the gaps leave: a cell 100 wide gives 100 - 9 - 18 - 2 =
      // 71.
      plattform::gui::decimal_drag_field("##eigen",
                                         r.values[i],
                                         i == 2 ? 0 : 1,
                                         1e6,
                                         1,
                                         entwurf::list_number(r.values[i]),
                                         cell_width - 9 - local_box - 2,
                                         22);
    }
  } else {
    ImGui::PushStyleColor(ImGuiCol_Text, accent);
    // The number itself is the label, so two columns with equal sizes would share an identity
    // without the index pushed above.
    if (look::selectable(entwurf::list_number(type_value).c_str(), false, 0, ImVec2(cell_width - 9, 0)))
      entwurf::hold_present_value(r, i);
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Bisheriges Maß als lokale Ausnahme setzen");
  }
  if (r.marked) {
    // The bit is read again because a click above may just have changed it, and the note below
    // should fit the new state in the same frame. A component of 115 that would become 175 shows
    // "vorher 115"; differences up to 0.00001 mm count as rounding and show only where the value
    // comes from.
    const double effective = (r.local & (1u << i)) ? r.values[i] : type_value;
    ImGui::SetCursorScreenPos(ImVec2(at.x + 2, at.y + 39));
    const bool now_local = r.local & (1u << i);
    if (now_local && own_build_up)
      sized_text(11, "Eigener Aufbau", accent);
    else if (std::abs(own - effective) > 1e-5)
      sized_text(11, "vorher " + entwurf::list_number(own), now_local ? accent : grey);
    else
      sized_text(11, now_local ? "lokal" : "Typ", now_local ? accent : grey);
  }
  ImGui::PopID();
}

// The "Zuordnung" group over the rows shown, each row standing for the candidate of its component. A reset
// also takes each row's own dimensions and its link's local exceptions anew from the model.
void assignment_buttons(TypeDraft& d, const projekt::Book& model, const std::vector<std::size_t>& shown) {
  // The candidates are copies in the order of `shown`, so candidate c and row shown[c] stay the
  // same component when the result is written back.
  std::vector<gebaeude::TypeCandidate> candidates;
  candidates.reserve(shown.size());
  for (std::size_t k : shown) {
    const DraftRow& r = d.rows[k];
    candidates.push_back({model.house ? std::optional<std::size_t>(r.storey) : std::nullopt,
                          r.values,
                          r.item.id,
                          r.marked,
                          r.local != 0,
                          r.item});
  }
  const auto choice = show_type_assignment_buttons(candidates, d.definition, model, d.number);
  if (choice == AssignmentChoice::none) return;
  for (std::size_t c = 0; c < shown.size(); ++c) {
    DraftRow& r = d.rows[shown[c]];
    // Each choice other than none takes over the marks; sizes and exceptions are touched only by a
    // reset. A component without a link comes out of the reset with no exceptions.
    r.marked = candidates[c].chosen;
    if (choice != AssignmentChoice::reset) continue;
    r.values = candidates[c].mm;
    const auto link = model.types.links.find(r.item.id);
    r.local = link != model.types.links.end() ? link->second.local : std::uint8_t{0};
  }
}

// The storey entries of the window over the list: "Alle Geschosse" and one per storey; a click on a storey
// is handed back as its entry index.
std::optional<std::size_t> storey_entries(const TypeDraft& d, const projekt::Book& model) {
  // With fewer than two storeys there is nothing to narrow, so the row is left out.
  if (!model.house || model.house->levels.size() < 2) return std::nullopt;
  const auto entries = entwurf::component_type_entries(model, d.definition.kind);
  std::optional<std::size_t> chosen;
  sized_text(13, "Geschoss", grey);
  ImGui::SameLine(0, 8);
  const auto label_size = [](const char* text) { return ImVec2(ImGui::CalcTextSize(text).x + 4, 0); };
  // The index past the end is not a valid entry: select_component_type_entry refuses it, and
  // show_type_panel answers the refusal by clearing the storey view. With five entries, 5
  // therefore stands for every storey.
  if (look::selectable("Alle Geschosse", !d.storey_view, 0, label_size("Alle Geschosse")))
    chosen = entries.size();  // past the entries: every storey
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // Type entries are skipped but still counted, because `k` must remain the index into the full
    // list that the caller looks up again.
    if (entries[k].type) continue;
    const std::string label = gebaeude::storey_label(model, entries[k].storey);
    ImGui::SameLine(0, 10);
    ImGui::PushID(int(k));
    if (look::selectable(label.c_str(), d.storey_view == entries[k].storey, 0, label_size(label.c_str())))
      chosen = k;
    ImGui::PopID();
  }
  return chosen;
}

// A click on a storey is only handed back here, so the list of this frame still shows the former
// selection. The two callbacks hold local variables by reference and must not be kept beyond the
// call.
void component_list(TypeDraft& d, const projekt::Book& model, std::optional<std::size_t>& entry) {
  entry = storey_entries(d, model);
  const std::vector<std::size_t> shown = entwurf::shown_rows(d);
  zeilen::show_type_assignment_list(
      static_cast<int>(d.definition.kind),
      d.rows.size(),
      shown.size(),
      d.number,
      [&] { assignment_buttons(d, model, shown); },
      [&](std::size_t k, const zeilen::AssignmentTable& t) {
        // The table asks for one row at a time, hence the range from k to k + 1, and supplies the
        // widths that line the cells up with its columns.
        show_type_rows(shown, k, k + 1, d, model, t.width, t.first, t.column);
      });
}

// A message in the summary takes the place of all three lines, so the counts and measures of a
// draft that cannot be applied are not shown.
void preview_lines(TypeDraft& d, const app::Document& s) {
  const entwurf::TypeSummary& summary = entwurf::type_preview_summary(d, s.items, s.model);
  const entwurf::SummaryLines lines = entwurf::summary_lines(summary, d.definition, s.model);
  if (summary.message) {
    sized_wrapped(13, *summary.message, warning);
    return;
  }
  sized_text(13, lines.counts, accent);
  sized_wrapped(12, lines.changes, grey);
  sized_text(13, lines.measures, grey);
}

// The build-up the draft would give the order's wall: its build-up before the order with the type's laid
// over it; none while the type carries no build-up.
std::optional<detail::Spec> draft_build_up(const TypeDraft& d) {
  if (!d.definition.assembly) return std::nullopt;
  // A copy, so that the order keeps the build-up from before it. `d.order` is not tested here;
  // both callers run only while an order is open.
  detail::Spec s = d.order->base;
  detail::apply_assembly_to_spec(*d.definition.assembly, s);
  return s;
}

// The open order over the form: where it came from, the wall's build-up before and after, what was asked.
void order_header(const TypeDraft& d) {
  const detail::DetailDraft& order = *d.order;
  sized_text(13, entwurf::order_title(d), accent);
  // If the type has no build-up, the same text stands on both sides of the arrow.
  const std::optional<detail::Spec> after = draft_build_up(d);
  sized_text(13,
             detail::describe_spec(order.base) + " → " + detail::describe_spec(after ? *after : order.base),
             grey);
  if (!order.request.empty()) sized_wrapped(12, order.request, look::vec4(look::text_navy));
}

// "Auftrag und Änderungen" of an open wall-build-up order. The proposal is the build-up as it arrived from
// the model (else as the detail editor left it); the corrections are against the draft's build-up.
void order_changes_section(const TypeDraft& d) {
  if (!look::collapsing_header("Auftrag und Änderungen")) return;
  const detail::DetailDraft& order = *d.order;
  const detail::Spec& proposed = order.suggested ? *order.suggested : order.current;
  const std::optional<detail::Spec> corrected = draft_build_up(d);
  // A draft that still equals the proposal has no corrections, and the list of them stays empty.
  const bool corrections = corrected && *corrected != proposed;
  rahmen::type_proposal_changes(
      order.request,
      order.reason,
      detail_ui::describe_spec_changes(order.base, proposed),
      corrections,
      corrections ? detail_ui::describe_spec_changes(*corrected, proposed) : std::vector<std::string>{});
}

}  // namespace

// Replaces whatever draft is open, together with its unsaved edits. The arguments are taken by
// value, so a caller may pass fields of the very draft that is being replaced.
void open_type_panel(app::EditorState& s, Kind kind, std::optional<std::uint32_t> type,
                     std::optional<std::uint32_t> focus) {
  s.project_view.type_draft = std::make_shared<TypeDraft>(
      entwurf::begin_type_edit(s.document.items, s.document.model, kind, type, focus));
  TypeDraft& d = **s.project_view.type_draft;
  const auto entries = entwurf::component_type_entries(s.document.model, kind);
  const std::size_t opening = entwurf::opening_type_entry(entries, type, s.document.model);
  // If the opening entry is the stored type itself, the storey view stays as the new draft has it.
  // Otherwise the view is narrowed to the storey of that entry.
  if (type_exists(d, s.document.model) && entries[opening].type == d.number) return;
  d.storey_view = entries[opening].storey;
}

void show_type_form(TypeDraft& d, const projekt::Book& model, app::FileChooser* chooser) {
  const bool exists = type_exists(d, model);
  if (d.order) {
    order_header(d);
    order_changes_section(d);
    stuecke::spaced_separator(6);
  }
  sized_text(15, exists ? "Typ bearbeiten" : "Typ anlegen", look::vec4(look::text_navy));
  ImGui::Dummy(ImVec2(0, 3));
  // Only the sizes are locked while the type is to be dissolved. The check box below lies outside
  // the locked part, so that the choice can be taken back.
  ImGui::BeginDisabled(d.dissolve);
  show_type_dimensions(d, model, chooser);
  ImGui::EndDisabled();
  // An order changes its wall's type; it never dissolves it.
  if (exists && !d.order) {
    stuecke::spaced_separator(6);
    look::checkbox("Typ auflösen", &d.dissolve);
    if (d.dissolve)
      sized_wrapped(12, "Entfernt die Zuordnungen. Alle Bauteile behalten ihre aktuellen Maße.", warning);
  }
}

// The pointers lead into the model's own profile list and hold only while that list is unchanged,
// so they are fetched anew in each frame. Walls and drafts with a build-up get an empty list, and
// with it no template box.
std::vector<const serie::Profile*> type_templates(const TypeDraft& d, const projekt::Book& model) {
  std::vector<const serie::Profile*> out;
  const Kind kind = d.definition.kind;
  if ((kind != Kind::door && kind != Kind::window) || d.definition.assembly) return out;
  for (const serie::Profile& t : model.profiles)
    if (t.kind == kind) out.push_back(&t);
  return out;
}

// The order is that of the columns: width, height and then the sill, which fills the threshold
// column for a door. Marks and local exceptions of the rows stay as they are.
void take_type_template(TypeDraft& d, const serie::Profile& t) {
  d.definition.mm = {t.width, t.height, t.sill};
}

void show_type_dimensions(TypeDraft& d, const projekt::Book& model, app::FileChooser* chooser) {
  const Kind kind = d.definition.kind;
  sized_text(12, "Typname", grey);
  name_field(d.name, ImGui::GetContentRegionAvail().x - 12);
  if (const auto templates = type_templates(d, model); !templates.empty()) {
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 12);
    if (look::begin_combo("##typ-vorlage", "Maße aus Vorlage …")) {
      // The names are filled in the order of the templates, so the chosen index fits both lists.
      std::vector<std::string> names;
      for (const serie::Profile* t : templates) names.push_back(t->name);
      std::optional<std::size_t> chosen;
      stuecke::type_template_choices(names, chosen, d.name, type_exists(d, model));
      if (chosen) take_type_template(d, *templates[*chosen]);
      ImGui::EndCombo();
    }
  }
  ImGui::Dummy(ImVec2(0, 8));
  // Runs before the sizes are drawn because it can set or remove the build-up. The grid below then
  // shows or hides the thickness field in the same frame and has the new thickness at hand.
  if (kind == Kind::wall) {
    build_up_section(d, model, chooser);
    ImGui::Dummy(ImVec2(0, 6));
  }
  sized_text(13, "Typmaße in mm", accent);
  type_dimension_grid(kind, d.definition.mm, d.definition.assembly.has_value());
  ImGui::Dummy(ImVec2(0, 7));
  const char* hint =
      d.definition.assembly
          ? "Die Achse bleibt fest. Klicke in der Liste auf die Dicke, um den bisherigen Aufbau zu schützen."
      : kind == Kind::wall ? "Die Achse bleibt fest. Wandlänge und Anschlussdetails bleiben individuell."
                           : "Die Öffnungen wachsen um ihre Mitte. Anschlag und Bezugswand bleiben erhalten.";
  sized_wrapped(13, hint, grey);
  ImGui::Dummy(ImVec2(0, 8));
  sized_text(13, "Lokale Ausnahmen", accent);
  sized_wrapped(
      12,
      "Klicke in der Liste auf ein Maß, um es lokal festzulegen. Mit dem Häkchen löst du die Ausnahme "
      "und folgst wieder dem Typ.",
      grey);
  if (look::button("Alle markierten Maße an Typ binden")) entwurf::bind_marked_rows(d);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Entfernt die lokalen Ausnahmen der markierten Bauteile in dieser Vorschau.");
}

// `first` and `last` are positions in `shown`, whose values are row numbers of the draft. The end
// is cut to the list and a number past the rows is skipped: with `shown` = {4, 7} and the range 1
// to 5, only row 7 is drawn.
void show_type_rows(const std::vector<std::size_t>& shown, std::size_t first, std::size_t last, TypeDraft& d,
                    const projekt::Book& model, float width, float label, float cell) {
  last = std::min(last, shown.size());
  for (std::size_t n = first; n < last; ++n) {
    if (shown[n] >= d.rows.size()) continue;
    DraftRow& r = d.rows[shown[n]];
    // The identity comes from the row number and not from the position in the list, so a row keeps
    // it when the storey view changes.
    ImGui::PushID(int(shown[n]));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Drawn first so that it lies beneath the text. It is 50 high in a row of 52, which leaves a
    // gap of 2 to the next one.
    ImGui::GetWindowDrawList()->AddRectFilled(
        at, ImVec2(at.x + width, at.y + row_height - 2), r.marked ? marked_row : plain_row);
    ImGui::SetCursorScreenPos(ImVec2(at.x + 7, at.y + 3));
    look::checkbox(row_label(r, model).c_str(), &r.marked);
    ImGui::SetCursorScreenPos(ImVec2(at.x + 8, at.y + 26));
    const std::string link = row_link_text(d, r, model);
    sized_text(12, link, grey);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", link.c_str());
    // A double click on the type's name selects its elements in the plan.
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
      if (const auto own = model.types.links.find(r.item.id); own != model.types.links.end())
        d.select_request = own->second.source;
    // With a label width of 200 and cells of 90, column 1 starts at 200 + 3 + 90 = 293 from the
    // row's left edge.
    for (int i = 0; i < value_columns(r.item.kind); ++i)
      value_cell(d, r, i, ImVec2(at.x + label + 3 + float(i) * cell, at.y), cell);
    // The cells were placed by hand and left the cursor somewhere in the row. An empty item of the
    // full row size, set at the row's corner, lets the layout go on below it.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(width, row_height));
    ImGui::PopID();
  }
}

// The two kinds of entry differ in what they cost: a type entry builds a new draft and drops
// pending edits, while a storey entry only narrows the list of the present one. False means that
// there is no draft or no such entry.
bool select_component_type_entry(app::EditorState& s, std::size_t index) {
  if (!s.project_view.type_draft || !*s.project_view.type_draft) return false;
  TypeDraft& d = **s.project_view.type_draft;
  const auto entries = entwurf::component_type_entries(s.document.model, d.definition.kind);
  if (index >= entries.size()) return false;
  if (entries[index].type) {
    // The focus is copied out because the draft that `d` refers to is replaced by the next call.
    // That call may also set a storey view, which is cleared again so that a chosen type shows its
    // components on all storeys.
    const auto focus = d.focus;
    open_type_panel(s, d.definition.kind, entries[index].type, focus);
    (*s.project_view.type_draft)->storey_view.reset();
    return true;
  }
  d.storey_view = entries[index].storey;
  return true;
}

// Needs an open draft, which is read here without a test. The draft stays the same object to the
// end of the function: a storey click is applied here, while closing, saving, reloading and
// switching are only reported to the caller.
PanelAction show_type_panel(float width, app::EditorState& s, std::optional<KindSwitch>& request) {
  TypeDraft& d = **s.project_view.type_draft;
  const projekt::Book& model = s.document.model;
  const ImVec2 header = ImGui::GetCursorScreenPos();
  const float left = header.x;
  sized_text(21, "Bauteiltypen", look::vec4(look::text_navy));
  ImGui::SameLine();
  // An open order stays with its wall's type: no other kind or type to switch to.
  if (d.order) {
    sized_text(14, "Wandaufbau prüfen", accent);
  } else {
    kind_buttons(d, model, request);
    if (width >= 635) {
      // In the header line itself: one row higher it stood above the window's top and the rule below the
      // header crossed the title.
      ImGui::SameLine();
      ImGui::SetCursorScreenPos(ImVec2(left + 345, header.y));
    }
    type_row(d, model, width, request);
  }
  stuecke::spaced_separator(6);
  if (d.message) {
    // The row tells that it was closed by emptying the text. The message is then removed
    // altogether, since the layout below asks only whether there is one.
    zeilen::message_close_row(*d.message);
    if (d.message->empty()) d.message.reset();
  }
  // Below a width of 860 the form and the list do not stand side by side but take turns as two
  // tabs. The chosen tab is kept in the draft, so a new draft brings its own.
  const bool narrow = width < 860;
  std::optional<std::size_t> entry;
  if (narrow) {
    if (look::selectable("Typ & Maße", d.tab == 0, 0, ImVec2(120, 0))) d.tab = 0;
    ImGui::SameLine();
    if (look::selectable("Bauteile zuordnen", d.tab == 1, 0, ImVec2(150, 0))) d.tab = 1;
  }
  // Height for form and list after space is held back for the rest, but at least 125. In the wide
  // layout with a message, 600 available gives 600 - 155 - 32 = 413; without a message, 200
  // available would give 45 and so becomes 125.
  const float body = std::max(
      ImGui::GetContentRegionAvail().y - (narrow ? 203.0f : 155.0f) - (d.message ? 32.0f : 0), 125.0f);
  if (!narrow) {
    const float column = width >= 955 ? 312 : 275;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::BeginChild("##typform", ImVec2(column - 9, body));
    show_type_form(d, model, &s.session.file_chooser);
    ImGui::EndChild();
    ImGui::GetWindowDrawList()->AddLine(
        ImVec2(top.x + column, top.y), ImVec2(top.x + column, top.y + body), separator_colour, 1);
    ImGui::SameLine(0, 0);
    // The list is placed from the remembered corner, 10 to the right of the dividing line, so its
    // position does not depend on where the form's child window left the cursor.
    ImGui::SetCursorScreenPos(ImVec2(top.x + column + 10, top.y));
    ImGui::BeginChild("##typliste", ImVec2(0, body));
    ImGui::BeginDisabled(d.dissolve);
    component_list(d, model, entry);
    ImGui::EndDisabled();
    ImGui::EndChild();
  } else if (d.tab == 0) {
    ImGui::BeginChild("##typform", ImVec2(0, body));
    show_type_form(d, model, &s.session.file_chooser);
    ImGui::EndChild();
  } else {
    ImGui::BeginChild("##typliste", ImVec2(0, body));
    ImGui::BeginDisabled(d.dissolve);
    component_list(d, model, entry);
    ImGui::EndDisabled();
    ImGui::EndChild();
  }
  // A storey entry only narrows the list, so it is taken at once.
  if (entry && !select_component_type_entry(s, *entry)) d.storey_view.reset();
  stuecke::spaced_separator(6);
  // The preview asks for the summary before the action row reads `d.summary`, and after the form
  // and the list have made their edits for this frame.
  preview_lines(d, s.document);
  // The action row: ready once the preview is free of errors and changes the model.
  PanelAction action = PanelAction::none;
  const bool ready = d.summary && !d.summary->message && d.summary->changes_model;
  // An open detail order leads back to its detail and cannot be reloaded from the stored state.
  bool first = false, reload = false;
  stuecke::type_dialog_actions(d.order.has_value(), first, reload, [&] {
    // The type edit's one apply button; the panel saves its draft through the commit path.
    if (type_apply_button(ready, d.dissolve)) action = PanelAction::save;
    ImGui::SameLine();
    // The update rebuilds the type book under the draft: pending edits would be dropped with it.
    ImGui::BeginDisabled(d.summary && d.summary->changes_model);
    if (look::button("Bauteiltypen aktualisieren")) action = PanelAction::update_types;
    ImGui::EndDisabled();
  });
  // The later assignment wins: a reload goes before a close, and both go before an action from the
  // buttons.
  if (first) action = PanelAction::close;
  if (reload) action = PanelAction::reload;
  return action;
}

// A refusal at any step leaves its text in the draft's message and keeps the draft open with its
// edits, so the user can correct it and save again. An order goes through `save`, which closes the
// draft; any other draft is committed here and then opened afresh.
bool save_type_draft(app::EditorState& s, const WallTypeOrderSave& save) {
  if (!s.project_view.type_draft || !*s.project_view.type_draft) return false;
  TypeDraft& d = **s.project_view.type_draft;
  if (d.order && !detail::draft_still_valid(*d.order, s.document.items, s.document.model)) {
    d.message = "Der Auftrag oder der Bezug zur Ausgangswand hat sich geändert. Zum Detail zurückkehren.";
    return false;
  }
  // The edit is worked out as separate items and a separate model; the document takes them only at
  // the commit.
  auto applied = entwurf::apply_type_edit(d, s.document.items, s.document.model);
  if (!applied) {
    d.message = applied.error().text;
    return false;
  }
  if (d.order && save) {
    // A success closes the draft with the order: `d` is gone then.
    if (auto ok = save(s, std::move(*applied)); !ok) {
      d.message = ok.error().text;
      return false;
    }
    return true;
  }
  if (auto ok = app::commit_model_change(s, std::move(applied->items), std::move(applied->model), false);
      !ok) {
    d.message = ok.error().text;
    return false;
  }
  // The new draft is built from the model as just committed. A dissolved type has no number left
  // to open, so none is passed, and the focus is not carried over.
  const Kind kind = d.definition.kind;
  const std::optional<std::uint32_t> number = d.dissolve ? std::nullopt : std::optional(d.number);
  open_type_panel(s, kind, number, std::nullopt);
  return true;
}

// If the update fails, the draft stays untouched and only the notice appears. After a success an
// open draft is built again from the new book, without a number if its type is no longer stored
// there under the same kind.
void update_types_from_panel(app::EditorState& s) {
  // Within this function `warning` is a notice level and hides the text colour of the same name.
  constexpr std::uint8_t information = 0, warning = 1;
  if (auto ok = app::update_component_types(s); !ok)
    return app::show_status_notice(s, ok.error().text, warning);
  app::show_status_notice(s, "Bauteiltypen aktualisiert. Strg+Z nimmt alle Änderungen zurück.", information);
  if (!s.project_view.type_draft || !*s.project_view.type_draft) return;
  const TypeDraft& d = **s.project_view.type_draft;
  open_type_panel(s,
                  d.definition.kind,
                  type_exists(d, s.document.model) ? std::optional(d.number) : std::nullopt,
                  d.focus);
}

// The wall number is copied out before the reset, because the order goes away with the draft. With
// an order, the plan then focuses the wall it came from; without one the draft just closes.
void close_type_draft(app::EditorState& s, const app::WindowCalls& calls) {
  std::optional<std::uint32_t> wall;
  if (s.project_view.type_draft && *s.project_view.type_draft && (*s.project_view.type_draft)->order)
    wall = (*s.project_view.type_draft)->order->basis.wall;
  s.project_view.type_draft.reset();
  if (wall) auswahl::focus_plan_element(s, calls, *wall);
}

namespace {

// A click on the editor behind the window, on one of its fixed panels (their names start with "##"), is a
// close request as Escape is; a click into a window of its own in front, the file chooser among them, is
// none.
bool clicked_on_editor_behind() {
  // In the frame in which the window appears, the click that opened it may still be pending and
  // would close it at once. While a pop-up is open, a click beside the window belongs to that
  // pop-up.
  if (ImGui::IsWindowAppearing() || !rahmen::clicked_beside_window() ||
      ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
    return false;
  const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
  // No window under the mouse means that the click hit the bare background, which counts as the
  // editor too.
  if (!hovered) return true;
  // The root window is asked so that a click into a child area is judged by its panel's name.
  // "##plan" would close the window; "Bauteiltypen###bauteiltypen" would not, nor would a name
  // that starts with three signs.
  const std::string_view name = hovered->RootWindow->Name;
  return name.starts_with("##") && !name.starts_with("###");
}

}  // namespace

void show_type_window(app::EditorState& s, const app::WindowCalls& calls, const WallTypeOrderSave& save) {
  if (!s.project_view.type_draft || !*s.project_view.type_draft) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(
      ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // The size follows the display within fixed limits: 1920 x 1080 gives 1200 x 795, both at the
  // upper limit, and 800 x 600 gives 740 x 532.
  rahmen::fit_next_window(
      "Bauteiltypen###bauteiltypen",
      {std::clamp(display.x - 60, 405.0f, 1200.0f), std::clamp(display.y - 68, 360.0f, 795.0f)});
  bool open = true;
  std::optional<KindSwitch> request;
  PanelAction action = PanelAction::none;
  if (ImGui::Begin(
          "Bauteiltypen###bauteiltypen",
          &open,
          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar)) {
    rahmen::type_panel_full_width();
    action = show_type_panel(ImGui::GetContentRegionAvail().x, s, request);
    // Esc closes the window while it has the keys, unless a text field or a pop-up takes the key first.
    if (action == PanelAction::none && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        !ImGui::GetIO().WantTextInput && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
      action = PanelAction::close;
    if (action == PanelAction::none && clicked_on_editor_behind()) action = PanelAction::close;
  }
  // ImGui wants End for each Begin, even when Begin returned false and nothing was drawn.
  ImGui::End();
  // Each action below that may replace or close the draft returns at once, so `d` is not used
  // after its draft is gone. A switch request from the same frame is dropped when there is an
  // action.
  TypeDraft& d = **s.project_view.type_draft;
  switch (action) {
    case PanelAction::close:
      close_type_draft(s, calls);
      return;
    case PanelAction::reload:
      open_type_panel(s,
                      d.definition.kind,
                      type_exists(d, s.document.model) ? std::optional(d.number) : std::nullopt,
                      d.focus);
      return;
    case PanelAction::save:
      save_type_draft(s, save);
      return;
    case PanelAction::update_types:
      update_types_from_panel(s);
      return;
    case PanelAction::none:
      break;
  }
  if (request) {
    const auto entries = entwurf::component_type_entries(s.document.model, request->kind);
    // `found` is tested first because the number in a request without a stored type is only a
    // filler and must not match an entry.
    const auto stored = std::find_if(entries.begin(), entries.end(), [&](const entwurf::TypeWindowEntry& e) {
      return request->found && e.type == request->type;
    });
    // A stored type of the same kind goes through the entry selection, which keeps the focused
    // component. Another kind or a new type starts a draft without handing on the focus.
    if (request->kind == d.definition.kind && stored != entries.end())
      select_component_type_entry(s, std::size_t(stored - entries.begin()));
    else
      open_type_panel(s, request->kind, request->found ? std::optional(request->type) : std::nullopt);
  } else if (const auto type = std::exchange(d.select_request, std::nullopt)) {
    // The request was emptied as it was read, so one double click selects only once. The set
    // starts from the elements already selected in the plan.
    std::set<std::uint32_t> chosen = s.project_view.plan_interaction.selected;
    gebaeude::select_type_elements(chosen, s.document.items, s.document.model, *type);
    auswahl::select_plan_elements(s, calls, {chosen.begin(), chosen.end()});
  }
  if (!open) close_type_draft(s, calls);
}

}  // namespace ortval::typen::fenster

/*
 * Builds the form for one opening of a series: it picks the opening in focus, works out the target
 * from the series state, draws both as sketches and then shows the inputs that change that state.
 * Geometry and drawing are kept apart: series_preview computes plain boxes in screen points and
 * draw_sketch paints them. Opening and target are computed once at the start of the frame, so a
 * size typed below the preview shows in the sketch one frame later. Sizes in the state and the
 * templates are millimetres, while the openings are measured in metres.
 */
#include "ortval-plan/src/fenster/tafeln/serie/zielform/form.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::serie {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;

// Searches the storeys from index 0 upwards for the focused id, and the first storey that holds it
// decides. A hit on a storey that is not admitted ends the search with the snapshot instead of
// looking further up.
Item series_form_opening(const SeriesState& state, const projekt::Book& model, const Items& active) {
  const auto find = [&](const Items& list) -> const Item* {
    for (const Item& it : list)
      if (it.id == state.focus_id) return &it;
    return nullptr;
  };
  for (std::size_t s = 0; s < gebaeude::storey_count(model); ++s) {
    const Items* list = gebaeude::model_storey_items(model, active, s);
    // A storey without an item list is skipped like one that does not hold the id.
    const Item* it = list ? find(*list) : nullptr;
    if (!it) continue;
    // With all_storeys off and storey 2 active, an opening found on storey 1 yields the snapshot.
    // Without a house there is no active storey to compare with, so every storey counts.
    const bool admitted = state.all_storeys || !model.house || s == model.house->active;
    return admitted ? *it : state.reference;
  }
  // Reached when no storey holds the id, for example after the opening was deleted; the form then
  // goes on with the snapshot.
  return state.reference;
}

std::string series_form_heading(const Item& opening) {
  char id[16];
  // The width is a minimum: 7 becomes "07" and 123 stays "123". A 32-bit number has at most ten
  // digits, so 16 bytes hold it with its terminator.
  std::snprintf(id, sizeof id, "%02u", unsigned(opening.id));
  return std::string(opening.kind == Kind::window ? "F" : "T") + "-" + id + "   ·   Rohöffnung in mm";
}

float series_preview_height(float column_height) {
  // A column of 400 gives 132 points. The lower limit takes over below a column of 362, the upper
  // one above 458.
  return std::clamp(column_height - 268, 94.0f, 190.0f);
}

// Places the old opening at a quarter and the target at three quarters of the width. Both use one
// common scale, so a difference in size on screen is a real difference in size.
std::pair<PreviewSketch, PreviewSketch> series_preview(const Item& old_opening, const Item& target,
                                                       SeriesAnchor anchor, PreviewBox area) {
  const float w = area.right - area.left, h = area.bottom - area.top;
  const double ow = opening_width(old_opening), tw = opening_width(target);
  const double wide = std::max(ow, tw);
  // The highest point that has to fit above the floor. The target's bare sill counts too, so a
  // target with a negative height still has its lower edge inside the wall.
  const double head =
      std::max({old_opening.sill + old_opening.height, target.sill + target.height, target.sill});
  // Points per metre, the smaller of two limits: the wider opening takes at most 34 % of the
  // area's width, and the highest lintel stays 5 points below the wall's top. With an area of 400
  // by 190, a width of 1.0 m and a head of 2.1 m, the limits are 136 and about 66.2, so the height
  // decides.
  double H = std::min(0.34 * w / wide, (h - 51) / head);
  // The negative case is an area lower than 51 points, which would otherwise turn the openings
  // upside down.
  if (!std::isfinite(H) || H < 0) H = 0;  // openings without size: nothing to scale
  const float floor = area.bottom - 24;
  auto sketch = [&](const Item& it, float at, std::string title) {
    PreviewSketch s;
    s.centre = area.left + at * w;
    s.floor = floor;
    s.door = it.kind != Kind::window;
    s.wall = {s.centre - 0.21f * w, area.top + 22, s.centre + 0.21f * w, floor};
    const double n = opening_width(it) * H;
    // Half the width by which this opening falls short of the wider one. At 100 points per metre,
    // 0.8 m beside 1.0 m gives a shift of 10: for b the right end lies 50 points right of the
    // sketch's centre, just as for the wider opening, and for a the same holds on the left.
    double shift = (wide * H - n) / 2;
    if (anchor == SeriesAnchor::a)
      shift = -shift;
    else if (anchor == SeriesAnchor::center)
      shift = 0;
    const float x0 = float(s.centre + shift - n / 2), x1 = float(s.centre + shift + n / 2);
    // Screen y grows downwards, so a higher sill means a smaller y.
    const float bottom = float(floor - it.sill * H);
    // A negative height is drawn as zero, which keeps the box's top from falling below its bottom.
    s.opening = {x0, float(bottom - std::max(it.height, 0.0) * H), x1, bottom};
    s.title = std::move(title);
    s.lintel = "Sturz  " + format_mm(it.sill + it.height);
    return s;
  };
  return {sketch(old_opening, 0.25f, "Bestand"), sketch(target, 0.75f, "Ziel")};
}

// The result points into `templates` and owns nothing, so that vector must outlive it and must not
// be changed meanwhile.
std::vector<const OpeningTemplate*> series_form_templates(const std::vector<OpeningTemplate>& templates,
                                                          const SeriesState& state) {
  std::vector<const OpeningTemplate*> out;
  for (const OpeningTemplate& t : templates)
    if (t.kind == state.reference.kind) out.push_back(&t);
  return out;
}

namespace {

// Matched as the adoption matches a stored template: Unicode lower case, so "TÜR" finds "tür".
std::string folded(std::string_view text) {
  return grundlage::text::full_lower(grundlage::text::trim_white_space(text));
}

ImU32 colour(look::Rgb c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}
constexpr look::Rgb kSlate = look::muted, kWallOld = look::border_grey, kWallTarget = look::pale_teal;

// Takes x and y as the middle of the text. It measures with the same font and size it draws with,
// or the text would sit off centre; without a semi-bold font the current one serves for both.
void centred_text(ImDrawList* dl, float size, float x, float y, ImU32 c, const std::string& text) {
  ImFont* font = ImGui::GetFont();
  if (ImFont* semi = plattform::gui::fonts().semi) font = semi;
  const ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  dl->AddText(font, size, {x - s.x / 2, y - s.y / 2}, c, text.c_str());
}

// Paints in draw-list order: the wall, the white opening over it, then the lines on top. A door is
// marked by a diagonal from bottom left to top right, any other opening by an upright line through
// its middle.
void draw_sketch(ImDrawList* dl, const PreviewSketch& s, look::Rgb ink, look::Rgb wall) {
  const ImU32 c = colour(ink);
  dl->AddRectFilled({s.wall.left, s.wall.top}, {s.wall.right, s.wall.bottom}, colour(wall), 2);
  const ImVec2 lo(s.opening.left, s.opening.top), hi(s.opening.right, s.opening.bottom);
  dl->AddRectFilled(lo, hi, look::col32(look::white));
  dl->AddRect({lo.x + 0.75f, lo.y + 0.75f}, {hi.x - 0.75f, hi.y - 0.75f}, c, 0, 0, 1.5f);  // inside the edge
  dl->AddLine({s.wall.left, s.floor}, {s.wall.right, s.floor}, c, 1.0f);
  if (s.door)
    dl->AddLine({lo.x, hi.y}, {hi.x, lo.y}, c, 1.0f);
  else
    dl->AddLine({(lo.x + hi.x) / 2, lo.y}, {(lo.x + hi.x) / 2, hi.y}, c, 1.0f);
  // The title and the lintel text sit in the margins of 22 points above and 24 below that
  // series_preview leaves around the wall.
  centred_text(dl, 12, s.centre, s.wall.top - 11, c, s.title);
  centred_text(dl, 11, s.centre, s.floor + 13, c, s.lintel);
}

// Widths and heights from 1 mm, the sill from 0: an opening never shrinks to nothing in the form.
void size_column(const char* label, double& value, double lowest, bool computed, double shown) {
  // The group makes label and field one item, so that SameLine afterwards puts the next column
  // beside both.
  ImGui::BeginGroup();
  // The fields share the ID "##mm"; the label on the ID stack is what tells them apart.
  ImGui::PushID(label);
  stuecke::coloured_text(label, 12, kSlate);
  if (computed) {
    // The value comes in millimetres and goes back to metres for format_mm: 2100 becomes 2.1.
    stuecke::coloured_text(format_mm(shown / 1000), 14, look::teal);
  } else {
    // Up to three decimals, trailing zeros left out: a template or an opening of 885,5 mm shows as such.
    const float width = std::max(60.0f, ImGui::GetContentRegionAvail().x / 3 - 8);
    plattform::gui::decimal_drag_field("##mm",
                                       value,
                                       lowest,
                                       1e6,
                                       1.0,
                                       grundlage::text::decimal_comma(value, 3, grundlage::text::Zeros::trim),
                                       width,
                                       ImGui::GetFrameHeight(),
                                       false,
                                       3);
  }
  ImGui::PopID();
  ImGui::EndGroup();
}

}  // namespace

void series_target_fields(SeriesState& state, const Item& target) {
  size_column("Breite", state.width_mm, 1, false, 0);
  ImGui::SameLine();
  // While the lintel is held, height_mm is left as it was, so turning the hold off brings the
  // entered height back.
  size_column("Höhe", state.height_mm, 1, state.keep_head, target.height * 1000);
  ImGui::SameLine();
  size_column("Unterkante", state.sill_mm, 0, false, 0);
}

std::string series_save_label(const std::vector<const OpeningTemplate*>& templates, const std::string& name) {
  // An empty or blank name folds to an empty string and so matches only a template whose own name
  // folds to empty.
  const std::string wanted = folded(name);
  for (const OpeningTemplate* t : templates)
    if (folded(t->name) == wanted) return "Vorlage aktualisieren";
  return "Als Vorlage speichern";
}

void pick_series_template(SeriesState& state, const OpeningTemplate& t) {
  state.width_mm = t.width;
  state.height_mm = t.height;
  state.sill_mm = t.sill;
  state.keep_head = t.hold;
  state.anchor = t.anchor;
  state.template_name = t.name;
  // With saving off, the form shows the picked name as loaded text instead of opening the name
  // field.
  state.save_template = false;
}

void show_template_label_row(const std::vector<const OpeningTemplate*>& templates, SeriesState& state) {
  ImGui::AlignTextToFramePadding();
  stuecke::coloured_text("Vorlage", 13, kSlate);
  ImGui::SameLine();
  // The picker works on its own template type with float sizes. These copies are only for display:
  // the pick is traced back to the project's template, whose sizes go into the state.
  std::vector<rahmen::OpeningTemplate> picks;
  for (const OpeningTemplate* t : templates)
    picks.push_back({t->name, float(t->width), float(t->height), float(t->sill), t->hold, false});
  rahmen::OpeningTemplateSettings pick;
  // Serves as the mark for "nothing picked": as long as the flag is still set after the call, the
  // row leaves the state alone.
  pick.save_as_template = true;
  rahmen::show_series_type_pick(!templates.empty(), picks, pick);
  if (pick.save_as_template) return;
  // Looks the pick up by its exact name, so of two templates with the same name the first one is
  // taken.
  for (const OpeningTemplate* t : templates)
    if (t->name == pick.current.name) return pick_series_template(state, *t);
}

void show_series_target_form(SeriesState& state, const projekt::Book& model, const Items& active,
                             const std::vector<OpeningTemplate>& templates, float column_height) {
  const Item old_opening = series_form_opening(state, model, active);
  const Item target = apply_series_target(state, old_opening);
  stuecke::heading(series_form_heading(old_opening), 14);

  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // The empty item reserves the space in the layout, and its rectangle becomes the preview's area.
  // The sketches go straight to the draw list and would take up no space themselves.
  ImGui::Dummy(ImVec2(width, series_preview_height(column_height)));
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Intersects with the clip already in force, so a scrolled column does not let the sketches
  // spill out. It must be paired with the pop below.
  dl->PushClipRect(lo, hi, true);
  dl->AddRectFilled(lo, hi, look::col32(look::pale_grey_blue), 6);
  const auto [old_sketch, target_sketch] =
      series_preview(old_opening, target, state.anchor, {lo.x, lo.y, hi.x, hi.y});
  draw_sketch(dl, old_sketch, kSlate, kWallOld);
  draw_sketch(dl, target_sketch, look::teal, kWallTarget);
  dl->PopClipRect();

  series_target_fields(state, target);

  static constexpr knoepfe::ChoiceEntry anchors[] = {{std::uint8_t(SeriesAnchor::a), "A"},
                                                     {std::uint8_t(SeriesAnchor::center), "Achse"},
                                                     {std::uint8_t(SeriesAnchor::b), "B"}};
  // The row works on a copy of the raw number; the state is written only when the row reports a
  // change.
  auto anchor = std::uint8_t(state.anchor);
  if (knoepfe::choice_row(anchor, anchors, "Fixpunkt", knoepfe::fixed_point_hover))
    state.anchor = SeriesAnchor(anchor);
  look::checkbox("Sturz je Öffnung halten", &state.keep_head);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Die Höhe ergibt sich aus der bisherigen Oberkante und der neuen Unterkante.");

  ImGui::Dummy(ImVec2(0, 6));
  const std::vector<const OpeningTemplate*> own = series_form_templates(templates, state);
  // Runs before the save label is built, because a pick replaces the template name and the label
  // has to be worked out from the new one.
  show_template_label_row(own, state);
  // One ID whichever label the box carries, so a click survives the label flipping.
  const std::string save = series_save_label(own, state.template_name) + "###vorlagespeichern";
  look::checkbox(save.c_str(), &state.save_template);
  if (state.save_template)
    eingabezeilen::limited_text_field(
        "##vorlagenname", "Name im Projekt", state.template_name, 40, ImGui::GetContentRegionAvail().x);
  else if (!state.template_name.empty())
    stuecke::coloured_text("Geladen   ·   " + state.template_name, 12, kSlate);
}

}  // namespace ortval::serie

/*
 * Runs the building-body window: a draft of the project's volumes is edited here and reaches the
 * project only through adopt_building_bodies. BodyDialog holds the draft in `working`, its
 * starting point in `baseline`, and in `preview` and `preview_items` the plan it was taken from.
 * In each frame show_body_window draws and edits the draft and returns flags;
 * handle_body_window_flags acts on them afterwards, as that may replace or destroy the dialog.
 * Selected indices can outlive what they point at, so they are checked or clamped before use. A
 * landing-stair draft in `turn` is handled by handle_turn_window_requests and ends in the same
 * adoption.
 */
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/journal_identity.hpp"
#include "ortval-plan/src/fenster/bausatz/treppenwahl/options.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/section_panel.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/headroom.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/platte/outline.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::baukoerper {

namespace {

const ImU32 kInk = look::col32(look::dark_ink), kSlate = look::col32(look::muted),
            kTeal = look::col32(look::teal), kRed = look::col32(look::warning_red);

std::array<std::uint8_t, 3> kind_rgb(BodyKind kind) {
  switch (kind) {
    case BodyKind::slab:
      return look::channels(look::body_slab);
    case BodyKind::basement:
      return look::channels(look::body_basement);
    case BodyKind::roof:
      return look::channels(look::body_roof);
  }
  return look::channels(look::body_slab);
}

ImU32 kind_colour(BodyKind kind) {
  const auto c = kind_rgb(kind);
  return IM_COL32(c[0], c[1], c[2], 255);
}

std::string comma(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// A project without a house, or with a house without levels, counts as one storey.
std::size_t storey_count(const projekt::Book& model) {
  return model.house ? std::max<std::size_t>(model.house->levels.size(), 1) : 1;
}

std::optional<std::size_t> body_storey(const Body& body, const projekt::Book& model) {
  return identitaet::storey_index_for_token(body.level, model.identities, storey_count(model));
}

// Null when the index is out of range, as in an empty draft. The pointer must not be used after a
// body has been added or removed, since the vector may move its elements.
Body* selected(BodyDialog& d) {
  return d.selected_body < d.working.bodies.size() ? &d.working.bodies[d.selected_body] : nullptr;
}

// Returns to mode 0, "Ecken", in which nothing is sketched. The message is cleared as well, so a
// caller with something to say has to set it after this call.
void end_sketch(BodyDialog& d) {
  d.sketch.clear();
  d.message.clear();
  d.confirm_remove = false;
  d.drawing = 0;
}

// Wrapped text in `colour`; at `size` points when one is given, else at the window's font size.
void coloured(ImU32 colour, std::string_view text, float size = 0) {
  // The window scale multiplies the font's own size: 12 with a 16 point font gives 0.75. It is set
  // back to 1 below, so callers must not rely on another scale surviving this call.
  if (size > 0) ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  if (size > 0) ImGui::SetWindowFontScale(1);
}

// One line of text at `size` points in the current colour.
void sized_line(float size, const std::string& text) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text.c_str());
  ImGui::SetWindowFontScale(1);
}

// A grey label and, right-aligned, a drag field in metres within its range.
void body_length_row(const char* label, double& value, double lo, double hi, float step = 0.01f,
                     int places = 3, std::string_view unit = " m") {
  ImGui::AlignTextToFramePadding();
  coloured(kSlate, label);
  ImGui::SameLine(ImGui::GetContentRegionMax().x - 120);
  ImGui::SetNextItemWidth(120);
  // The field's id is the same in every row, so the label tells the rows apart. Two rows in one
  // window therefore need different labels, or they would share one drag state.
  ImGui::PushID(label);
  plattform::gui::comma_drag_field("##wert", value, lo, hi, step, places, {}, unit);
  ImGui::PopID();
}

// Pitch and ridge direction share one row: two labels, each followed by a degree field of half the rest.
void pitch_and_ridge_row(Body& b) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float labels = ImGui::CalcTextSize("Neigung").x + ImGui::CalcTextSize("First").x;
  // Two labels and two fields leave three gaps. With 260 available, 80 for the labels and a
  // spacing of 8, each field gets (260 − 80 − 24) / 2 = 78; in a narrow column it stays at 40.
  const float field =
      std::max((ImGui::GetContentRegionAvail().x - labels - 3 * style.ItemSpacing.x) / 2, 40.0f);
  ImGui::AlignTextToFramePadding();
  coloured(kSlate, "Neigung");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(field);
  plattform::gui::comma_drag_field("##neigung", b.pitch, 1, 80, 0.5, 1, {}, "°");
  ImGui::SameLine();
  coloured(kSlate, "First");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(field);
  plattform::gui::comma_drag_field("##first", b.angle, 0, 180, 0.5, 1, {}, "°");
}

void point_fields(const char* id, Pt& p) {
  const double lo = -100000, hi = 100000;
  // Both corners of a cut-out are shown at once with the same field names; `id` keeps their fields
  // separate.
  ImGui::PushID(id);
  ImGui::TextUnformatted("X");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(100);
  plattform::gui::comma_drag_field("##x", p.x, lo, hi, 0.01, 3, {}, " m");
  ImGui::SameLine();
  ImGui::TextUnformatted("Y");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(100);
  plattform::gui::comma_drag_field("##y", p.y, lo, hi, 0.01, 3, {}, " m");
  ImGui::PopID();
}

std::string two_digits(std::size_t n) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02zu", n);
  return buffer;
}

}  // namespace

BodyDialog new_building_body_state(const gebaeude::Items& items, const app::Document& s) {
  BodyDialog d;
  // The copies of model and items are the state the draft belongs to. adopt_building_bodies
  // compares them with the document to notice a plan changed in the meantime.
  d.preview = gebaeude::clone_model(s.model);
  d.preview_items = items;
  d.working = d.baseline = s.model.volumes;
  // The first roof is selected if there is one, otherwise body 0. In an empty draft the 0 points
  // at nothing, which selected() answers with null.
  std::size_t first = 0;
  for (std::size_t i = 0; i < d.working.bodies.size(); ++i)
    if (d.working.bodies[i].kind == BodyKind::roof) {
      first = i;
      break;
    }
  select_body(d, first);
  return d;
}

// Any sketch, armed removal and message of the previous body are dropped, and the plan is fitted
// again. The index is not checked here; the section line is kept, as it runs through all bodies.
void select_body(BodyDialog& d, std::size_t index) {
  end_sketch(d);
  d.selected_body = index;
  d.selected_corner = 0;
  d.selected_cut.reset();
  d.plan_view = {};
  d.zoom = 1.0f;
}

bool building_body_draft_pending(const BodyDialog& d) {
  // A landing-stair draft counts while its variant order runs, once it differs from how it opened, or
  // while the stored stair's removal is asked.
  if (d.turn && (d.turn->job || d.turn->remove || d.turn->edited != d.turn->opened)) return true;
  // Points already set count as pending although `working` is still unchanged. A sketch mode
  // without points does not.
  return d.working != d.baseline || !d.sketch.empty();
}

// Returns the refusal, or none on success. Until the commit has succeeded neither the draft nor
// the view's flags are touched, so the user can correct the draft and try again.
std::optional<std::string> adopt_building_bodies(BodyDialog& d, app::EditorState& s) {
  if (!d.preview) return "Vorschau fehlt.";
  // The comparison is by content, not by a change counter: a plan that was changed and then
  // brought back to the same content is accepted.
  if (!gebaeude::models_equal(*d.preview, s.document.model) ||
      !gebaeude::same_items(d.preview_items, s.document.items))
    return "Der Plan wurde geändert. Bitte die Vorschau neu öffnen.";
  if (d.drawing != 0) return "Das Zeichenwerkzeug zuerst abschließen oder abbrechen.";
  // The draft is checked by itself first, then against the project it is to join. Of the resolved
  // bodies only success or failure matters here.
  if (auto checked = check_volumes(d.working); !checked) return checked.error().text;
  if (auto resolved = resolve_building_bodies(d.working, s.document.model); !resolved)
    return resolved.error().text;
  projekt::Book model = gebaeude::clone_model(s.document.model);
  model.volumes = d.working;
  if (auto done = app::commit_model_change(s, s.document.items, std::move(model), false); !done)
    return done.error().text;
  // Plan picture and building scene show the new bodies, the plan shows the storey's outline and is
  // fitted again, and a new roof is switched visible in the building scene.
  s.view.plan_picture_cached = false;
  s.view.view3d.scene_built = false;
  s.view.show_storey_outline = true;
  s.view.fit_pending = true;
  // Any roof in the draft is enough, also one that was there before. Without a roof the flag keeps
  // its value.
  if (std::any_of(d.working.bodies.begin(), d.working.bodies.end(), [](const Body& b) {
        return b.kind == BodyKind::roof;
      }))
    s.view.view3d.show_roof = true;
  // The adopted state becomes the new starting point. Without the fresh copies the next adoption
  // from this window would take its own commit for a foreign change and refuse.
  d.baseline = d.working;
  d.preview = gebaeude::clone_model(s.document.model);
  d.preview_items = s.document.items;
  return std::nullopt;
}

std::optional<std::string> open_building_body_dialog(std::optional<BodyDialog>& d, app::EditorState& s,
                                                     bool example) {
  // Only unfinished work stops the opening; a draft without changes is replaced without a
  // question. The refusal is both shown in the status line and returned.
  if (d && building_body_draft_pending(*d)) {
    std::string refusal = "Den offenen Baukörperentwurf erst abschließen.";
    app::show_status_notice(s, refusal, 1);
    return refusal;
  }
  d = new_building_body_state(s.document.items, s.document);
  // The stair window reads the bodies just copied into `working`, so the draft has to be built
  // first.
  d->turn = open_turn_window(d->working, s.document.items, s.document.model, example);
  return std::nullopt;
}

// Gives the outline for a new body from the first source that applies: the active storey of the
// house, the slab outline built from the plan items, or a rectangle of 8 by 6. With a house the
// other two are not tried, so an active index out of range gives an empty outline.
std::vector<Pt> current_body_outline(const gebaeude::Items& items, const app::Document& s) {
  if (s.model.house) {
    const auto& h = *s.model.house;
    return h.active < h.levels.size() ? h.levels[h.active].plate.outline : std::vector<Pt>{};
  }
  if (auto built = platte::build_slab_outline(items)) return *built;
  return {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
}

// Returns the new number of bodies, which is also the new body's position counted from 1. Pointers
// to bodies taken before the call are no longer valid.
std::size_t append_building_body(BodyDialog& d, Body body) {
  d.working.bodies.push_back(std::move(body));
  select_body(d, d.working.bodies.size() - 1);
  return d.working.bodies.size();
}

void add_body(BodyDialog& d, BodyKind kind, const gebaeude::Items& items, const app::Document& s) {
  append_building_body(d, new_body(kind, current_body_outline(items, s), s.model));
}

void load_example_bodies(BodyDialog& d, const projekt::Book& model) {
  d.working = example_bodies(model);
  // Index 2 is the third body of the example. The section line is cleared so that
  // show_plan_preview works out a new default for these bodies.
  select_body(d, 2);
  d.section_line.reset();
  d.zoom = 1.0f;
}

// A roof is described by eaves and ridge, the other kinds by top and underside: a top at 0.20 with
// a depth of 0.25 puts the underside at −0.05.
std::string body_level_text(const Body& b, const projekt::Book& model) {
  const double at = gebaeude::body_top_elevation(b, model);
  if (b.kind == BodyKind::roof)
    return "Traufe " + bezug::format_level_m(at) + "   ·   First " +
           bezug::format_level_m(at + roof_ridge_rise(b));
  return "OK " + bezug::format_level_m(at) + "   ·   UK " + bezug::format_level_m(at - b.depth);
}

std::string body_reference_text(const Body& b, const projekt::Book& model) {
  const auto storey = body_storey(b, model);
  // Counted from storey 0, not from the ground storey, and without the storeys' own names.
  return "Bezug    ·    " +
         (storey ? gebaeude::default_storey_name(*storey, 0, gebaeude::german, false) : "Projekt-Null");
}

BodyAreaTexts body_area_texts(const Body& b) {
  BodyAreaTexts t;
  // The measures are taken only from a body that passes its check. Otherwise `error` is set and
  // the other texts stay empty, so a reader has to look at `error` first.
  if (auto checked = check_building_body(b); !checked) {
    t.error = checked.error().text;
    return t;
  }
  // On the pitched surface for a roof, in plan otherwise.
  const double gross = baukoerper::body_gross_area(b), cut = bezug::body_cut_area(b);
  const double net = baukoerper::body_net_area(b);
  t.areas = std::string(b.kind == BodyKind::roof ? "Dachfläche geneigt" : "Plattenfläche") + "   ·   " +
            comma(gross, 2) + " − " + comma(cut, 2) + " m²";
  // For a slab of 45 m² net and a depth of 0.2 this reads 45,00 m² and 9,000 m³.
  t.net = comma(net, 2) + " m² netto    ·    " + comma(net * b.depth, 3) + " m³";
  if (b.kind == BodyKind::basement)
    t.walls = "Kellerwände zusätzlich " + comma(baukoerper::basement_wall_volume(b), 3) + " m³";
  return t;
}

void previous_corner(BodyDialog& d) {
  Body* b = selected(d);
  if (!b || b->ring.empty()) return;
  // An index past the end is first brought down to the size, so it steps to the last corner. With
  // four corners 0 gives 3, 2 gives 1 and 9 gives 3.
  d.selected_corner =
      d.selected_corner == 0 ? b->ring.size() - 1 : std::min(d.selected_corner, b->ring.size()) - 1;
}

void next_corner(BodyDialog& d) {
  Body* b = selected(d);
  if (!b || b->ring.empty()) return;
  // Any index at or beyond the last corner wraps to 0: with four corners 2 gives 3, and 3 gives 0.
  d.selected_corner = d.selected_corner + 1 >= b->ring.size() ? 0 : d.selected_corner + 1;
}

void remove_selected_corner(BodyDialog& d) {
  Body* b = selected(d);
  // Three corners are the fewest that enclose an area, so a triangle keeps all of its corners.
  if (!b || b->ring.size() <= 3) return;
  const std::size_t i = std::min(d.selected_corner, b->ring.size() - 1);
  b->ring.erase(b->ring.begin() + static_cast<std::ptrdiff_t>(i));
  // The selection moves on to the corner that followed. Removing the last of five, index 4,
  // selects index 3, the new last one.
  d.selected_corner = std::min(i, b->ring.size() - 1);
}

void insert_corner_on_next_edge(BodyDialog& d) {
  Body* b = selected(d);
  if (!b || b->ring.empty() || b->ring.size() >= 128) return;
  const std::size_t i = std::min(d.selected_corner, b->ring.size() - 1);
  // The modulo lets the last corner use the closing edge back to corner 0. Both points are copied,
  // since the insertion may move the ring's elements. Between (8, 0) and (8, 6) the new corner is
  // (8, 3), and it becomes the selected one.
  const Pt a = b->ring[i], c = b->ring[(i + 1) % b->ring.size()];
  b->ring.insert(b->ring.begin() + static_cast<std::ptrdiff_t>(i + 1), Pt{(a.x + c.x) / 2, (a.y + c.y) / 2});
  d.selected_corner = i + 1;
}

void copy_selected_body(BodyDialog& d) {
  const Body* b = selected(d);
  if (!b) return;
  Body copy = *b;
  // The cut-outs get new ids along with the body. A stair names its opening by id, so a copy that
  // kept the id would count as owned by that stair and could not be edited.
  copy.id = new_body_id();
  for (Cut& c : copy.cuts) c.id = new_body_id();
  // 49 characters and the 6 of " Kopie" make 55, within the 56 that the name field keeps. The cut
  // is made between code points, so no umlaut is split.
  copy.label = std::string(grundlage::text::prefix_code_points(b->label, 49)) + " Kopie";
  append_building_body(d, std::move(copy));
}

void press_remove_body(BodyDialog& d) {
  if (!selected(d)) return;
  // The first press only arms the removal, the second carries it out. end_sketch disarms it, and
  // select_body calls that, so an armed press cannot hit a body selected later.
  if (!d.confirm_remove) {
    d.confirm_remove = true;
    return;
  }
  d.working.bodies.erase(d.working.bodies.begin() + static_cast<std::ptrdiff_t>(d.selected_body));
  end_sketch(d);
  // The body before the removed one is selected, or 0 when the first was removed. After the last
  // body is gone selected() returns null for it.
  d.selected_body = d.selected_body == 0 ? 0 : d.selected_body - 1;
  d.selected_corner = 0;
  d.selected_cut.reset();
}

bool cut_owned_by_stair(const Volumes& v, const Cut& cut) {
  return std::any_of(v.turns.begin(), v.turns.end(), [&](const Turn& t) { return t.cut == cut.id; });
}

std::optional<std::string> apply_body_sketch(BodyDialog& d) {
  Body* b = selected(d);
  if (!b) return "Bitte eine Platte wählen.";
  // The sketch is tried on a copy. A refusal leaves the body, the sketch and the mode as they are,
  // so the points can be corrected.
  Body copy = *b;
  // A refused cut-out leaves the chosen one chosen.
  std::optional<std::size_t> chosen_cut = d.selected_cut;
  switch (d.drawing) {
    case 0:
      return std::nullopt;
    case 1:
      // Only the outline is exchanged and the cut-outs stay, so the check below judges them
      // together with the new outline.
      copy.ring = d.sketch;
      break;
    case 2:
      if (d.sketch.size() != 2) return "Zwei gegenüberliegende Ecken setzen.";
      copy.cuts.push_back(cut_from_corners(d.sketch[0], d.sketch[1]));
      chosen_cut = copy.cuts.size() - 1;
      break;
    default: {
      // The grid's points are binary fractions: 0.1 to 0.15 measures 0.04999… and is still 5 cm.
      if (d.sketch.size() != 2 ||
          !(std::hypot(d.sketch[1].x - d.sketch[0].x, d.sketch[1].y - d.sketch[0].y) >= 0.05 - 1e-9))
        return "Die Schnittlinie ist zu kurz.";
      // The section line belongs to the dialog and not to a body, so this mode ends here without
      // the body check.
      d.section_line = std::pair{d.sketch[0], d.sketch[1]};
      end_sketch(d);
      return std::nullopt;
    }
  }
  if (auto checked = check_building_body(copy); !checked) return checked.error().text;
  *b = std::move(copy);
  // After a cut-out the new one is selected; after a new outline the earlier choice stands. The
  // corner index goes back to 0, as the old one may not exist in the new ring.
  d.selected_cut = chosen_cut;
  d.selected_corner = 0;
  end_sketch(d);
  return std::nullopt;
}

void paint_body_plan(ImDrawList* dl, const Body& b, float ox, float oy, float scale, bool highlight,
                     bool fill) {
  if (b.ring.size() < 3) return;
  const auto rgb = kind_rgb(b.kind);
  const ImU32 stroke = highlight ? kind_colour(b.kind) : look::col32(look::body_outline, 166);
  const float width = highlight ? 1.8f : 1.0f;
  // Plan metres become screen points without turning the y axis: with `ox` 100 and a scale of 40,
  // x = 2.5 lies at 200.
  auto at = [&](Pt p) { return ImVec2(ox + scale * float(p.x), oy + scale * float(p.y)); };
  // Only a body that passes its check is split into triangles and filled. While a corner is being
  // dragged into an invalid shape, the outline is still drawn.
  if (highlight && fill && check_building_body(b)) {
    // The toolkit blends straight alpha, so the kind's own channels go with alpha 36; they reach the screen
    // as the premultiplied channel × 0.14.
    const ImU32 shade = IM_COL32(rgb[0], rgb[1], rgb[2], 36);
    for (const PlanTriangle& t : body_plan_triangles(b))
      dl->AddTriangleFilled(at(t.a), at(t.b), at(t.c), shade);
  }
  auto closed = [&](const std::vector<Pt>& ring) {
    // The modulo joins the last corner to the first, which the ring does not repeat.
    for (std::size_t i = 0; i < ring.size(); ++i)
      dl->AddLine(at(ring[i]), at(ring[(i + 1) % ring.size()]), stroke, width);
  };
  closed(b.ring);
  if (b.kind == BodyKind::basement)
    if (auto inner = basement_inner_outline(b)) closed(*inner);
  if (b.kind == BodyKind::roof)
    for (const PlanSegment& s : roof_ridge_lines(b)) dl->AddLine(at(s.a), at(s.b), stroke, width);
  for (const Cut& c : b.cuts) {
    // A cut-out is stored by two opposite corners; the other two are put together from them, and
    // one diagonal marks the opening.
    closed({c.lo, {c.hi.x, c.lo.y}, c.hi, {c.lo.x, c.hi.y}});
    dl->AddLine(at(c.lo), at(c.hi), stroke, 0.8f);
  }
}

namespace {

const char* sketch_hint(std::uint8_t drawing) {
  switch (drawing) {
    case 1:
      return "Ecken anklicken. Zum Abschließen auf den Startpunkt oder auf Schließen klicken.";
    case 2:
      return "Zwei gegenüberliegende Ecken setzen. Der Ausschnitt gehört nur zum gewählten Körper.";
    case 3:
      return "Start- und Endpunkt der Schnittlinie setzen. Die Vorschau schneidet alle freien Körper.";
    default:
      return "Ecke anklicken, ziehen oder rechts genau bemaßen. Mausrad zoomt. Die Übernahme ist ein "
             "gemeinsamer "
             "Undo-Schritt.";
  }
}

}  // namespace

// select_body runs only on an actual pick. Called in every frame it would throw away the sketch
// and the zoom each time.
void show_body_selector(BodyDialog& d, const projekt::Book& model) {
  if (auto picked = treppenwahl::show_free_body_choice(d.working.bodies, d.selected_body, model))
    select_body(d, *picked);
}

void show_body_heading(BodyDialog& d, app::EditorState& s, const gebaeude::Items& items, bool& turn_flag,
                       bool& close_flag) {
  ImFont* heading = plattform::gui::fonts().brand;
  ImGui::PushStyleColor(ImGuiCol_Text, kInk);
  if (heading) ImGui::PushFont(heading);
  ImGui::SetWindowFontScale(21 / ImGui::GetFont()->FontSize);
  ImGui::TextUnformatted("Baukörper");
  ImGui::SetWindowFontScale(1);
  if (heading) ImGui::PopFont();
  ImGui::PopStyleColor();
  ImGui::SameLine();
  coloured(kSlate, std::to_string(d.working.bodies.size()) + " im Entwurf");
  ImGui::SameLine();
  // Taken once before the buttons, since those further on change the draft within this frame; the
  // disabled state and the tooltip then agree.
  const bool pending = building_body_draft_pending(d);
  ImGui::BeginDisabled(pending);
  if (look::button("L- / U-Treppe")) turn_flag = true;
  ImGui::EndDisabled();
  if (pending && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Zuerst offene Plattenänderungen abschließen.");
  for (BodyKind kind : {BodyKind::slab, BodyKind::basement, BodyKind::roof}) {
    ImGui::SameLine();
    const std::string label = "+ " + std::string(body_kind_name(kind));
    if (look::button(label.c_str())) add_body(d, kind, items, s.document);
  }
  if (d.working.bodies.empty()) {
    ImGui::SameLine();
    if (look::button("L-Dach als Beispiel")) load_example_bodies(d, s.document.model);
  }
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - 30, 0.0f));
  // The button writes into a local value, and `close_flag` is only ever raised, so a request set
  // earlier is kept.
  bool close = false;
  look::card_close_button(close);
  if (close) close_flag = true;
}

void show_body_sketch_tools(BodyDialog& d, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  static constexpr const char* modes[] = {"Ecken", "Neue Kontur", "Aussparung", "Schnitt"};
  // The position in `modes` is the value stored in `drawing`. Its order has to match the cases in
  // apply_body_sketch and sketch_hint.
  for (std::uint8_t m = 0; m < 4; ++m) {
    if (m) ImGui::SameLine();
    if (look::selectable(modes[m], d.drawing == m, 0, ImGui::CalcTextSize(modes[m]))) {
      // A change of mode starts with no points, since each mode reads them differently. Choosing
      // the current mode again clears them too.
      d.sketch.clear();
      d.message.clear();
      d.confirm_remove = false;
      d.drawing = m;
    }
  }
  if (d.drawing == 1) {
    ImGui::SameLine();
    // An outline needs at least three points before it can be closed. The other two modes have no
    // such button and are applied from the preview through its callback.
    ImGui::BeginDisabled(d.sketch.size() <= 2);
    if (look::button("Schließen##kontur"))
      if (auto refused = apply_body_sketch(d)) d.message = *refused;
    ImGui::EndDisabled();
  }
  if (d.drawing >= 1) {
    ImGui::SameLine();
    if (look::button("Abbrechen##skizze")) end_sketch(d);
  }
  ImGui::SameLine();
  if (look::button("Einpassen")) {
    d.plan_view = {};
    d.zoom = 1.0f;
  }
  ImGui::EndDisabled();
}

// The tool row, then the plan over two thirds of the height and the section A–A below it.
void show_plan_preview(BodyDialog& d, ImVec2 size, const projekt::Book& model) {
  show_body_sketch_tools(d, !d.working.bodies.empty());
  // A default is worked out only while no line exists, so one drawn by the user survives later
  // changes to the bodies.
  if (!d.section_line) d.section_line = default_section_line(d.working.bodies, d.preview_items);
  const float height = std::max(size.y - ImGui::GetFrameHeightWithSpacing(), 90.0f);
  // The origin is read before the preview draws and moves the cursor. The mapping below has to
  // start from the same point and width to match the picture.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  planbild::show_plan_preview(
      {d.working.bodies,
       d.selected_body,
       d.selected_corner,
       d.dragged_corner,
       d.selected_cut,
       d.section_line,
       d.plan_view,
       d.zoom,
       d.drawing,
       d.sketch,
       d.message},
      d.preview_items,
      {.paint_body =
           [](ImDrawList* p, const Body& b, float ox, float oy, float k, bool sel) {
             paint_body_plan(p, b, ox, oy, k, sel, sel);
           },
       .apply = [&d] { return apply_body_sketch(d); },
       .paint_section =
           [&](ImDrawList* p, const std::pair<Pt, Pt>& line, float x0, float y0, float x1, float y1) {
             paint_body_section_panel(p, d.working.bodies, model, line, x0, y0, x1, y1);
           }},
      height);
  // The mapping the plan was drawn with, for whoever reads screen points of this frame.
  const planbild::PreviewMapping m =
      planbild::preview_mapping(d.plan_view, d.zoom, at.x, at.y, width, std::max(1.0f, 0.67f * height));
  // The mapping is turned into the offset and scale form that paint_body_plan uses. With `cx` 300,
  // a centre at 4 and a scale of 50 the offset is 100, and x = 4 lands on 300 again.
  d.plan_ox = float(m.cx - m.centre.x * m.scale), d.plan_oy = float(m.cy - m.centre.y * m.scale);
  d.plan_scale = m.scale;
  ImGui::SetCursorScreenPos({at.x, at.y + height});
  // ImGui extends a window's content by items, not by a moved cursor; the empty item makes the
  // preview's height count.
  ImGui::Dummy({0, 0});
}

// The fields write straight into the draft in `working`, and each frame shows what is there. `b`
// stays valid only until a body is added or removed, so those two buttons come last.
void show_building_body_dialog(BodyDialog& d, app::Document& s) {
  const projekt::Book& model = s.model;
  Body* b = selected(d);
  if (!b) {
    sized_line(16, "Erster Baukörper");
    coloured(kSlate,
             "Oben Platte, Untergeschoss oder Dach anlegen. Die aktuelle Kontur dient als Ausgangspunkt.");
    return;
  }
  // 56 characters of at most 4 bytes each take 224 bytes, so a name kept by this field fits with
  // its terminator.
  std::array<char, 260> name{};
  std::copy_n(b->label.data(), std::min(b->label.size(), name.size() - 1), name.data());
  ImGui::SetNextItemWidth(-1);
  // The name field is 27 points high whatever the font: the padding makes up the rest.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      {ImGui::GetStyle().FramePadding.x, std::max((27 - ImGui::GetFontSize()) / 2, 0.0f)});
  // The limit counts code points, not bytes, so a name with umlauts may be as long as one without.
  if (look::input_text("##name", name.data(), name.size()))
    b->label = std::string(grundlage::text::prefix_code_points(name.data(), 56));
  ImGui::PopStyleVar();
  ImGui::PushStyleColor(ImGuiCol_Text, kind_colour(b->kind));
  sized_line(13, std::string(body_kind_name(b->kind)));
  ImGui::PopStyleColor();
  ImGui::SameLine();
  coloured(kSlate,
           std::to_string(b->ring.size()) + " Ecken  ·  " + std::to_string(b->cuts.size()) + " Öffnungen");
  if (b->kind != BodyKind::basement) {
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 8);
    if (look::begin_combo("##bauform_bezug", body_reference_text(*b, model).c_str())) {
      reference_choices(*b, model);
      ImGui::EndCombo();
    }
  }
  body_length_row(b->kind == BodyKind::roof ? "Traufe ab Bezug" : "Oberkante ab Bezug", b->z, -500, 2000);
  body_length_row("Dicke senkrecht", b->depth, 0.02, 3);
  if (b->kind == BodyKind::basement) {
    body_length_row("Lichte Höhe", b->clear, 0.3, 16);
    body_length_row("Außenwand", b->wall, 0.05, 1.5);
  }
  if (b->kind == BodyKind::roof) {
    pitch_and_ridge_row(*b);
    // The ridge position is stored as a fraction and edited in percent: 0.5 is shown as 50.
    double percent = b->ridge * 100;
    body_length_row("Firstlage ab Rand", percent, 5, 95, 0.01f, 2, " %");
    // Written back only after a real change. Multiplying by 100 and by 0.01 may alter the last
    // bits, and the draft would then differ from its baseline without any edit.
    if (std::abs(percent - b->ridge * 100) > 1e-8) b->ridge = percent * 0.01;
  }
  coloured(kSlate, body_level_text(*b, model), 12);
  ImGui::Dummy({0, 6});
  // An index left over from another state of the list counts as no selection, and the corner
  // fields are shown instead.
  const bool cut_shown = d.selected_cut && *d.selected_cut < b->cuts.size();
  if (!cut_shown && !b->ring.empty()) {
    d.selected_corner = std::min(d.selected_corner, b->ring.size() - 1);
    sized_line(13,
               "Ecke " + std::to_string(d.selected_corner + 1) + " von " + std::to_string(b->ring.size()));
    ImGui::SameLine();
    if (look::button("‹")) previous_corner(d);
    ImGui::SameLine();
    if (look::button("›")) next_corner(d);
    if (b->ring.size() > 3) {
      ImGui::SameLine();
      if (look::button("Entfernen##ecke")) remove_selected_corner(d);
    }
    // The buttons above may have changed the ring or the selection in this frame, so the index is
    // tested again before it is used.
    if (d.selected_corner < b->ring.size()) point_fields("ecke", b->ring[d.selected_corner]);
    if (look::button("Ecke auf Folgekante einfügen")) insert_corner_on_next_edge(d);
  } else if (cut_shown) {
    Cut& c = b->cuts[*d.selected_cut];
    sized_line(13, "Aussparung " + std::to_string(*d.selected_cut + 1));
    ImGui::SameLine();
    if (look::button("Zur Kontur")) d.selected_cut.reset();
    // An opening made by a stair follows that stair; edited here it would no longer agree with it,
    // so only a hint is shown.
    if (cut_owned_by_stair(d.working, c)) {
      coloured(kSlate, "Die Öffnung folgt der Podesttreppe. Änderungen sind unter L- / U-Treppe möglich.");
    } else {
      point_fields("lo", c.lo);
      point_fields("hi", c.hi);
      if (look::button("Aussparung entfernen")) {
        b->cuts.erase(b->cuts.begin() + static_cast<std::ptrdiff_t>(*d.selected_cut));
        d.selected_cut.reset();
      }
    }
  }
  if (!b->cuts.empty()) {
    coloured(kSlate, "Öffnungen");
    for (std::size_t i = 0; i < b->cuts.size(); ++i) {
      // Starts a new row after every six buttons: the seventh, index 6, gets no SameLine.
      if (i % 6) ImGui::SameLine();
      const std::string label = two_digits(i + 1);
      if (look::semi_choice_button(36, label, d.selected_cut == i).clicked) d.selected_cut = i;
    }
  }
  ImGui::Dummy({0, 6});
  // Worked out after the fields, so the figures already include this frame's edits. An error takes
  // the place of all three lines.
  const BodyAreaTexts areas = body_area_texts(*b);
  if (areas.error) {
    coloured(kRed, *areas.error, 12);
  } else {
    coloured(kSlate, areas.areas);
    coloured(kTeal, areas.net, 15);
    if (!areas.walls.empty()) coloured(kSlate, areas.walls);
  }
  // Copying adds to the vector `b` points into, so the function returns at once and does not touch
  // `b` again.
  if (look::button("Kopieren")) return copy_selected_body(d);
  ImGui::SameLine();
  if (look::button(d.confirm_remove ? "Wirklich entfernen?" : "Entfernen##koerper")) press_remove_body(d);
}

// Draws the entries of the reference list and returns whether a choice changed the body.
bool reference_choices(Body& b, const projekt::Book& model) {
  const auto entries = gebaeude::body_reference_pick_list(model);
  const auto current = body_storey(b, model);
  bool changed = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The index makes the id unique where two entries carry the same text; the part after ## is
    // not shown.
    const std::string id = entries[i].text + "##" + std::to_string(i);
    // The entry without a storey is marked only if the body names no level at all. A level that
    // resolves to no storey marks no entry.
    const bool marked = !entries[i].value ? !b.level || b.level->empty() : current == entries[i].value;
    if (!look::selectable(id.c_str(), marked)) continue;
    // The call stands before the ||, so it runs even when `changed` is already true.
    changed = gebaeude::choose_body_reference(b, model, entries[i].value) || changed;
  }
  return changed;
}

void show_adopt_buttons(BodyDialog& d, bool& adopt, bool& discard, bool& close) {
  // A sketch mode other than "Ecken" keeps the dialog busy: adopting waits until it ends.
  stuecke::body_apply_row(building_body_draft_pending(d), d.drawing != 0, adopt, discard, close);
}

BodyWindowFlags show_body_window(BodyDialog& d, app::EditorState& s) {
  BodyWindowFlags flags;
  show_body_heading(d, s, s.document.items, flags.turn_tool, flags.close);
  ImGui::Dummy({0, 6});
  show_body_selector(d, s.document.model);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // 90 is kept free for the message and the buttons below. The preview gives up 312 in width, the
  // 300 of the column and 12 for the gap; lower bounds keep both usable in a small window.
  const float height = std::max(avail.y - 90, 120.0f);
  ImGui::BeginChild("##baukoerper_vorschau", {std::max(avail.x - 312, 100.0f), height});
  show_plan_preview(d, ImGui::GetContentRegionAvail(), s.document.model);
  ImGui::EndChild();
  ImGui::SameLine();
  // The column keeps its width; the shared scroll area inside it takes the height and the content's width.
  ImGui::BeginChild("##baukoerper_spalte", {300, height}, false, ImGuiWindowFlags_NoScrollbar);
  rahmen::building_body_scroll(height, [&] { show_building_body_dialog(d, s.document); });
  ImGui::EndChild();
  ImGui::Dummy({0, 6});
  // A message takes the place of the hint until it is cleared, for instance by changing the sketch
  // mode.
  if (!d.message.empty())
    coloured(kRed, d.message);
  else
    coloured(kSlate, sketch_hint(d.drawing));
  show_adopt_buttons(d, flags.adopt, flags.discard, flags.close);
  return flags;
}

// Called after the window is drawn, because the dialog may be rebuilt or destroyed here. Returns
// whether it stays open; after false `d` is empty.
bool handle_body_window_flags(std::optional<BodyDialog>& d, app::EditorState& s,
                              const BodyWindowFlags& flags) {
  if (!d) return false;
  if (flags.turn_tool) {
    open_building_body_dialog(d, s, false);
    return true;
  }
  // Discarding comes before closing: with both flags set the fresh state has nothing pending, and
  // the window closes without a refusal.
  if (flags.discard) d = new_building_body_state(s.document.items, s.document);
  if (flags.close) {
    if (building_body_draft_pending(*d)) {
      d->message = body_close_refusal;
    } else {
      d.reset();
      return false;
    }
  }
  if (flags.adopt)
    if (auto refused = adopt_building_bodies(*d, s)) d->message = *refused;
  return true;
}

// Returns whether the stair window stays open. Discard wins over close and close over adopt, as
// each branch returns.
bool handle_turn_window_requests(std::optional<BodyDialog>& d, app::EditorState& s,
                                 const TurnWindowRequests& r, const Turn& before_frame) {
  if (!d || !d->turn) return false;
  TurnWindow& w = *d->turn;
  if (r.discard) {
    d.reset();
    return false;
  }
  if (r.close) {
    // The stair window decides whether it may close; if it declines, the dialog and its draft are
    // kept.
    if (request_turn_close(w)) {
      d.reset();
      return false;
    }
    return true;
  }
  if (r.adopt) {
    // The stair is applied to a result of its own, and `working` is left alone. A refusal becomes
    // the window's message, and the user can go on editing.
    auto trial = apply_multi_flight_stair(w, d->working);
    if (!trial) {
      w.message = trial.error().text;
      return true;
    }
    BodyDialog fresh = new_building_body_state(s.document.items, s.document);
    // The fresh state would carry a snapshot of the present document and so match it always. The
    // snapshot from the opening is put back, so that a plan changed since then is still noticed.
    fresh.preview = d->preview ? std::optional(gebaeude::clone_model(*d->preview)) : std::nullopt;
    fresh.preview_items = d->preview_items;
    fresh.working = std::move(*trial);
    // Only the temporary dialog is lost on a refusal; the stair draft in `w` remains. On success
    // the whole dialog closes, unlike an adoption from the body window.
    if (auto refused = adopt_building_bodies(fresh, s)) {
      w.message = *refused;
      return true;
    }
    d.reset();
    return false;
  }
  // An edit makes every earlier message stale, the close refusal too.
  if (w.edited != before_frame) w.message.clear();
  return true;
}

}  // namespace ortval::baukoerper

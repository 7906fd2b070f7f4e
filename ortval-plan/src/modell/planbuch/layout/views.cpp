/*
 * Draws one view of a plan book (floor plan, section, elevation or junction detail) as a list of
 * paths and texts in sheet millimetres. draw_sheet_view is the entry: it compares the view's
 * identity token with the model's, hands the source to the matching drawing function and then
 * applies the view's pen width. Sections and details start as canvas pictures, which
 * picture_to_sheet_shapes scales and translates, while elevations are built directly in sheet
 * units. Errors travel up as Result texts and end in a placeholder drawing, so the caller gets a
 * ViewDrawing either way.
 */
#include <algorithm>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/storey_swap.hpp"
#include "ortval-plan/src/modell/planblatt/plan.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/src/modell/plansprache/sprache.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"

namespace ortval::planbuch {
namespace {

using papier::DrawingList;
using papier::SheetPoint;

constexpr std::uint32_t ink = 0x172B3B, secondary_ink = 0x526775, accent = 0x00788C, warning = 0xB43D31;
constexpr std::uint32_t slab_fill = 0xE5E8E7, roof_fill = 0xB4C7CF, wall_fill = 0xF5F2EA,
                        window_fill = 0xDBECEF, door_fill = 0xDCC4A5;
// Lower bound for stroke widths converted from canvas pictures, applied before the view's pen
// factor. A stroke 1 unit wide at a factor of 0.04 would come out as 0.04 and is raised to 0.06.
constexpr float min_line = 0.06f;

void fill_rect(DrawingList& list, float x0, float y0, float x1, float y1, std::uint32_t colour) {
  blatt::push_filled_rectangle(list, x0, y0, x1, y1, colour);
}
void stroke_rect(DrawingList& list, float x0, float y0, float x1, float y1, std::uint32_t colour,
                 float width) {
  papier::push_rectangle(list, x0, y0, x1, y1, colour, width);
}

// A plan label that is a number with an optional unit ("2,50 m²", "3,5 m").
bool is_plan_number(std::string_view text) {
  text = grundlage::text::trim_white_space(text);
  // The first character has to be a digit, so "-1,20" and "Bad 2" are not numbers. Units are then
  // stripped repeatedly from the end: "2,50 m²" leaves "2,50 " and "12 mm" leaves "12 ", and both
  // pass the character test.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  while (text.ends_with("m²")) text.remove_suffix(std::string_view("m²").size());
  while (text.ends_with("m")) text.remove_suffix(1);
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '.';
  });
}

// The sheet shows only the fixed notice; the actual reason travels in failure.
ViewDrawing placeholder(std::string failure) {
  ViewDrawing out;
  papier::push_text(out.drawing, 0, 0, "Quelle prüfen", 3.0f, warning, true, -1);
  out.failure = std::move(failure);
  return out;
}

grundlage::Result<DrawingList> draw_detail(const DetailAt& at, const gebaeude::Items& working,
                                           const projekt::Book& model, const ausgabe::Meta& settings,
                                           std::size_t numbers) {
  // The active storey's items are in working, so a stored plan is consulted only for an element on
  // another storey. If that storey has no stored plan, the lookup stays with working.
  const gebaeude::Items* items = &working;
  std::size_t storey = 0;
  if (model.house) {
    storey = gebaeude::storey_of(*model.house, at.id);
    if (storey != model.house->active && storey < model.house->levels.size() &&
        model.house->levels[storey].plan)
      items = &model.house->levels[storey].plan->items;
  }
  auto basis = gebaeude::wall_figures(*items, at.id);
  if (!basis) return grundlage::fail("Das verknüpfte Bauteil fehlt.");
  if (model.house && !model.house->levels.empty())
    basis->ff = static_cast<float>(bezug::storey_elevation(*model.house, storey) * 1000.0);
  // Limits the kind to 0 to 4 before it is narrowed to std::uint8_t further down, where 256 would
  // become 0.
  if (at.kind > 4) return grundlage::fail("Unbekannter Anschluss.");
  if (!junction_applies(at.kind, *basis, model))
    return grundlage::fail("Anschluss passt nicht zu Bauteil oder Geschoss.");
  const detail::Spec spec = detail::lookup_detail_record(model, *basis);
  if (auto fit = detail::layout_detail_geometry(spec, *basis); !fit) return std::unexpected(fit.error());
  const double layers =
      double(spec.core) + double(spec.insulation) + double(spec.inside) + double(spec.outside);
  // The four layers must add up to the modelled thickness within 0.05: a sum of 360 fits 360.04
  // but not 360.1. The negated comparison also rejects a NaN sum.
  if (!(std::abs(layers - double(basis->thickness)) <= 0.05))
    return grundlage::fail("Detailstärke weicht vom Modell ab.");
  const detail_ui::DetailPicture picture =
      blatt::draw_detail(static_cast<std::uint8_t>(at.kind), spec, *basis);
  auto shapes = picture_to_sheet_shapes(picture, settings.scale, settings.lang, numbers);
  if (!shapes) return std::unexpected(shapes.error());
  return std::move(shapes->shapes);
}

// Appends to markers only after the picture has been converted, so a failed section leaves that
// list as it was.
grundlage::Result<SheetPicture> draw_section(std::uint64_t storey, const gebaeude::Items& working,
                                             const projekt::Book& model, const ausgabe::Meta& settings,
                                             std::size_t numbers, std::vector<ViewMarker>& markers) {
  const auto bad = [](double v) { return !std::isfinite(v) || std::abs(v) > 300005.0; };
  const auto& line = model.section;
  // Coordinates are tested before the length, so hypot sees only finite values. Lines shorter than
  // 0.05 count as missing.
  if (!line || bad(line->a.x) || bad(line->a.y) || bad(line->b.x) || bad(line->b.y) ||
      !(std::hypot(line->b.x - line->a.x, line->b.y - line->a.y) >= 0.05))
    return grundlage::fail("Schnittlinie fehlt.");
  if (storey >= gebaeude::storey_count(model)) return grundlage::fail("Bezugsebene fehlt.");
  // The section works on copies, cut through the view's storey as the reference storey.
  gebaeude::Items items = working;
  projekt::Book copy = gebaeude::clone_model(model);
  // Makes the view's storey the one held in items. Without a house there is nothing to swap and
  // the working items are cut as they stand.
  if (copy.house) gebaeude::swap_storey_items(*copy.house, items, static_cast<std::size_t>(storey));
  const kontrolle::SectionCut cut = kontrolle::compute_section_cut(items, line->a, line->b);
  schnittbild::SectionPicture section = schnittbild::draw_building_section(items, copy, cut, std::nullopt);
  const detail_ui::DetailPicture picture{std::move(section.items), {}, section.units_per_mm};
  auto shapes = picture_to_sheet_shapes(picture, settings.scale, settings.lang, numbers);
  if (!shapes) return shapes;
  for (const schnittbild::MarkerSpot& m : section.markers) {
    // Only kinds 0 to 4 correspond to a detail view; other spots get no marker. The factor puts
    // the marker into the same sheet coordinates as the shapes.
    const auto junction = static_cast<std::uint64_t>(m.kind);
    if (junction <= 4)
      markers.push_back(
          ViewMarker{m.x * shapes->factor, m.y * shapes->factor, Source::detail_of(m.id, junction)});
  }
  return shapes;
}

}  // namespace

grundlage::Result<SheetPicture> picture_to_sheet_shapes(const detail_ui::DetailPicture& picture,
                                                        std::uint32_t scale, std::size_t terms,
                                                        std::size_t numbers) {
  if (!(picture.scale > 0) || !std::isfinite(picture.scale))
    return grundlage::fail("Die verknüpfte Ansicht ist leer.");
  // Sheet millimetres per canvas unit. With 0.5 units per millimetre at 1:50, f is 1 / 25 = 0.04,
  // so a 1000 mm part spans 500 units and becomes 20 mm on the sheet.
  const float f = 1.0f / (picture.scale * static_cast<float>(scale));
  SheetPicture out{{}, f};
  const auto scaled = [f](detail_ui::CanvasPt p) { return SheetPoint{p.x * f, p.y * f}; };
  for (const detail_ui::PictureItem& item : picture.items) {
    if (const auto* l = std::get_if<detail_ui::Line>(&item)) {
      if (l->colour != detail_ui::no_colour && l->width > 0)
        papier::push_path(
            out.shapes, {scaled(l->a), scaled(l->b)}, l->colour, std::max(l->width * f, min_line));
    } else if (const auto* p = std::get_if<detail_ui::Polygon>(&item)) {
      // A single point gives neither an area nor an edge. Skipping it here also guarantees that
      // points.front() exists below.
      if (p->points.size() < 2) continue;
      std::vector<SheetPoint> points;
      for (const auto& q : p->points) points.push_back(scaled(q));
      // Fill and outline become two paths, fill first, so that the outline stays on top. Width 0
      // is used for the filled form.
      if (p->fill != detail_ui::no_colour) papier::push_path(out.shapes, points, p->fill, 0.0f);
      if (p->stroke != detail_ui::no_colour && p->width > 0) {
        // The outline is an open path until the first point is repeated at its end.
        points.push_back(points.front());
        papier::push_path(out.shapes, std::move(points), p->stroke, std::max(p->width * f, min_line));
      }
    } else if (const auto* c = std::get_if<detail_ui::Circle>(&item)) {
      if (c->fill != detail_ui::no_colour)
        papier::push_circle(out.shapes, scaled(c->centre), c->radius * f, c->fill, 0.0f);
      if (c->stroke != detail_ui::no_colour && c->width > 0)
        papier::push_circle(
            out.shapes, scaled(c->centre), c->radius * f, c->stroke, std::max(c->width * f, min_line));
    } else {
      const auto& t = std::get<detail_ui::Text>(item);
      if (t.colour == detail_ui::no_colour) continue;
      std::string text = plansprache::localize_sheet_text(t.text, terms, numbers);
      // Shrinks a translation that is longer than its source, down to 78 percent at most. "AUSSEN"
      // to "EXTÉRIEUR" gives 7 / 10 = 0.7 and is held at 0.78, while a shorter translation keeps
      // its size. Code points are counted because umlauts take several bytes, and the added 1
      // keeps the divisor above zero for empty text.
      const double before = double(grundlage::text::code_points(t.text)) + 1;
      const double after = double(grundlage::text::code_points(text)) + 1;
      const float size = t.size * f * static_cast<float>(std::min(1.0, std::max(0.78, before / after)));
      // Measured on the translated text at its final size, so the anchor still holds: align 0
      // starts at x, 1 centres on it and 2 ends there.
      const float w = papier::text_width_mm(text, size, t.semibold);
      out.shapes.push_back(papier::SheetText{
          std::move(text), t.x * f - float(t.align) * w / 2.0f, t.y * f, size, t.colour, 0.0f, t.semibold});
    }
  }
  return out;
}

bool junction_applies(std::uint64_t junction, const detail::Basis& basis, const projekt::Book& model) {
  // Asks the model anew on each call, so a stored detail view is refused once its element no
  // longer supports that junction.
  const auto kinds = blatt::applicable_detail_kinds(basis, model);
  return std::find(kinds.begin(), kinds.end(), junction) != kinds.end();
}

// Projects the walls of each storey onto one axis and paints them from the first storey to the
// last. Sheet y grows downwards, so heights enter with a minus sign.
grundlage::Result<DrawingList> draw_elevation_view(std::uint8_t d, std::uint32_t scale,
                                                   const gebaeude::Items& working,
                                                   const projekt::Book& model) {
  // Sheet millimetres per model metre, for example 10 at 1:100.
  const float k = 1000.0f / static_cast<float>(scale);
  // Horizontal sheet axis for the viewing side. Opposite sides use the same coordinate with
  // reversed sign, which mirrors the façade.
  const auto u = [d](gebaeude::Pt p) {
    switch (d) {
      case 0:
        return p.x;
      case 1:
        return p.y;
      case 2:
        return -p.x;
      default:
        return -p.y;
    }
  };
  // The start of the first working wall becomes x = 0. The same offset serves all storeys, which
  // keeps them aligned above one another; without a wall it stays 0.
  double r = 0;
  for (const gebaeude::Item& it : working)
    if (it.kind == gebaeude::Kind::wall) {
      r = u(it.a);
      break;
    }
  const auto px = [&](gebaeude::Pt p) { return static_cast<float>(u(p) - r) * k; };
  const auto py = [k](double h) { return static_cast<float>(-h) * k; };

  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  // A model without a house is treated as a single storey at height 0, with neither slab nor roof.
  const std::size_t count = house ? house->levels.size() : 1;
  if (count == 0) return grundlage::fail("Keine projizierbare Fassade.");
  DrawingList out;
  for (std::size_t i = 0; i < count; ++i) {
    // A storey without a stored plan has no items (never the active storey's).
    const gebaeude::Items& items = *gebaeude::model_storey_items(model, working, i);
    const float z = house ? static_cast<float>(bezug::storey_elevation(*house, i)) : 0.0f;
    // Walls seen end-on project to almost no width and are left out, together with the openings
    // they host.
    std::vector<const gebaeude::Item*> walls;
    for (const gebaeude::Item& it : items)
      if (it.kind == gebaeude::Kind::wall && std::abs(px(it.a) - px(it.b)) > 0.01f) walls.push_back(&it);
    // Later walls cover earlier ones, so this order decides what stays visible. Each wall is
    // followed directly by its own openings, which lets a later wall hide them as well.
    blatt::elevation_paint_order(walls, d, [](const gebaeude::Item* w) {
      return blatt::PlanElement{w->a.x, w->a.y, w->b.x, w->b.y};
    });
    if (house) {
      const gebaeude::Floor& floor = house->levels[i];
      // Starting from an inverted infinite range lets the first outline point set both limits.
      float x0 = std::numeric_limits<float>::infinity(), x1 = -x0;
      for (const gebaeude::Pt& p : floor.plate.outline) {
        x0 = std::min(x0, px(p));
        x1 = std::max(x1, px(p));
      }
      // The storey elevation is the top of the finish, and the plate hangs below it. At 1:100 with
      // z = 3, slab 0.2 and finish 0.1, it runs from y = -30 to -27.
      const float top = -z * k, bottom = static_cast<float>(floor.plate.slab + floor.plate.finish - z) * k;
      fill_rect(out, x0, top, x1, bottom, slab_fill);
      stroke_rect(out, x0, top, x1, bottom, secondary_ink, 0.15f);
      // Only the last storey carries the roof, which sits on its clear height: z = 3 and clear =
      // 2.5 at 1:100 put the eaves at y = -55.
      if (i + 1 == count) {
        const float eaves = static_cast<float>(-(z + floor.clear)) * k;
        const float rise = static_cast<float>(house->roof.slab + house->roof.finish) * k;
        fill_rect(out, x0, eaves - rise, x1, eaves, roof_fill);
        stroke_rect(out, x0, eaves - rise, x1, eaves, ink, 0.24f);
      }
    }
    for (const gebaeude::Item* wall : walls) {
      const float wx0 = std::min(px(wall->a), px(wall->b)), wx1 = std::max(px(wall->a), px(wall->b));
      const float wy0 = py(z + wall->height), wy1 = py(z);
      fill_rect(out, wx0, wy0, wx1, wy1, wall_fill);
      stroke_rect(out, wx0, wy0, wx1, wy1, ink, 0.26f);
      for (const gebaeude::Item& o : items) {
        const bool window = o.kind == gebaeude::Kind::window;
        if ((!window && o.kind != gebaeude::Kind::door) || o.host != wall->id) continue;
        const float x0 = std::min(px(o.a), px(o.b)), x1 = std::max(px(o.a), px(o.b));
        const float y0 = py(z + o.sill + o.height), y1 = py(z + o.sill);
        fill_rect(out, x0, y0, x1, y1, window ? window_fill : door_fill);
        stroke_rect(out, x0, y0, x1, y1, ink, 0.23f);
        // The inner frame is inset by 0.065 m to scale, but by no more than a fifth of the shorter
        // side, so at least 60 percent of a small opening remains inside it.
        const float m = std::min(0.065f * k, 0.2f * std::min(x1 - x0, y1 - y0));
        stroke_rect(out, x0 + m, y0 + m, x1 - m, y1 - m, secondary_ink, 0.15f);
        if (window) {
          // Windows get a centre line and an accent along the sill; doors get a short stroke at
          // mid-height, 0.2 m long to scale.
          blatt::push_segment(out, (x0 + x1) / 2, y0, (x0 + x1) / 2, y1, 0.18f, secondary_ink);
          blatt::push_segment(out, x0, y1, x1, y1, 0.35f, accent);
        } else {
          blatt::push_segment(out, x0, (y0 + y1) / 2, x0 + 0.2f * k, (y0 + y1) / 2, 0.32f, secondary_ink);
        }
      }
    }
  }
  if (out.empty()) return grundlage::fail("Keine projizierbare Fassade.");
  // Bounds are taken before the base line is added. The line lies at the lowest drawn point and
  // overhangs by 4 mm on both sides.
  const papier::Bounds b = papier::drawing_bounds(out);
  blatt::push_segment(out, b.min_x - 4, b.max_y, b.max_x + 4, b.max_y, 0.35f, ink);
  return out;
}

ViewDrawing draw_sheet_view(const View& view, const gebaeude::Items& working, const projekt::Book& model,
                            const ausgabe::Meta& settings, std::size_t numbers) {
  const auto& ids = model.identities;
  std::string token;
  // Storeys and elements can be renumbered while a view keeps its old number, so the token must
  // still belong to the same object. An elevation refers to neither and looks up no token.
  switch (view.source.index()) {
    case Source::plan:
      token = identitaet::identity_token_u64(ids, "storey", std::get<Source::plan>(view.source));
      break;
    case Source::section:
      token = identitaet::identity_token_u64(ids, "storey", std::get<Source::section>(view.source));
      break;
    case Source::detail:
      token = identitaet::identity_token_u32(ids, "item", std::get<Source::detail>(view.source).id);
      break;
    default:
      break;
  }
  if (view.token != token) return placeholder("Die ursprüngliche Bauteilzuordnung fehlt.");

  // The failure is only a start value; each branch of the switch replaces it.
  grundlage::Result<DrawingList> drawn = grundlage::fail("");
  std::vector<ViewMarker> markers;
  switch (view.source.index()) {
    case Source::plan:
      drawn = planblatt::draw_plan_view(working, model, settings, std::get<Source::plan>(view.source));
      break;
    case Source::section: {
      auto section =
          draw_section(std::get<Source::section>(view.source), working, model, settings, numbers, markers);
      if (section)
        drawn = std::move(section->shapes);
      else
        drawn = std::unexpected(section.error());
      break;
    }
    case Source::elevation:
      // The elevation is the one source that takes its scale from the view; the others receive it
      // through settings.
      drawn = draw_elevation_view(std::get<Source::elevation>(view.source), view.scale, working, model);
      break;
    default:
      drawn = draw_detail(std::get<Source::detail>(view.source), working, model, settings, numbers);
      break;
  }
  // Markers collected so far are dropped together with the failed drawing.
  if (!drawn) return placeholder(drawn.error().text);

  ViewDrawing out;
  out.drawing = std::move(*drawn);
  out.markers = std::move(markers);
  const bool plan = view.source.index() == Source::plan;
  for (papier::SheetItem& item : out.drawing) {
    if (auto* p = std::get_if<papier::SheetPath>(&item)) {
      // A pen of 0.25 leaves widths unchanged and 0.5 doubles them. Filled paths have width 0 and
      // stay filled.
      p->width *= 4.0f * view.pen;
    } else if (auto* t = std::get_if<papier::SheetText>(&item); t && plan && is_plan_number(t->text)) {
      // Terms language 0 switches the glossary off, so only the decimal separator changes: "2,50
      // m²" becomes "2.50 m²" for numbers language 2. Other plan texts are left alone.
      t->text = plansprache::localize_sheet_text(t->text, 0, numbers);
    }
  }
  return out;
}

}  // namespace ortval::planbuch

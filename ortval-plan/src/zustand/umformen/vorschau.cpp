/*
 * Maps plan metres to field pixels and back, chooses the view, and turns clicks and handle drags
 * into form texts. A pointer position becomes a plan point, possibly snapped, and preview_click or
 * update_preview_drag writes it into the fields that read_transform_form later parses. A drag
 * keeps the form as it was at the press, so an angle is measured around the centre of that moment.
 * Pixel distances are divided by view_scale to get metres, which is why fitting and zooming keep
 * the scale above zero.
 */
#include "ortval-plan/src/zustand/umformen/vorschau.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ortval::umformen {
namespace {

constexpr double catch_radius = 14;  // px

double distance(Pt a, Pt b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Starts inside out, with infinite bounds, so the first finite point sets all four sides and an
// empty box shows as x0 > x1. The other initialisers read x0, so it has to stay the first member.
struct Box {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(Pt p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  void add_item(const Item& it) {
    add(it.a);
    add(it.b);
    if (it.kind == Kind::circle) {
      const double r = distance(it.a, it.b);
      add(Pt{it.a.x + r, it.a.y}), add(Pt{it.a.x - r, it.a.y}), add(Pt{it.a.x, it.a.y + r}),
          add(Pt{it.a.x, it.a.y - r});
    } else if (it.kind == Kind::door) {
      const double s = it.back_swing ? -1 : 1;
      // The end of the open leaf: the vector from hinge A to B turned by a quarter. For A (0, 0)
      // and B (1, 0) it is (0, 1), and (0, -1) with back_swing.
      add(Pt{it.a.x - s * (it.b.y - it.a.y), it.a.y + s * (it.b.x - it.a.x)});
    }
  }
};

double round_mm(double v) {
  return std::round(v * 1000) / 1000;
}

bool offers_midpoint(Kind k) {
  return k != Kind::circle && k != Kind::light && k != Kind::air;
}

}  // namespace

Pt to_screen(const PreviewView& v, const PreviewField& f, Pt plan) {
  const Pt c = f.centre();
  return {c.x + v.view_scale * (plan.x - v.view_centre.x), c.y + v.view_scale * (plan.y - v.view_centre.y)};
}

Pt to_plan(const PreviewView& v, const PreviewField& f, Pt screen) {
  const Pt c = f.centre();
  return {v.view_centre.x + (screen.x - c.x) / v.view_scale,
          v.view_centre.y + (screen.y - c.y) / v.view_scale};
}

// The set is ordered, so its first id is the smallest. The pointer leads into the snapshot and is
// valid only as long as that lives.
const Item* first_selected_item(const TransformSnapshot& snapshot) {
  if (snapshot.selected.empty()) return nullptr;
  auto it = snapshot.items.find(*snapshot.selected.begin());
  return it == snapshot.items.end() ? nullptr : &it->second;
}

grundlage::Result<Pt> read_form_point(const TransformForm& form, std::size_t n) {
  auto x = read_form_value(form.texts, n);
  if (!x) return std::unexpected(x.error());
  auto y = read_form_value(form.texts, n + 1);
  if (!y) return std::unexpected(y.error());
  return Pt{*x, *y};
}

void fit_preview_view(PreviewView& v, const PreviewField& f, const TransformSnapshot& snapshot,
                      const TransformResult* result, const TransformForm& form) {
  Box box;
  if (const Item* ref = first_selected_item(snapshot)) box.add(ref->a);
  for (const auto& [id, it] : snapshot.items) box.add_item(it);
  if (result)
    for (const auto& [id, it] : result->next) box.add_item(it);
  // Relies on the enum order: rotate, mirror and stretch stand before split and extend and are the
  // kinds that keep a point in fields 1 and 2. If a field the kind needs cannot be read, no point
  // is added.
  if (form.operation <= OperationKind::stretch && read_transform_form(form)) {
    if (auto p = read_form_point(form, 1)) box.add(*p);
    if (form.operation == OperationKind::stretch)
      if (auto p = read_form_point(form, 3)) box.add(*p);
  }
  // Nothing finite was added: the view centres on the origin, and the 0.1 m minimum below keeps
  // the divisions finite.
  if (!(box.x0 <= box.x1)) box = Box{}, box.add(Pt{0, 0});
  v.view_centre = {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
  const double sx = (f.width - 110) / std::max(box.x1 - box.x0, 0.1);
  const double sy = (f.height - 112) / std::max(box.y1 - box.y0, 0.1);
  // A field narrower than 110 px gives a negative scale, which the lower limit lifts to 1e-5.
  // Otherwise a field 510 px wide and a box 4 m wide give 400 / 4 = 100 px per metre.
  v.view_scale = std::clamp(std::min(sx, sy), 1e-5, 8000.0);
  v.view_fitted = true;
}

void zoom_preview_view(PreviewView& v, const PreviewField& f, Pt pointer, double wheel) {
  // Taken before the scale changes; the centre below is then solved from to_plan so that this
  // point lands on the pointer again.
  const Pt under = to_plan(v, f, pointer);
  v.view_scale = std::clamp(v.view_scale * std::exp(wheel / 230), 1e-5, 90000.0);
  const Pt c = f.centre();
  v.view_centre = {under.x - (pointer.x - c.x) / v.view_scale, under.y - (pointer.y - c.y) / v.view_scale};
  v.view_fitted = true;
}

void pan_preview_view(PreviewView& v, Pt delta) {
  v.view_centre.x -= delta.x / v.view_scale;
  v.view_centre.y -= delta.y / v.view_scale;
  v.view_fitted = true;
  v.view_drag.reset();
}

PointerPoint preview_pointer_point(const PreviewView& v, const PreviewField& f, const Items& items, Pt screen,
                                   bool snap) {
  const Pt p = to_plan(v, f, screen);
  if (!snap || items.empty()) return {p, {}};
  // The radius shrinks to each hit, so the nearest point wins, and on a tie the earlier one, since
  // a distance equal to r is refused.
  double r = 10 / v.view_scale;
  const Item* hit = nullptr;
  Pt best;
  const char* label = "";
  auto consider = [&](const Item& it, Pt c, const char* name) {
    if (std::abs(c.x - p.x) > r || std::abs(c.y - p.y) > r) return;
    const double d = distance(c, p);
    if (d >= r) return;
    r = d, hit = &it, best = c, label = name;
  };
  for (const Item& it : items) {
    consider(it, it.a, "A");
    consider(it, it.b, "B");
    if (offers_midpoint(it.kind)) consider(it, {(it.a.x + it.b.x) / 2, (it.a.y + it.b.y) / 2}, "Mitte");
  }
  if (!hit || hit->id == 0) return {p, {}};
  return {best, "#" + std::to_string(hit->id) + " · " + label};
}

Pt round_to_mm(Pt p) {
  return {round_mm(p.x), round_mm(p.y)};
}

// Projects p onto the line from A to B. With A (0, 0), B (4, 0) and p (4.5, 1) the distance t is
// 4.5: split writes 4.5, extending at B writes 0.5 and at A -4.5. A reference without length has
// no direction and leaves the form alone.
void length_along_reference(const Item& reference, TransformForm& form, Pt p) {
  const double length = distance(reference.a, reference.b);
  if (!(length > 1e-8)) return;
  const Pt u{(reference.b.x - reference.a.x) / length, (reference.b.y - reference.a.y) / length};
  const double t = (p.x - reference.a.x) * u.x + (p.y - reference.a.y) * u.y;
  double value = t;
  if (form.operation == OperationKind::extend) value = form.at_end_a ? -t : t - length;
  write_form_value(form.texts, 7, round_mm(value));
}

void preview_click(TransformForm& form, const Item& reference, Pt p) {
  switch (form.operation) {
    case OperationKind::rotate:
    case OperationKind::mirror:
      write_form_point(form.texts, 1, p.x, p.y);
      break;
    case OperationKind::stretch: {
      auto c1 = read_form_point(form, 1), c2 = read_form_point(form, 3);
      const double d1 = c1 ? distance(*c1, p) : 0, d2 = c2 ? distance(*c2, p) : 0;
      // Moves the nearer corner. An unreadable corner counts as distance 0 and is therefore filled
      // first; on a tie the second corner is taken.
      write_form_point(form.texts, d2 <= d1 ? 3 : 1, p.x, p.y);
      break;
    }
    case OperationKind::split:
    case OperationKind::extend:
      length_along_reference(reference, form, p);
      break;
  }
}

PreviewDrag start_preview_drag(const PreviewView& v, const PreviewField& f, const TransformForm& form,
                               Pt press, Pt start) {
  // Measured on the screen, so the catch is equally large at every zoom; an unreadable point is
  // never near.
  auto near = [&](const grundlage::Result<Pt>& q) {
    return q && distance(to_screen(v, f, *q), press) <= catch_radius;
  };
  PreviewHandle handle = PreviewHandle::along_item;
  switch (form.operation) {
    case OperationKind::rotate:
    case OperationKind::mirror:
      handle = near(read_form_point(form, 1)) ? PreviewHandle::point_one : PreviewHandle::angle;
      break;
    case OperationKind::stretch: {
      auto c1 = read_form_point(form, 1), c2 = read_form_point(form, 3);
      if (near(c1)) {
        handle = PreviewHandle::point_one;
      } else if (near(c2)) {
        handle = PreviewHandle::point_two;
      } else if (c1 && c2) {
        const Pt s1 = to_screen(v, f, *c1), s2 = to_screen(v, f, *c2);
        const bool inside = press.x >= std::min(s1.x, s2.x) && press.x <= std::max(s1.x, s2.x) &&
                            press.y >= std::min(s1.y, s2.y) && press.y <= std::max(s1.y, s2.y);
        handle = inside ? PreviewHandle::offset : PreviewHandle::new_frame;
      } else {
        handle = PreviewHandle::new_frame;
      }
      break;
    }
    case OperationKind::split:
    case OperationKind::extend:
      break;
  }
  return {start, handle, form};
}

void update_preview_drag(const PreviewDrag& drag, TransformForm& form, const Item& reference, Pt p) {
  switch (drag.handle) {
    case PreviewHandle::angle: {
      auto c = read_form_point(drag.form, 1);
      if (!c || distance(p, *c) <= 1e-8) return;
      double a = std::atan2(p.y - c->y, p.x - c->x);
      if (drag.form.operation == OperationKind::rotate) {
        constexpr double pi = std::numbers::pi;
        // Rotation counts from the direction of the press and is wrapped to the range from -180°
        // up to but not including 180°: from 170° to -170° the difference -340° becomes 20°. A
        // mirror axis takes the pointer's own direction instead.
        a -= std::atan2(drag.start.y - c->y, drag.start.x - c->x);
        a = std::fmod(a + pi, 2 * pi);
        if (a < 0) a += 2 * pi;
        a -= pi;
      }
      write_form_value(form.texts, 0, std::round(a * 180 / std::numbers::pi * 1000) / 1000);
      break;
    }
    case PreviewHandle::point_one:
      write_form_point(form.texts, 1, p.x, p.y);
      break;
    case PreviewHandle::point_two:
      write_form_point(form.texts, 3, p.x, p.y);
      break;
    case PreviewHandle::new_frame:
      write_form_point(form.texts, 1, drag.start.x, drag.start.y);
      write_form_point(form.texts, 3, p.x, p.y);
      break;
    case PreviewHandle::offset:
      write_form_point(form.texts, 5, p.x - drag.start.x, p.y - drag.start.y);
      break;
    case PreviewHandle::along_item:
      length_along_reference(reference, form, p);
      break;
  }
}

double preview_grid_step(double view_scale) {
  const double g = 56 / view_scale;
  const double p = std::pow(10.0, std::floor(std::log10(g)));
  if (g <= p) return p;
  if (g <= 2 * p) return 2 * p;
  if (g <= 5 * p) return 5 * p;
  return 10 * p;
}

std::string preview_grid_label(double step) {
  return step < 1 ? format_mm(step) : format_plain_number(step) + " m";
}

void keep_related_items(Items& items, const TransformResult& result, const std::set<std::uint32_t>& ids) {
  std::erase_if(items, [&](const Item& it) {
    return result.next.contains(it.id) || !(ids.contains(it.id) || ids.contains(it.host));
  });
}

std::vector<std::pair<double, double>> dash_pieces(double length, double q, double h) {
  std::vector<std::pair<double, double>> out;
  if (!(length >= 0.5)) return out;
  q = std::clamp(q, 0.0, length);
  // Dashes are laid only within h of q, so a very long line costs no more than its stretch near
  // the window. For length 1000, q 500 and h 100 the starts run from 400 to 600, which is 21
  // dashes.
  for (double s = std::max(q - h, 0.0); s < length && s <= q + h && out.size() < 850; s += 10)
    out.emplace_back(s, std::min(s + 6, length));
  return out;
}

void choose_pivot(TransformForm& form, const Item& item, int which) {
  const Pt p = which == 0   ? item.a
               : which == 2 ? item.b
                            : Pt{(item.a.x + item.b.x) / 2, (item.a.y + item.b.y) / 2};
  write_form_point(form.texts, 1, p.x, p.y);
}

std::vector<AngleChoice> angle_choices(OperationKind kind) {
  if (kind == OperationKind::rotate) return {{"−90°", -90}, {"45°", 45}, {"90°", 90}, {"180°", 180}};
  if (kind == OperationKind::mirror) return {{"Waagrecht", 0}, {"Senkrecht", 90}, {"45°", 45}, {"135°", 135}};
  return {};
}

void choose_split_fraction(TransformForm& form, const Item& item, double fraction) {
  write_form_value(form.texts, 7, fraction * distance(item.a, item.b));
}

std::vector<std::string> split_hint_lines(const TransformForm& form, const TransformSnapshot& snapshot,
                                          const Item& item) {
  auto d = read_form_value(form.texts, 7);
  const double length = distance(item.a, item.b);
  if (!d || !(*d > 0 && *d < length)) return {};
  const auto reserved = snapshot.reserved.find(item.id);
  const std::uint32_t new_id = reserved == snapshot.reserved.end() ? 0 : reserved->second;
  return {"Ab A bleibt #" + std::to_string(item.id) + " · " + format_mm(*d),
          "Zu B neu #" + std::to_string(new_id) + " · " + format_mm(length - *d)};
}

std::optional<std::string> extend_length_line(const TransformForm& form, const Item& item) {
  auto e = read_form_value(form.texts, 7);
  const double length = distance(item.a, item.b);
  if (!e || !(length + *e > 0)) return std::nullopt;
  return "Neue Länge " + format_mm(length + *e);
}

}  // namespace ortval::umformen

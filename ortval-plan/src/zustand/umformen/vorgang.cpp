/*
 * Turns the form's texts and choices into one operation value, turns such a value back into form
 * contents, and words it for the user. Defaults come from the first selected item; reading parses
 * only the fields that the chosen kind uses and stops at the first one that fails. The kinds share
 * fields: 0 is an angle, 1 and 2 a centre or first corner, 3 and 4 the second corner, 5 and 6 the
 * offset, 7 a distance. Writing an operation back has to use the same fields as reading, or it
 * would not survive the round trip.
 */
#include "ortval-plan/src/zustand/umformen/vorgang.hpp"

#include <algorithm>
#include <cmath>

namespace ortval::umformen {
namespace {

using geometriekern::Reflect;
using geometriekern::Rotate;
using geometriekern::Stretch;

constexpr double degrees_per_radian = 57.29577951308232;

}  // namespace

// Stretch is what remains once rotate and reflect are ruled out, and extend what remains after
// split, so a further alternative in either variant would be reported as one of these.
OperationKind operation_kind(const TransformOperation& op) {
  if (const auto* map = std::get_if<MapAct>(&op.act)) {
    if (std::holds_alternative<Rotate>(map->op)) return OperationKind::rotate;
    if (std::holds_alternative<Reflect>(map->op)) return OperationKind::mirror;
    return OperationKind::stretch;
  }
  return std::holds_alternative<SplitAct>(op.act) ? OperationKind::split : OperationKind::extend;
}

bool is_copy(const TransformOperation& op) {
  const auto* map = std::get_if<MapAct>(&op.act);
  return map && map->copy;
}

// Fills all eight fields whatever the kind, so that a later switch of the kind finds numbers in
// its fields. With nothing selected, or an id the snapshot lacks, both ends stay at the origin and
// the length is 0.
TransformForm default_transform_form(const TransformSnapshot& snapshot, bool carry, OperationKind operation) {
  TransformForm form;
  form.operation = operation;
  form.carry_connections = carry;
  Pt a{}, b{};
  if (!snapshot.selected.empty())
    if (auto it = snapshot.items.find(*snapshot.selected.begin()); it != snapshot.items.end()) {
      a = it->second.a;
      b = it->second.b;
    }
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // The margin is 9 % of the length, held between 0.1 and 0.6 m. For a wall from (0, 0) to (4, 0)
  // it is 0.36, and the stretch frame runs from (3.64, -0.36) to (4.36, 0.36), around end B only.
  const double margin = std::min(0.6, std::max(0.1, 0.09 * length));
  write_form_value(form.texts, 0, operation == OperationKind::rotate ? 30 : 90);
  if (operation == OperationKind::stretch)
    write_form_point(form.texts, 1, b.x - margin, b.y - margin);
  else
    write_form_point(form.texts, 1, a.x, a.y);
  write_form_point(form.texts, 3, b.x + margin, b.y + margin);
  write_form_point(form.texts, 5, 0.25, 0);
  write_form_value(form.texts, 7, operation == OperationKind::split ? length / 2 : 0.25);
  return form;
}

grundlage::Result<TransformOperation> read_transform_form(const TransformForm& form) {
  auto value = [&](std::size_t i) { return read_form_value(form.texts, i); };
  switch (form.operation) {
    case OperationKind::rotate:
    case OperationKind::mirror: {
      auto x = value(1);
      if (!x) return std::unexpected(x.error());
      auto y = value(2);
      if (!y) return std::unexpected(y.error());
      auto angle = value(0);
      if (!angle) return std::unexpected(angle.error());
      Change change = form.operation == OperationKind::rotate ? Change{Rotate{{*x, *y}, *angle}}
                                                              : Change{Reflect{{*x, *y}, *angle}};
      // A copy never carries connections, whatever the form says. The angle is passed on as
      // read_form_value returns it, while the way back multiplies by degrees_per_radian, so it has
      // to arrive here in radians.
      return TransformOperation{MapAct{change, form.as_copy}, form.carry_connections && !form.as_copy};
    }
    case OperationKind::stretch: {
      double v[6];
      for (std::size_t i = 0; i < 6; ++i) {
        auto r = value(i + 1);
        if (!r) return std::unexpected(r.error());
        v[i] = *r;
      }
      return TransformOperation{MapAct{Stretch{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}}, false},
                                form.carry_connections};
    }
    case OperationKind::split: {
      auto at = value(7);
      if (!at) return std::unexpected(at.error());
      return TransformOperation{SplitAct{*at}, false};
    }
    case OperationKind::extend: {
      auto delta = value(7);
      if (!delta) return std::unexpected(delta.error());
      return TransformOperation{ExtendAct{*delta, form.at_end_a}, form.carry_connections};
    }
  }
  return grundlage::fail("Bitte eine gültige Zahl eingeben.");
}

// Overwrites only the fields of the operation's own kind; the others, and carry_connections, keep
// what the form held.
void fill_form_from_operation(TransformForm& form, const TransformOperation& op) {
  form.operation = operation_kind(op);
  if (const auto* split = std::get_if<SplitAct>(&op.act)) {
    form.as_copy = false;
    write_form_value(form.texts, 7, split->at);
    return;
  }
  if (const auto* extend = std::get_if<ExtendAct>(&op.act)) {
    form.as_copy = false;
    form.at_end_a = extend->start;
    write_form_value(form.texts, 7, extend->delta);
    return;
  }
  const auto& map = std::get<MapAct>(op.act);
  form.as_copy = map.copy;
  if (const auto* s = std::get_if<Stretch>(&map.op)) {
    write_form_point(form.texts, 1, s->a.x, s->a.y);
    write_form_point(form.texts, 3, s->b.x, s->b.y);
    write_form_point(form.texts, 5, s->delta.x, s->delta.y);
  } else if (const auto* r = std::get_if<Rotate>(&map.op)) {
    write_form_point(form.texts, 1, r->center.x, r->center.y);
    write_form_value(form.texts, 0, r->angle * degrees_per_radian);
  } else {
    // Only a reflection is left here; std::get would throw for any other alternative.
    const auto& m = std::get<Reflect>(map.op);
    write_form_point(form.texts, 1, m.through.x, m.through.y);
    write_form_value(form.texts, 0, m.bearing * degrees_per_radian);
  }
}

FormTexts copy_form_texts(const TransformForm& form) {
  return form.texts;
}

std::string describe_transform(const TransformOperation& op) {
  if (const auto* split = std::get_if<SplitAct>(&op.act))
    return "Bei " + format_mm(split->at) + " ab A teilen";
  // The sign becomes the verb and the number is shown without it: a delta of -0.2 at the start
  // reads as shortening at A, and 0 reads as lengthening.
  if (const auto* e = std::get_if<ExtendAct>(&op.act))
    return std::string("An ") + (e->start ? "A" : "B") + " um " + format_mm(std::abs(e->delta)) + " " +
           (e->delta >= 0 ? "verlängern" : "kürzen");
  const auto& map = std::get<MapAct>(op.act);
  std::string text = map.copy ? "Kopie · " : "";
  if (const auto* r = std::get_if<Rotate>(&map.op))
    return text + "Um " + format_plain_number(r->angle * degrees_per_radian) + "° um " +
           format_point_m(r->center.x, r->center.y) + " m drehen";
  if (const auto* m = std::get_if<Reflect>(&map.op))
    return text + "An " + format_plain_number(m->bearing * degrees_per_radian) + "° durch " +
           format_point_m(m->through.x, m->through.y) + " m spiegeln";
  const auto& s = std::get<Stretch>(map.op);
  return text + "Im Rahmen " + format_point_m(s.a.x, s.a.y) + " bis " + format_point_m(s.b.x, s.b.y) +
         " m strecken · ΔX " + format_mm(s.delta.x) + " · ΔY " + format_mm(s.delta.y);
}

}  // namespace ortval::umformen

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::gebaeude {

double default_thick(Kind) {
  return 0.24;
}

double default_height(Kind kind) {
  switch (kind) {
    case Kind::window:
      return 1.5;
    case Kind::door:
      return 2.1;
    default:
      return 3.0;
  }
}

double default_sill(Kind kind) {
  return kind == Kind::window ? 0.9 : 0.0;
}

Item item_from_input(const InputItem& in) {
  Item out;
  out.a = in.a;
  out.b = in.b;
  out.thick = in.thick.value_or(default_thick(in.kind));
  out.height = in.height.value_or(default_height(in.kind));
  out.sill = in.sill.value_or(default_sill(in.kind));
  out.id = in.id;
  out.host = in.host;
  out.kind = in.kind;
  out.back_swing = in.back_swing;
  return out;
}

}  // namespace ortval::gebaeude

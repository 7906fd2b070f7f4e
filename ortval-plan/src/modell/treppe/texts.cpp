/*
 * Turns the values of a stair design into comma-decimal texts and the five strip figures, and maps
 * a dragged slab edge to a covered tread count. The number texts all go through
 * format_comma_decimal, and neither the house nor the design is changed.
 */
#include "ortval-plan/src/modell/treppe/texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::treppe {

std::string format_comma_decimal(double v, std::uint16_t decimals) {
  return grundlage::text::decimal_comma(v, int(decimals));
}

std::string format_stair_metres(double metres) {
  return format_comma_decimal(metres, 3) + " m";
}

std::string format_stair_millimetres(double metres) {
  return format_comma_decimal(metres * 1000, 1) + " mm";
}

std::uint64_t slab_edge_covered(double pointer_x, double x0, double gp, std::uint64_t rises) {
  const double k = std::round((pointer_x - x0) / gp);
  // With x0 100, gp 20 and 16 rises, a pointer at 150 gives k = round(2.5) = 3, below the cap of
  // 14.
  const std::uint64_t cap = rises >= 2 ? rises - 2 : 0;
  // The negated test also catches NaN; this and the cap below keep the cast to unsigned within
  // range.
  if (!(k > 0)) return 0;
  return k >= double(cap) ? cap : std::uint64_t(k);
}

bool free_height_short(double target, double free_height) {
  return target - free_height > 1e-8;
}

std::array<StripFigure, 5> stair_strip_figures(const gebaeude::House& house, const StairDesign& d) {
  using Tone = StripFigure::Tone;
  const stufen::Stair& st = d.current;
  const double area = d.remove ? 0.0 : bezug::stair_void_area(st);
  const gebaeude::Plate& upper = house.levels[st.lower + 1].plate;
  // The opening takes area times slab off the plate volume of the level above; with the remove
  // mark area is 0 and nothing comes off.
  const double concrete = platte::plate_volume(upper) - area * upper.slab;
  std::array<StripFigure, 5> out{{{"Steigung", "—", Tone::ink},
                                  {"Auftritt", "—", Tone::ink},
                                  {"Unter der Decke", "—", Tone::ink},
                                  {"Öffnung", format_comma_decimal(area, 3) + " m²", Tone::teal},
                                  {"Beton netto", format_comma_decimal(concrete, 3) + " m³", Tone::ink}}};
  if (!d.remove) {
    const double free_height = bezug::stair_free_height(st, house);
    out[0].value = format_stair_millimetres(bezug::stair_riser_height(st, house));
    out[1].value = format_stair_millimetres(bezug::stair_going(st));
    out[2].value = format_stair_metres(free_height);
    if (free_height_short(d.clear_target, free_height)) out[2].tone = Tone::alarm;
  }
  return out;
}

}  // namespace ortval::treppe

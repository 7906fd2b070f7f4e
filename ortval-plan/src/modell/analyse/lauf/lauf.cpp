/*
 * Turns a zone model without gaps and the entered numbers into the heat lost through the outside
 * surfaces, and joins that with the sun and flow results. Input groups 0, 1 and 2 are checked
 * first, so the first problem ends the estimate before any area is summed.
 */
#include "ortval-plan/src/modell/analyse/lauf/lauf.hpp"

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/sonne/sonne.hpp"
#include "ortval-plan/src/modell/analyse/stroemung/stroemung.hpp"

namespace ortval::analyse {

grundlage::Result<HeatResult> estimate_transmission(const EnvelopeModel& envelope, const Settings& settings) {
  if (!envelope.gaps.empty() || envelope.zones.empty())
    return grundlage::fail("Zuerst die offenen Stellen im Zonenmodell prüfen.");
  if (auto problem = check_input_group(settings, 0, true)) return grundlage::fail(*problem);
  const std::vector<double> hull = input_numbers(settings.groups[0]);
  // Guards the fixed indices 0 to 7 used below.
  if (hull.size() != 8) return grundlage::fail("Anzahl der Eingaben prüfen.");
  auto usage = two_input_numbers(settings, 1);
  if (!usage) return std::unexpected(usage.error());
  auto climate = two_input_numbers(settings, 2);
  if (!climate) return std::unexpected(climate.error());
  const auto [inside, hours] = *usage;
  const auto [outside, days] = *climate;
  // Negated so that equal temperatures and NaN are refused too.
  if (!(inside > outside)) return grundlage::fail("Für den Verlustfall muss es außen kühler sein.");

  HeatResult out;
  out.degree_hours = hours * (inside - outside) * days;
  for (const EnvelopeFace& f : envelope.faces) {
    // A face or deck with `to` set leads to another zone and loses nothing to the outside.
    if (f.to) continue;
    out.wall += f.opaque;
    for (const EnvelopeOpening& o : f.openings)
      (o.kind == gebaeude::Kind::window ? out.window : out.door) += o.area;
  }
  for (const EnvelopeDeck& d : envelope.horizontal) {
    if (d.to || d.junction) continue;
    (d.top ? out.roof : out.floor) += d.area;
  }
  const double lambda = hull[0], rest = hull[1];
  const double u_window = hull[4], u_door = hull[5], u_floor = hull[6], u_roof = hull[7];
  for (std::size_t v = 0; v < 2; ++v) {
    HeatVariant& variant = out.variants[v];
    variant.mm = hull[2 + v];
    // Millimetres become metres: 160 mm at lambda 0.04 with rest 0.17 gives 1 / (4 + 0.17), about
    // 0.24 W/m²K.
    variant.u_w_m2k = 1 / (variant.mm * 0.001 / lambda + rest);
    variant.h_w_k = out.wall * variant.u_w_m2k + out.window * u_window + out.door * u_door +
                    out.floor * u_floor + out.roof * u_roof;
    // Watt-hours to kWh: 100 W/K over 96000 degree-hours gives 9600.
    variant.energy_kwh = variant.h_w_k * out.degree_hours * 0.001;
  }
  return out;
}

AnalysisResults run_analyses(const EnvelopeModel& envelope, const Settings& settings,
                             const gebaeude::Items& working, const projekt::Book& model) {
  return {estimate_transmission(envelope, settings),
          analyse_sun(envelope, settings, model),
          analyse_flow(settings, working, model)};
}

}  // namespace ortval::analyse

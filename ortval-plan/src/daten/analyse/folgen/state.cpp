/*
 * Checks, fingerprints and seals wall calculation states, and tests sealed ones held in a Results
 * map. Sealing takes the digest of the canonical text and stores it beside the state; it does not
 * run the consistency check, so a caller that needs a consistent entry calls check_wall_state
 * first. Verification applies the rules again and recomputes the digest from the data. Changing
 * the JSON record of State or of a type nested in it changes the text, so sums stored earlier no
 * longer match.
 */
#include "ortval-plan/src/daten/analyse/folgen/state.hpp"

#include <cmath>
#include <string_view>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"

namespace ortval::analyse::folgen {
namespace {
namespace json = grundlage::json;
using gebaeude::Kind;

constexpr double area_tolerance = 1e-8;
constexpr std::size_t max_drawings = 3072;
constexpr std::size_t max_extra_prices = 16;

double distance(const gebaeude::Pt& a, const gebaeude::Pt& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The key of item `number`: "item/<number>" or a generated token; no key fits the number 0.
bool key_fits(std::string_view key, std::uint32_t number) {
  if (number == 0) return false;
  // A token is tested for its form alone, so it fits whichever non-zero number it is paired with.
  return key == "item/" + std::to_string(number) || identitaet::is_generated_token(key);
}

bool close(double value, double expected) {
  return std::abs(value - expected) <= area_tolerance;
}  // NaN fails

bool consistent(const State& s) {
  const gebaeude::Item& wall = s.shape.wall;
  if (s.method != 1 || !key_fits(s.wall, wall.id)) return false;
  double length = distance(wall.a, wall.b);
  // Written as !(x > 0) so that NaN is refused as well; x <= 0 would let it through.
  if (wall.kind != Kind::wall || !(wall.height > 0) || !(wall.thick > 0) || !(length > 0)) return false;
  // A wall with 2 openings may carry up to 18 prices.
  if (s.prices.size() > s.shape.holes.size() + max_extra_prices) return false;
  if (s.drawings.size() > max_drawings) return false;
  for (const planbuch::Drawing& d : s.drawings)
    if (d.layout.size() != 64) return false;
  for (const raeume::kosten::Position& p : s.prices)
    if (!raeume::kosten::check_position_record(p)) return false;
  // Two to five boundaries enclose one to four layers.
  if (s.shape.limits.size() < 2 || s.shape.limits.size() > 5) return false;
  double deductions = 0;
  for (const Opening& o : s.shape.holes) {
    const gebaeude::Item& item = o.item;
    if ((item.kind != Kind::door && item.kind != Kind::window) || item.host != wall.id) return false;
    if (!key_fits(o.key, item.id) || !(o.range[0] <= o.range[1])) return false;
    deductions += distance(item.a, item.b) * item.height;
  }
  for (const auto& end : s.at.adjoining)
    for (const auto& [number, key] : end)
      if (!key_fits(key, number)) return false;
  // net is held against the stored gross and deductions, not the recomputed ones. A wall 4 m long
  // and 2.5 m high with a 1 m × 2 m door has gross 10, deductions 2 and net 8.
  return close(s.gross, wall.height * length) && close(s.deductions, deductions) &&
         close(s.net, s.gross - s.deductions);
}

}  // namespace

std::string state_canonical_text(const State& state) {
  return json::write(json::to_value(state));
}

std::string wall_state_digest(const State& state) {
  return grundlage::hashing::sha256_hex(state_canonical_text(state));
}

grundlage::Result<void> check_wall_state(const State& state) {
  if (consistent(state)) return {};
  return grundlage::fail("Der Rechenstand für Wand #" + std::to_string(state.shape.wall.id) +
                         " ist widersprüchlich.");
}

std::shared_ptr<const Signed> seal_wall_state(State state) {
  // The sum has to be taken before the state is moved from.
  std::string sum = wall_state_digest(state);
  return std::make_shared<const Signed>(Signed{std::move(state), std::move(sum)});
}

void seal_wall_states(Results& results, std::vector<State> states) {
  for (State& s : states) {
    // Copied out before s is moved; if two states share a key, the later one stays.
    std::string key = s.wall;
    results.insert_or_assign(std::move(key), seal_wall_state(std::move(s)));
  }
}

grundlage::Result<void> verify_confirmed_wall_states(const Results& results) {
  for (const auto& [key, entry] : results) {
    // An empty entry cannot be read or sealed; it is refused like a broken seal.
    if (!entry)
      return grundlage::fail(
          "Der Rechenstand für Wand #0 konnte nicht bestätigt werden. Prüfsumme abweichend.");
    const State& state = entry->data;
    if (auto checked = check_wall_state(state); !checked) return checked;
    // The digest covers the data but not the map key, so a state filed under another wall's key is
    // caught only by this comparison.
    if (key != state.wall || entry->sum != wall_state_digest(state))
      return grundlage::fail("Der Rechenstand für Wand #" + std::to_string(state.shape.wall.id) +
                             " konnte nicht bestätigt werden. Prüfsumme abweichend.");
  }
  return {};
}

}  // namespace ortval::analyse::folgen

/*
 * Converts points between local plan and grid and holds the basic rules for survey texts,
 * placements and coordinate system codes. Both directions shift to the placement's reference
 * point, turn and scale in plan, and shift heights without scaling. Local Y runs down the plan
 * while north runs up, so the turn includes a mirroring. The conversions check nothing themselves;
 * callers run check_survey_placement first where the values are not known to be in range.
 */
#include "ortval-plan/src/daten/vermessung/system.hpp"

#include <cmath>

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::vermessung {
namespace {

// One rounded factor, so both directions and every caller turn degrees into the same radians.
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

Triple grid_from_local(const Placement& pl, const Triple& p) {
  const double a = pl.angle * kRadiansPerDegree;
  double c = std::cos(a), s = std::sin(a), k = pl.scale;
  double dx = p[0] - pl.local[0], dy = p[1] - pl.local[1];
  // The minus before c * dy is the mirroring: at angle 0 and scale 1, a point 2 m further along
  // local Y lands 2 m further south.
  return {pl.grid[0] + k * (c * dx + s * dy),
          pl.grid[1] + k * (s * dx - c * dy),
          pl.grid[2] + (p[2] - pl.local[2])};
}

Triple local_from_grid(const Placement& pl, const Triple& g) {
  const double a = pl.angle * kRadiansPerDegree;
  double c = std::cos(a), s = std::sin(a), k = pl.scale;
  double de = g[0] - pl.grid[0], dn = g[1] - pl.grid[1];
  // The mirrored turn is its own inverse, so the same signs serve both directions and only the
  // scale is divided out. A scale of 0 would divide by zero; check_survey_placement excludes it.
  return {pl.local[0] + (c * de + s * dn) / k,
          pl.local[1] + (s * de - c * dn) / k,
          pl.local[2] + (g[2] - pl.grid[2])};
}

bool check_survey_text(std::string_view text, std::size_t max_chars) {
  // Text with outer white space is refused rather than trimmed, so what was checked is exactly
  // what gets stored and written.
  if (text.empty() || grundlage::text::trim_white_space(text).size() != text.size()) return false;
  std::size_t count = 0;
  // count grows by one per code point while pos moves by bytes, so "Höhe" counts as 4 characters
  // although it takes 5 bytes.
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    char32_t cp;
    std::size_t n = grundlage::text::decode_utf8(text, pos, cp);
    // A length of 0 means no valid character was decoded; leaving here also keeps the loop from
    // standing still. Semicolon and quote would break the unquoted point list.
    if (n == 0 || grundlage::text::is_control_character(cp) || grundlage::text::is_bidi_formatting(cp) ||
        cp == U'"' || cp == U';')
      return false;
    pos += n;
  }
  // Spreadsheets take a cell starting with one of these four characters as a formula, and names
  // are written as the first cell of a line.
  return count <= max_chars && text[0] != '@' && text[0] != '+' && text[0] != '-' && text[0] != '=';
}

grundlage::Result<void> check_survey_placement(const Placement& p) {
  auto within = [](double v, double limit) { return std::fabs(v) <= limit; };  // NaN is outside
  if (!(within(p.local[0], 1e7) && within(p.local[1], 1e7) && within(p.local[2], 1e5) &&
        within(p.grid[0], 1e8) && within(p.grid[1], 1e8) && within(p.grid[2], 1e5)))
    return grundlage::fail("Lokalen Ursprung und Landeskoordinaten in Metern prüfen.");
  // Also keeps the scale positive, which local_from_grid relies on when it divides by it.
  if (!(p.scale >= 0.9 && p.scale <= 1.1 && within(p.angle, 360)))
    return grundlage::fail(
        "Winkel in Grad und horizontalen Faktor zwischen 0,9 und 1,1 prüfen. Ausschließlich Meter "
        "verwenden.");
  return {};
}

grundlage::Result<void> check_survey_crs(std::string_view crs) {
  std::string upper(crs);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  // Only texts starting with EPSG, in upper or lower case, are held to the code form; a free name
  // such as "Beispielgitter M1" passes.
  if (upper.size() < 4 || !upper.starts_with("EPSG")) return {};
  // The lengths allow 4 to 8 digits after "EPSG:", and testing them first makes upper[4] readable.
  // "EPSG 25832" fails for its missing colon.
  bool ok = upper.size() >= 9 && upper.size() <= 13 && upper[4] == ':';
  for (std::size_t i = 5; ok && i < upper.size(); ++i) ok = upper[i] >= '0' && upper[i] <= '9';
  for (const char* geographic : {"EPSG:4326", "EPSG:4258", "EPSG:4978", "EPSG:4979"})
    ok = ok && upper != geographic;
  if (!ok)
    return grundlage::fail(
        "Projiziertes, metrisches Koordinatensystem angeben. Breiten- und Längengrade sind keine "
        "Gitterkoordinaten.");
  return {};
}

Triple pair_residual_mm(const Placement& placement, const Pair& pair) {
  // Computed minus observed, so a positive first value means the computed point lies too far east;
  // the factor 1000 turns metres into millimetres.
  Triple g = grid_from_local(placement, pair.local);
  return {(g[0] - pair.grid[0]) * 1000.0, (g[1] - pair.grid[1]) * 1000.0, (g[2] - pair.grid[2]) * 1000.0};
}

}  // namespace ortval::vermessung

// The terrain text and the source and export file helpers of the terrain and earthworks windows.
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/lines.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"

namespace ortval::gelaende {
namespace {
using grundlage::fail;

// 8u << 20 is 8388608 bytes. read_source_text also writes the limit out as "8 MiB" in its message,
// so the two must change together.
constexpr std::size_t kMaxSourceBytes = 8u << 20;

// The fields are views into the line and live no longer than its text. n semicolons give n + 1
// fields, so the result is never empty and the caller may read fields[0] unchecked; a trailing
// semicolon gives an empty last field.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto at = line.find(';');
    out.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return out;
    line.remove_prefix(at + 1);
  }
}

}  // namespace

grundlage::Result<double> parse_terrain_number(std::string_view field) {
  const auto v = grundlage::text::parse_decimal_text(field);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 100000)
    return fail("Ungültige Koordinate " + std::string(field) + ". Lokale Meter bis ±100 km verwenden.");
  return *v;
}

// Works in two passes: the lines are read first and IDs are resolved afterwards, so B and G lines
// may stand before the points they name.
grundlage::Result<Terrain> parse_terrain_csv(std::string_view text, std::string_view source) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  while (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  Terrain t;
  t.source = std::string(source);
  // Maps a point ID to its position in t.points; breaks and limits store these positions, not IDs.
  std::map<std::string, std::size_t, std::less<>> index;
  std::vector<std::array<std::string, 2>> break_codes;
  std::vector<std::string> limit_codes;
  bool have_limits = false;
  grundlage::text::NumberedLines lines{text};
  while (const auto next = grundlage::text::next_numbered_line(lines)) {
    const std::size_t number = next->count + 1;
    const std::string_view line = grundlage::text::trim_white_space(next->line);
    if (line.empty() || line.starts_with('#')) continue;
    const auto fields = split_fields(line);
    if (fields.size() == 5 && fields[0] == "P") {
      // Only the whole line was trimmed, so blanks around an inner field stay part of the ID and
      // "P01 " is another point than "P01".
      const std::string code(fields[1]);
      if (index.contains(code)) return fail("Doppelte Punktkennung " + code + ".");
      Node node{code, {}, 0};
      auto x = parse_terrain_number(fields[2]);
      if (!x) return std::unexpected(x.error());
      auto y = parse_terrain_number(fields[3]);
      if (!y) return std::unexpected(y.error());
      auto z = parse_terrain_number(fields[4]);
      if (!z) return std::unexpected(z.error());
      node.p = {*x, *y};
      node.z = *z;
      // The size is read before the push, so it equals the position the new node is about to take.
      index.emplace(code, t.points.size());
      t.points.push_back(std::move(node));
    } else if (fields.size() == 3 && fields[0] == "B") {
      break_codes.push_back({std::string(fields[1]), std::string(fields[2])});
    } else if (fields[0] == "G" && fields.size() >= 4 && !have_limits) {
      have_limits = true;
      for (std::size_t k = 1; k < fields.size(); ++k) limit_codes.emplace_back(fields[k]);
    } else {
      return fail("Zeile " + std::to_string(number) +
                  " prüfen. Erlaubt sind P;ID;X;Y;Z, B;ID;ID oder G;ID;ID;ID;…");
    }
    // Checked after each accepted line, so a long text stops at the first excess entry: 128 points
    // pass, the 129th fails.
    if (t.points.size() > 128 || break_codes.size() > 384 || limit_codes.size() > 128)
      return fail("Maximal 128 Punkte und 384 Bruchlinien je Gelände.");
  }
  auto resolve = [&](const std::string& code) -> grundlage::Result<std::size_t> {
    const auto it = index.find(code);
    if (it == index.end()) return fail("Unbekannter Punkt " + code + ".");
    return it->second;
  };
  for (const auto& [a, b] : break_codes) {
    auto ia = resolve(a);
    if (!ia) return std::unexpected(ia.error());
    auto ib = resolve(b);
    if (!ib) return std::unexpected(ib.error());
    t.breaks.push_back({*ia, *ib});
  }
  for (const auto& code : limit_codes) {
    auto k = resolve(code);
    if (!k) return std::unexpected(k.error());
    t.limits.push_back(*k);
  }
  // Only success or failure is used here; the triangles are dropped, and a caller that needs them
  // computes them from the returned terrain.
  if (auto tri = terrain_triangles(t); !tri) return std::unexpected(tri.error());
  return t;
}

std::string courtyard_terrain_text() {
  const double xs[] = {-6, 0, 8, 18};
  const double ys[] = {-4, 3, 11, 16};
  // to_chars without a precision writes the shortest text that reads back as the same double, so
  // −6 becomes "-6" and 0 becomes "0".
  auto shortest = [](double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  std::string out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // For r = 1, c = 0 this is −0.135 + 0.24 + 0.33 = 0.435, and the point number is 4·1 + 0 +
      // 1, giving the line "P;P05;-6;3;0.435".
      const double z = -0.045 * ys[r] - 0.04 * xs[c] + (r == 1 ? 0.33 : 0);
      char head[16], height[64];
      std::snprintf(head, sizeof head, "P;P%02d;", 4 * r + c + 1);
      std::snprintf(height, sizeof height, "%.3f", z);
      out += std::string(head) + shortest(xs[c]) + ";" + shortest(ys[r]) + ";" + height + "\n";
    }
  // P05–P08 runs along the raised row y = 3; P03–P07 and P07–P15 together follow x = 8 across the
  // plot. The G line goes round the four grid corners counter-clockwise, so these IDs depend on
  // the numbering in the loop above.
  return out + "B;P05;P08\nB;P03;P07\nB;P07;P15\nG;P01;P04;P16;P13\n";
}

Site build_courtyard_terrain_examples() {
  auto terrain = parse_terrain_csv(courtyard_terrain_text(), "Hofwiese.csv");
  // The text is built in and not user input, so a refusal here can only be a programming error and
  // is thrown instead of returned.
  if (!terrain) throw std::logic_error("synthetische Punkte");
  Site site;
  site.land = std::move(*terrain);
  site.variants = {Variant{"A · Hofhaus", {0, 0}, 12, 8, 2, 3.15, 0},
                   Variant{"B · Kompakt", {1.5, 0.5}, 9, 7, 3, 3.1, 0},
                   Variant{"C · Pavillon", {-1, -1}, 14, 11, 1, 3.4, 0}};
  site.free = sample_roof_free();
  site.show_land = true;
  return site;
}

// Each match is replaced on its own, so the length stays the same and a CR LF pair becomes two
// blanks.
std::string replace_line_breaks(std::string_view text, std::array<char, 2> breaks) {
  std::string out(text);
  for (char& c : out)
    if (c == breaks[0] || c == breaks[1]) c = ' ';
  return out;
}

grundlage::Result<std::string> read_source_text(const std::string& path) {
  using Reason = plattform::ReadFailure::Reason;
  // A source the user picked may well be a link; it is only read.
  auto bytes = plattform::read_regular_file(path, kMaxSourceBytes, plattform::LastLink::followed);
  if (!bytes) {
    const auto why = bytes.error().reason;
    // Both size reasons get the same message with the limit; other failures keep the text of the
    // platform layer.
    return fail(why == Reason::too_large || why == Reason::grew ? std::string("Bis zu 8 MiB je Quelldatei.")
                                                                : bytes.error().text);
  }
  if (!grundlage::text::valid_utf8(*bytes)) return fail("Bitte UTF-8 verwenden.");
  return std::move(*bytes);
}

grundlage::Result<void> write_new_file(const std::string& path, std::string_view bytes) {
  if (auto ok =
          plattform::write_new_file(path, bytes, "Datei ist bereits vorhanden. Einen neuen Namen wählen.");
      !ok)
    return fail(ok.error());
  return {};
}

}  // namespace ortval::gelaende

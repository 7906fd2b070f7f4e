/*
 * Freezes a wall gap's values as a target, works out the dimensions a chosen label leads to, and
 * tests whether a stored image decision still holds together. draft_from_gap turns a Cut into
 * millimetres and bit patterns, and apply_gap_label derives the resulting values from them.
 * is_consistent_decision runs gap_mm, apply_gap_label and fitted_size again and compares the
 * results with what was stored, so a change to rounding, scaling or the label rule can make
 * existing decisions fail. The functions share no state, so they can be called in any order.
 */
#include "ortval-plan/src/daten/laserscan/modell/gap.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::laserscan::modell {
namespace {

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t out;
  // A sum overflows only when both operands have the same sign, so the sign of b alone tells which
  // end of the range to return.
  if (__builtin_add_overflow(a, b, &out))
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return out;
}

}  // namespace

// Well-formed, without control or bidirectional formatting characters, min to 220 code points once the
// white space at either end is taken off.
bool is_plain_text(std::string_view s, std::size_t min) {
  // The scan covers the untrimmed text, so a line break at either end is refused although trimming
  // would drop it. A decoded length of 0 also has to end the loop, as pos would no longer advance.
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = grundlage::text::decode_utf8(s, pos, cp);
    if (n == 0 || grundlage::text::is_control_character(cp) || grundlage::text::is_bidi_formatting(cp))
      return false;
    pos += n;
  }
  const std::size_t count = grundlage::text::code_points(grundlage::text::trim_white_space(s));
  return count >= min && count <= 220;
}

GapLabel gap_label_of(GapClass klasse) {
  switch (klasse) {
    case GapClass::fenster:
      return GapLabel::window;
    case GapClass::tuer:
      return GapLabel::door;
    case GapClass::verdeckt:
      return GapLabel::blocked;
    case GapClass::offen:
      break;
  }
  return GapLabel::open;
}

std::string crop_line_text(const ImageProof& p) {
  // Any fingerprint shorter than 12 characters, not just an empty one, is shown as "offen".
  const std::string sha = p.clip.size() < 12 ? std::string("offen") : p.clip.substr(0, 12);
  return "Ausschnitt " + std::to_string(p.bounds[2]) + " × " + std::to_string(p.bounds[3]) + " px ab " +
         std::to_string(p.bounds[0]) + ", " + std::to_string(p.bounds[1]) + "    ·    SHA-256 " + sha;
}

std::string gap_label_text(GapLabel label) {
  switch (label) {
    case GapLabel::window:
      return "Fenster";
    case GapLabel::door:
      return "Tür";
    case GapLabel::blocked:
      return "Verdeckt";
    default:
      return "Ungeklärt";
  }
}

std::string reply_class_text(GapClass klasse) {
  return gap_label_text(gap_label_of(klasse));
}

std::int64_t gap_mm(double metres) {
  double v = std::round(metres * 1000.0);
  // NaN has to be caught before the comparisons below, which are both false for it and would turn
  // it into the minimum.
  if (std::isnan(v)) return 0;
  // Both bounds are 2^63 as a double. Converting a value outside the 64-bit range is undefined, so
  // infinities and huge values are clamped before the cast. In the normal case 0.0625 m gives 62.5
  // and becomes 63, and -0.0625 m becomes -63.
  if (!(v > -9.2233720368547758e18)) return std::numeric_limits<std::int64_t>::min();
  if (!(v < 9.2233720368547758e18)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(v);
}

Target draft_from_gap(const std::array<std::uint64_t, 3>& place, const Cut& cut) {
  Target t;
  t.place = place;
  t.raw = cut.source;
  t.prior = cut.label;
  // This order of start, width, sill, height is the one apply_gap_label indexes and
  // is_consistent_decision compares, so it must stay the same in all three.
  double values[4] = {cut.start, cut.width, cut.sill, cut.height};
  for (std::size_t i = 0; i < 4; ++i) {
    t.mm[i] = gap_mm(values[i]);
    t.exact[i] = std::bit_cast<std::uint64_t>(values[i]);
  }
  return t;
}

grundlage::Result<Reply> read_gap_reply(std::string_view text) {
  return grundlage::json::read<Reply>(text);
}

grundlage::Result<OpeningClass> read_opening_class(std::string_view text) {
  return grundlage::json::read<OpeningClass>(text);
}

grundlage::json::Value line_hint_to_json_value(const LineHint& hint) {
  return grundlage::json::Object{{"at", std::uint64_t{hint.at}}, {"coverage", std::uint64_t{hint.coverage}}};
}

grundlage::json::Value edges_to_json_value(const Edges& edges) {
  auto hints = [](const std::vector<LineHint>& list) {
    grundlage::json::Array out;
    out.reserve(list.size());
    for (const LineHint& h : list) out.push_back(line_hint_to_json_value(h));
    return out;
  };
  return grundlage::json::Object{{"vertical", hints(edges.vertical)},
                                 {"horizontal", hints(edges.horizontal)},
                                 {"middle", std::uint64_t{edges.middle}},
                                 {"rim", std::uint64_t{edges.rim}}};
}

grundlage::json::Value image_proof_to_json(const ImageProof& proof) {
  return grundlage::json::to_value(proof);
}

grundlage::json::Value gap_reply_to_value(const Reply& reply) {
  return grundlage::json::to_value(reply);
}

void write_gap_reply_compact(const Reply& reply, std::string& out) {
  grundlage::json::write_null_for_non_finite(out, reply, false);
}

void write_gap_reply_indented(const Reply& reply, std::string& out) {
  grundlage::json::write_null_for_non_finite(out, reply, true);
}

grundlage::Result<Reply> parse_gap_reply(std::string_view answer) {
  auto refuse = [] { return grundlage::fail("Kein prüfbarer Bildvorschlag. Die Lücke bleibt unverändert."); };
  // The limit counts the bytes as received, including surrounding white space that is trimmed
  // afterwards.
  if (answer.size() > 4096) return refuse();
  // A model may wrap its object in any Unicode white space, which the JSON reader alone would refuse.
  auto reply = read_gap_reply(grundlage::text::trim_white_space(answer));
  if (!reply || !is_plain_text(reply->hinweis, 8) || !is_plain_text(reply->pruefen, 8)) return refuse();
  // The texts are returned as read: trimming inside is_plain_text serves only its count.
  return *reply;
}

std::array<std::int64_t, 4> apply_gap_label(const Target& t, GapLabel selected) {
  std::array<std::int64_t, 4> v = t.mm;
  if (selected == GapLabel::window) {
    // Without restore values, as in a fresh draft from draft_from_gap, a window keeps its sill of
    // 0 and its height.
    if (v[2] == 0 && t.prior != GapLabel::window && t.restore) {
      v[2] = (*t.restore)[0];
      v[3] = (*t.restore)[1];
    }
  } else if (selected == GapLabel::door) {
    // The height must be computed before the sill is cleared. A sill of 900 and a height of 1300
    // become a sill of 0 and a height of 2200, so the head stays where it was.
    v[3] = saturating_add(v[2], v[3]);
    v[2] = 0;
  }
  return v;
}

std::array<std::uint32_t, 2> fitted_size(std::uint32_t w, std::uint32_t h, std::uint32_t limit) {
  const std::uint64_t m = std::max(w, h);
  // This also returns 0 × 0 unchanged, which keeps the division below from ever seeing m = 0.
  if (m <= limit) return {w, h};
  auto side = [&](std::uint64_t s) {
    // Adding m / 2 rounds to the nearest pixel in 64-bit arithmetic. With a limit of 1024, 3000 ×
    // 1000 becomes 1024 × 341.
    return static_cast<std::uint32_t>(std::max<std::uint64_t>((s * limit + m / 2) / m, 1));
  };
  return {side(w), side(h)};
}

grundlage::Result<void> check_crop_bounds(const std::array<std::uint32_t, 4>& r, std::uint32_t width,
                                          std::uint32_t height) {
  const auto [x, y, w, h] = r;
  // The sums are widened to 64 bits; in 32 bits a large x could wrap around and pass as inside.
  if (w < 32 || h < 32 || std::uint64_t{x} + w > width || std::uint64_t{y} + h > height)
    return grundlage::fail("Mindestens 32 × 32 Pixel innerhalb des Fotos wählen.");
  // A crop that passed the test above and has both full sides must start at 0, 0. Full width with
  // less height is still accepted.
  if (w == width && h == height)
    return grundlage::fail("Nur den Bereich am Bauteil einrahmen. Das vollständige Bild bleibt lokal.");
  return {};
}

bool is_valid_image_proof(const ImageProof& p) {
  const std::uint64_t pw = p.original[0], ph = p.original[1];
  if (std::max(pw, ph) > 16384 || pw * ph > 48'000'000) return false;
  if (!check_crop_bounds(p.bounds, p.original[0], p.original[1])) return false;
  const auto sent = fitted_size(p.bounds[2], p.bounds[3], crop_limit);
  // A long, narrow crop can pass check_crop_bounds and fail here: 4000 × 100 shrinks to 1024 × 26.
  if (p.transmitted != sent || std::min(sent[0], sent[1]) < 32) return false;
  using grundlage::hashing::is_hex_fingerprint;
  return is_hex_fingerprint(p.source) && is_hex_fingerprint(p.rgb) && is_hex_fingerprint(p.clip);
}

bool edges_are_valid(const Edges& e) {
  for (const auto* list : {&e.vertical, &e.horizontal}) {
    if (list->size() > 8) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const LineHint& h = (*list)[i];
      if (h.at > 1000 || h.coverage < 36 || h.coverage > 100) return false;
      // Equal positions are refused as well, so duplicates fail along with unsorted lists.
      if (i > 0 && h.at <= (*list)[i - 1].at) return false;
    }
  }
  return true;
}

bool is_consistent_decision(const Decision& d) {
  for (std::size_t i = 0; i < 4; ++i) {
    double v = std::bit_cast<double>(d.target.exact[i]);
    // The finite check is needed because gap_mm maps NaN to 0 and infinities to the range ends,
    // which could match a stored mm value.
    if (!std::isfinite(v) || gap_mm(v) != d.target.mm[i]) return false;
  }
  if (d.approved != apply_gap_label(d.target, d.selected)) return false;
  if (!is_valid_image_proof(d.proof) || d.version != 1) return false;
  if (!is_plain_text(d.answer.hinweis, 8) || !is_plain_text(d.answer.pruefen, 8)) return false;
  if (!edges_are_valid(d.edges)) return false;
  if (d.method.index() == 1 || d.method.index() == 2) {
    // Alternatives 1 and 2 are both std::string, so they can only be told apart by index, not by
    // type.
    if (!is_plain_text(d.method.index() == 1 ? std::get<1>(d.method) : std::get<2>(d.method), 1))
      return false;
  } else if (d.method.index() == 3 && !d.proof.sample) {
    return false;
  }
  // The approved values need their own range test, since a door adds sill and height: 60,000,000
  // each is within the limit, their sum is not.
  return !mm_values_out_of_range(d.target.mm, d.approved);
}

bool mm_values_out_of_range(const std::array<std::int64_t, 4>& a, const std::array<std::int64_t, 4>& b) {
  constexpr std::int64_t limit = 100'000'000;
  // Two comparisons also work for the 64-bit minimum that gap_mm can return, whose absolute value
  // would not fit.
  auto outside = [](std::int64_t v) { return v < -limit || v > limit; };
  return std::ranges::any_of(a, outside) || std::ranges::any_of(b, outside);
}

bool decision_is_invalid(const std::optional<Decision>& decision) {
  return decision && !is_consistent_decision(*decision);
}

}  // namespace ortval::laserscan::modell

/*
 * Computes the proof of a receipt and checks a whole log of them. receipt_proof hashes the text
 * built by receipt_proof_text, and check_control_receipts recomputes it for each entry after
 * testing position, predecessor and content. As each receipt's digest includes the predecessor's
 * proof, altering an entry and resealing it still breaks the link to the next one.
 */
#include "ortval-plan/src/daten/aufmass/kontrollstand/receipt.hpp"

#include <cmath>
#include <string_view>

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/typed_name.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {
namespace json = grundlage::json;
namespace text = grundlage::text;
namespace dates = grundlage::dates;

// An absent value is accepted; NaN, infinity and negative numbers are not.
bool finite_not_negative(const std::optional<double>& v) {
  return !v || (std::isfinite(*v) && *v >= 0);
}

// What one receipt confirms (part, counts, fingerprint, texts), apart from how it is chained.
bool content_sound(const Receipt& r) {
  const Selection& part = r.part;
  // Scaling measurements can't be confirmed as a part of their own.
  if (part.role == ObservationRole::scale) return false;
  if (part.group && !text::is_typed_name(*part.group, 48)) return false;

  const Counts& c = r.count;
  // These caps come first so that the sum of the counts below can't overflow.
  if (r.scales > max_control_count || c.tests > max_control_count || c.retired > max_control_count)
    return false;
  if (c.matching > c.tests || c.above > c.tests || c.not_ready > c.tests) return false;
  if (c.matching + c.above + c.not_ready != c.tests) return false;
  if (!finite_not_negative(c.p95) || !finite_not_negative(c.largest)) return false;

  if (c.tests == 0 || c.not_ready != 0 || c.retired != 0) return false;
  // Fabrication needs every test to match, other roles at least 95 percent. Whole numbers avoid
  // rounding: 19 of 20 passes with 1900 against 1900, 18 of 19 fails with 1800 against 1805.
  if (part.role == ObservationRole::fabrication ? c.matching != c.tests : c.matching * 100 < c.tests * 95)
    return false;

  return grundlage::hashing::is_hex_fingerprint(r.fingerprint) && text::is_typed_name(r.name, 96) &&
         text::is_typed_name(r.note, 240) && dates::is_calendar_date(r.date);
}

}  // namespace

// The order of the elements and the leading 1 are part of the digest. Any change here makes the
// proofs of existing receipts fail.
std::string receipt_proof_text(const Receipt& r) {
  json::Array a;
  a.reserve(10);
  a.emplace_back(std::uint64_t{1});
  a.push_back(json::to_value(r.seq));
  a.push_back(json::to_value(r.previous));
  a.push_back(json::to_value(r.part));
  a.push_back(json::to_value(r.count));
  a.push_back(json::to_value(r.scales));
  a.push_back(json::to_value(r.fingerprint));
  a.push_back(json::to_value(r.name));
  a.push_back(json::to_value(r.date));
  a.push_back(json::to_value(r.note));
  return json::write(json::Value(std::move(a)));
}

std::string receipt_proof(const Receipt& r) {
  return grundlage::hashing::sha256_hex(receipt_proof_text(r));
}

grundlage::Result<void> check_control_receipts(const std::vector<Receipt>& log) {
  if (log.size() > max_receipts) return grundlage::fail("Das Prüfprotokoll ist voll.");
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Receipt& r = log[i];
    // The first receipt must have an empty predecessor. An empty log passes without entering the
    // loop.
    std::string_view previous = i == 0 ? std::string_view() : std::string_view(log[i - 1].proof);
    bool sound = r.seq == i + 1 && r.previous == previous && content_sound(r) && r.proof == receipt_proof(r);
    if (!sound)
      return grundlage::fail("Prüfprotokoll der Maßkontrolle ab Eintrag " + std::to_string(i + 1) +
                             " beschädigt.");
  }
  return {};
}

}  // namespace ortval::aufmass::kontrollstand

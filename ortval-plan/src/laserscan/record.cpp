#include "ortval-plan/src/laserscan/record.hpp"

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::laserscan {

bool is_point_name(std::string_view name) {
  if (name.size() > 96) return false;
  if (!name.empty() && (name[0] == '-' || name[0] == '=' || name[0] == '+' || name[0] == '@')) return false;
  for (char c : name)
    if (c == ';' || c == '"') return false;
  // A name is typed text: well formed, no controls or reordering characters, nothing blank at its ends.
  return name.empty() || grundlage::text::is_typed_name(name, name.size());
}

grundlage::Result<void> check_scan_records(const Records& records) {
  if (records.size() > max_scan_records) return grundlage::fail("Zu viele Scanvergleiche in einem Modell.");
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      const Record& a = records[i];
      const Record& b = records[j];
      bool same_pairing =
          a.pair.has_value() == b.pair.has_value() && (!a.pair || a.pair->source.hash == b.pair->source.hash);
      if (a.reference.hash == b.reference.hash && same_pairing)
        return grundlage::fail("Doppelte Scanverbindung.");
    }
  for (const Record& r : records) {
    if (!r.pair) continue;
    const Pair& p = *r.pair;
    bool sound = p.source.hash != r.reference.hash && p.fit.source <= p.source.info.points &&
                 p.fit.target <= r.reference.info.points;
    for (const auto& mark : p.fit.marks) sound = sound && is_point_name(mark.id);
    auto digest = duzurazoruz::passung::report_digest(p.fit);
    if (!sound || !digest || *digest != p.digest)
      return grundlage::fail("Die zwei Stationen oder ihre Einpassung sind nicht eindeutig belegt.");
  }
  return {};
}

}  // namespace ortval::laserscan

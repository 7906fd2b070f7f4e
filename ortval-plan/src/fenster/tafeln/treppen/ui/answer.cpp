#include "ortval-plan/src/fenster/tafeln/treppen/ui/answer.hpp"

#include <string_view>

#include "Grundlage/text/utf8.hpp"

#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"

namespace ortval::treppen {
namespace {

std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Any Unicode white space counts, as everywhere else a text is trimmed.
bool blank(std::string_view s) {
  return grundlage::text::trim_white_space(s).empty();
}

}  // namespace

grundlage::Result<treppe::StairDesign> build_stair_review(const treppe::StairDesign& snapshot,
                                                          const gebaeude::House& house,
                                                          const gebaeude::Items& working,
                                                          const agent::Answer& a) {
  using grundlage::fail;
  if (!(snapshot.reference.storey + 1 < house.levels.size()) ||
      !treppe::stair_context_unchanged(snapshot.reference, house, working))
    return fail("Treppenbezug hat sich geändert. Bitte neu beauftragen.");
  if (a.steigungen < 3 || a.steigungen > 48 || a.luft_mm < 1000 || a.luft_mm > 4500 || blank(a.frage) ||
      code_points(a.frage) > 300)
    return fail("Zielwerte oder Prüfpunkt der Antwort sind unbrauchbar.");
  treppe::StairDesign d = snapshot;
  const stufen::Stair before = d.current;
  d.clear_target = a.luft_mm / 1000.0;
  auto recomputed = treppe::recompute_stair(d.current, house, a.steigungen, d.clear_target);
  if (!recomputed) return std::unexpected(recomputed.error());
  d.current = *recomputed;
  if (auto refused = check_stair_change(d, house, working)) return fail(*refused);
  if (d.current == before)
    return fail("Der Auftrag ergibt dieselbe Treppe. Ändere das Ziel oder die Steigungszahl.");
  d.proposed = d.current;
  d.question = a.frage;
  return d;
}

}  // namespace ortval::treppen
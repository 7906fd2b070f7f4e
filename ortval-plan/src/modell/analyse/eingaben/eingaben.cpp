/*
 * Checks stored analysis settings from the outside in and returns the first failure as text for
 * the user, or nullopt if there is none. Settings lead to the records in their history, a record
 * to its trace, and a trace to its parts and their storeys. A record is checked by putting its
 * groups and date into a fresh Settings, so the first two checks call each other; the fresh object
 * has no history, which ends the recursion.
 */
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"

#include <cstdint>
#include <map>
#include <set>

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::analyse {
namespace {

bool hex64(const std::string& s) {
  return grundlage::hashing::is_hex_fingerprint(s);
}

}  // namespace

std::optional<std::string> validate_analysis_inputs(const Settings& settings) {
  if ((!settings.model_hash.empty() && !hex64(settings.model_hash)) ||
      (!settings.inputs_hash.empty() && !hex64(settings.inputs_hash)))
    return "Ungültige Prüfsumme im Analysemodell.";
  if (!settings.date.empty() && !grundlage::dates::is_iso_date(settings.date))
    return "Sonnendatum als JJJJ-MM-TT eingeben.";
  for (std::size_t i = 0; i < settings.groups.size(); ++i)
    if (auto m = check_input_group(settings, i, false)) return m;
  const auto& h = settings.history;
  // At most two runs are kept, the newest last, and the newest must carry the same two hashes as
  // the settings themselves.
  if (h.size() > 2 || (!h.empty() && (h.back().fingerprint != settings.model_hash ||
                                      h.back().inputs != settings.inputs_hash)))
    return "Historie und Analysebezug stimmen nicht überein.";
  for (const Record& r : h)
    if (auto m = check_run_record(r)) return m;
  return std::nullopt;
}

std::optional<std::string> check_run_record(const Record& r) {
  Settings inputs;
  inputs.groups = r.groups;
  inputs.date = r.date;
  if (auto m = validate_analysis_inputs(inputs)) return m;
  // Control characters as everywhere: below 32 and from 127 to 159.
  bool revision_ok = r.revision.size() <= 128 && grundlage::text::free_of_control_characters(r.revision);
  // The inputs hash and the id are derived again from the stored fields, so a record whose groups,
  // date, revision or trace were altered on their own no longer matches.
  if (!revision_ok || !hex64(r.fingerprint) || r.inputs != compute_inputs_hash(r.groups, r.date) ||
      r.id != run_key(r.fingerprint, r.revision, r.inputs, r.trace))
    return "Eingaben und gespeicherter Rechenlauf stimmen nicht überein.";
  return check_run_trace(r.trace);
}

std::optional<std::string> check_run_trace(const Trace& t) {
  if (t.parts.size() > 1000000 || !hex64(t.site) || !hex64(t.volumes) || !hex64(t.network) ||
      !hex64(t.rooms) || !hex64(t.slabs))
    return "Quellen im Rechenlauf prüfen.";
  // Item ids must be unique over the whole trace, not just within a storey, because one set serves
  // all parts.
  std::set<std::uint32_t> ids;
  for (const auto& [key, part] : t.parts) {
    bool key_ok = !key.empty() && key.size() <= 192 && grundlage::text::free_of_control_characters(key);
    auto kind = part.item.kind;
    bool kind_ok =
        kind == gebaeude::Kind::wall || kind == gebaeude::Kind::door || kind == gebaeude::Kind::window;
    if (!key_ok || part.floor >= 512 || !hex64(part.detail_hash) || !kind_ok ||
        !ids.insert(part.item.id).second)
      return "Objektbezug im Rechenlauf ungültig.";
  }
  // The parts' items per storey, storeys ascending and items in part order, pass the storeys' item check.
  std::map<std::uint64_t, kern::Items> storeys;
  for (const auto& [key, part] : t.parts) storeys[part.floor].push_back(part.item);
  for (const auto& [floor, items] : storeys)
    if (auto ok = kern::check_storey_items(items); !ok) return ok.error().text;
  return std::nullopt;
}

}  // namespace ortval::analyse

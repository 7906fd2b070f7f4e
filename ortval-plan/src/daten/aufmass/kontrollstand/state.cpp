/*
 * Condenses the field book and its control rows into the state that a confirmation refers to.
 * Entries are built once for the whole book; each selection then filters, sorts and counts them
 * and hashes the result into a fingerprint. That fingerprint links a state to its receipt: a
 * confirmation holds only while the latest receipt of the same selection carries the same value.
 * Sorting therefore has to precede hashing, and the receipt itself stays out of the hash.
 */
#include "ortval-plan/src/daten/aufmass/kontrollstand/state.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {

using grundlage::fail;
using grundlage::Result;

// Used for sorting only; the counts follow their own rules. A row documented on site is closed
// here, yet counts as not ready outside fabrication.
bool open_point(const ControlEntry& e) {
  return e.moved || e.duplicate ||
         !(e.status == ControlStatus::scaling_only || e.status == ControlStatus::in_target ||
           e.status == ControlStatus::documented_on_site);
}

// Evidence whose normalized text begins with "übung" counts as practice even if the source is a
// real one such as tape.
bool practice(const SurveyObservation& o) {
  return o.source == Source::synthetic || normalize_key(o.evidence).starts_with("übung");
}

// Keeps the number behind a false flag from reaching the entry as if it were a result.
std::optional<double> present(bool has, double v) {
  return has ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

std::vector<ControlEntry> build_control_entries(const std::vector<SurveyObservation>& observations,
                                                const std::vector<ControlRow>& rows, const ItemLookup& items,
                                                const identitaet::Identities& identities) {
  std::vector<ControlEntry> entries;
  std::map<std::string, std::size_t> segments;
  // Rows and observations are paired by index alone, so both lists must have the same order; the
  // loop ends with the shorter one.
  for (std::size_t k = 0; k < observations.size() && k < rows.size(); ++k) {
    const SurveyObservation& o = observations[k];
    const ControlRow& row = rows[k];
    ControlEntry e{o,
                   row.status,
                   present(row.has_factor, row.factor),
                   present(row.has_model, row.model_mm),
                   present(row.has_difference, row.difference_mm),
                   std::nullopt,
                   false,
                   false};
    std::optional<std::string> key;
    if (const auto* element = std::get_if<Element>(&o.segment)) {
      std::optional<FoundItem> found;
      // The local number alone does not identify the item: it is looked up only while its identity
      // token still equals the stored key. Without a match the entry gets no current stretch and
      // takes no part in the search for duplicates.
      if (items && item_token(identities, element->id) == element->key) found = items(element->id);
      if (found) {
        // Both ends get the height of the item's underside: elevation 2.5 and sill 0.9 give z =
        // 3.4.
        const double z = found->elevation + found->item.sill;
        const Points spatial{
            {found->item.a.x, found->item.a.y, z}, {found->item.b.x, found->item.b.y, z}, true};
        e.current = Segment3{spatial.a, spatial.b};
        // The stored position is in whole micrometres, so this comparison is exact and has no
        // tolerance.
        e.moved = element_position(found->item, found->elevation) != element->position;
        // The key comes from where the item lies now, so two observations of one element collide.
        // Elements share the fixed frame "projekt", whereas point stretches are keyed within their
        // own measurement group.
        key = segment_key(Segment{spatial}, "projekt");
      }
    } else {
      const auto& points = std::get<Points>(o.segment);
      e.current = Segment3{points.a, points.b};
      key = segment_key(o.segment, normalize_key(o.frame));
    }
    if (key) {
      // entries.size() is the index this entry receives below, so the lookup has to come before
      // the push_back. The map keeps the first index: with the same stretch at 0, 4 and 7, entry 4
      // marks 0 and itself, and entry 7 marks 0 again and itself.
      auto [it, fresh] = segments.try_emplace(*key, entries.size());
      if (!fresh) {
        entries[it->second].duplicate = true;
        e.duplicate = true;
      }
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

Result<ControlState> build_control_state(const Selection& selection, const std::vector<ControlEntry>& entries,
                                         const std::vector<Receipt>& receipts, std::string_view state_text) {
  ControlState state;
  state.part = selection;
  const std::optional<std::string> group =
      selection.group ? std::optional<std::string>(normalize_key(*selection.group)) : std::nullopt;
  std::set<std::string> groups;
  for (const ControlEntry& e : entries)
    if (e.observation.role == selection.role && (!group || normalize_key(e.observation.frame) == *group)) {
      state.rows.push_back(e);
      groups.insert(normalize_key(e.observation.frame));
    }
  // Needs a pass of its own, because a scale may stand in the book before the first selected row
  // of its group. Scales of groups without a selected row stay out of the state and its
  // fingerprint.
  for (const ControlEntry& e : entries)
    if (e.observation.role == ObservationRole::scale && groups.contains(normalize_key(e.observation.frame)))
      state.scales.push_back(e);
  // Open rows come first, then ids in ascending order; equal ids keep their field-book order. The
  // order enters the fingerprint, so it must be reproducible.
  std::stable_sort(state.rows.begin(), state.rows.end(), [](const ControlEntry& a, const ControlEntry& b) {
    if (open_point(a) != open_point(b)) return open_point(a);
    return a.observation.id < b.observation.id;
  });
  std::stable_sort(
      state.scales.begin(), state.scales.end(), [](const ControlEntry& a, const ControlEntry& b) {
        return a.observation.id < b.observation.id;
      });

  const bool fabrication = selection.role == ObservationRole::fabrication;
  const auto target = control_target_mm(selection.role);
  Counts& c = state.count;
  std::vector<double> errors;
  bool every_error = true;
  for (const ControlEntry& e : state.rows) {
    // Retired rows count neither as tests nor towards the errors, but a single one already blocks
    // confirmation.
    if (e.status == ControlStatus::used_for_adjustment || e.status == ControlStatus::evidence_rejected) {
      ++c.retired;
      continue;
    }
    ++c.tests;
    if (e.error)
      errors.push_back(std::abs(*e.error));
    else
      every_error = false;
    // Each tested row lands in exactly one of matching, above and not_ready. Position, duplication
    // and uncertainty outrank the status: a row in target with sigma 6 against a target of 5 is
    // not ready. For fabrication only documentation on site matches, however small the deviation.
    if (e.moved || e.duplicate || (target && e.observation.sigma_mm > *target))
      ++c.not_ready;
    else if (e.status == ControlStatus::in_target)
      ++(fabrication ? c.not_ready : c.matching);
    else if (e.status == ControlStatus::measure_again)
      ++(fabrication ? c.not_ready : c.above);
    else if (e.status == ControlStatus::documented_on_site)
      ++(fabrication ? c.matching : c.not_ready);
    else
      ++c.not_ready;
  }
  // One tested row without an error withholds both figures, since they would otherwise describe
  // only part of the sample. The check for an empty list also protects the index below.
  if (every_error && !errors.empty()) {
    std::sort(errors.begin(), errors.end());
    // Nearest rank without interpolation: 10 errors give ceil(9.5) = 10, the largest; 30 give
    // ceil(28.5) = 29, the second largest.
    c.p95 = errors[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(errors.size()))) - 1];
    c.largest = errors.back();
  }

  namespace json = grundlage::json;
  // The value tree would hold a non-finite figure as null; the record writer refuses it.
  if (auto ok = json::write(state.rows); !ok) return std::unexpected(ok.error());
  if (auto ok = json::write(state.scales); !ok) return std::unexpected(ok.error());
  if (auto ok = json::write(state.count); !ok) return std::unexpected(ok.error());
  // The array fixes the order of the hashed parts. The last receipt is not among them, so
  // confirming a state does not change the fingerprint it is compared with.
  const json::Value input = json::Array{1,
                                        std::string(state_text),
                                        json::to_value(state.part),
                                        json::to_value(state.rows),
                                        json::to_value(state.scales),
                                        json::to_value(state.count)};
  state.fingerprint = grundlage::hashing::sha256_hex(json::write(input));

  // Searched from the back, so the latest matching receipt wins. The group must match as given; a
  // receipt for all groups does not cover a single one.
  for (auto it = receipts.rbegin(); it != receipts.rend(); ++it)
    if (it->part.role == selection.role && it->part.group == selection.group) {
      state.last = *it;
      break;
    }
  // One practice observation among the rows or scales marks the whole state.
  state.synthetic =
      std::any_of(
          state.rows.begin(), state.rows.end(), [](const auto& e) { return practice(e.observation); }) ||
      std::any_of(
          state.scales.begin(), state.scales.end(), [](const auto& e) { return practice(e.observation); });
  return state;
}

Result<ControlView> build_control_view(const Survey& survey, const std::vector<ControlRow>& rows,
                                       const ItemLookup& items, const identitaet::Identities& identities,
                                       const std::vector<Receipt>& receipts, std::string_view state_text,
                                       const std::optional<std::string>& group,
                                       const std::function<Result<void>()>& link_check) {
  if (auto ok = check_field_book(survey); !ok) return std::unexpected(ok.error());
  if (link_check)
    if (auto ok = link_check(); !ok) return std::unexpected(ok.error());
  // Built over the whole book before any selection, so a stretch measured under two roles is
  // marked as duplicate in both.
  const auto entries = build_control_entries(survey.observations, rows, items, identities);
  ControlView view;
  std::map<std::string, std::string> groups;
  for (const SurveyObservation& o : survey.observations) groups.try_emplace(normalize_key(o.frame), o.frame);
  for (const auto& [key, text] : groups) view.groups.push_back({key, text});
  if (group && !groups.contains(normalize_key(*group)))
    return fail("Die Messgruppe fehlt. Bitte neu prüfen.");
  const ObservationRole roles[] = {
      ObservationRole::building, ObservationRole::detail, ObservationRole::fabrication};
  // The order of the roles fixes the places in view.states. If one state fails, the whole view
  // fails.
  for (int k = 0; k < 3; ++k) {
    auto state = build_control_state({roles[k], group}, entries, receipts, state_text);
    if (!state) return std::unexpected(state.error());
    view.states[k] = std::move(*state);
  }
  view.head = receipts.empty() ? std::string() : receipts.back().proof;
  return view;
}

// A row above target is tolerated within the 5 % margin, a row that is not ready or retired never
// is. Integer arithmetic keeps the limit exact: 19 of 20 gives 1900 >= 1900 and passes, 18 of 19
// gives 1800 < 1805 and fails.
bool is_confirmable(const ControlState& s) {
  const Counts& c = s.count;
  if (c.tests == 0 || c.not_ready != 0 || c.retired != 0) return false;
  if (s.part.role == ObservationRole::fabrication) return c.matching == c.tests;
  return c.matching * 100 >= c.tests * 95;
}

bool is_confirmed(const ControlState& s) {
  return is_confirmable(s) && s.last && s.last->fingerprint == s.fingerprint;
}

}  // namespace ortval::aufmass::kontrollstand

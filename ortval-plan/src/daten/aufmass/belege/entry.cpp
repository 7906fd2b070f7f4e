/*
 * Validates, seals and re-checks the entries of the receipt journal. The rules build on each
 * other: a sound subject, a value that fits its property, a basis made of both, then the action
 * measured against that basis, and the note. Appending applies them before the digest is set, and
 * the journal check applies them again to each entry, adding what only the sequence shows:
 * numbering, prior links and the digest chain. Since a digest takes in the one before it, altering
 * an early entry also invalidates the digests that follow.
 */
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/daten/aufmass/belege/rules.hpp"

#include <map>
#include <tuple>
#include <utility>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"

namespace ortval::aufmass::belege {
namespace {
namespace json = grundlage::json;
using gebaeude::Kind;

constexpr const char* inconsistent =
    "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.";
// In micrometres, which makes 1,000 km.
constexpr std::int64_t max_size = 1'000'000'000'000;

bool in(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return v >= lo && v <= hi;
}

bool subject_sound(const Subject& s) {
  if (s.id == 0) return false;
  if (s.key == "item/" + std::to_string(s.id)) return true;
  // The generated form is k followed by 40 lowercase hexadecimal digits, 41 characters in all;
  // uppercase digits are refused.
  if (s.key.size() != 41 || s.key[0] != 'k') return false;
  for (std::size_t i = 1; i < 41; ++i)
    if (!((s.key[i] >= '0' && s.key[i] <= '9') || (s.key[i] >= 'a' && s.key[i] <= 'f'))) return false;
  return true;
}

bool kind_carries(Kind kind, Property p) {
  using P = Property;
  // With no default label, a compiler that warns about unhandled enumerators points here when a
  // Kind is added. Circle, light and air carry no property.
  switch (kind) {
    case Kind::wall:
      return p == P::length || p == P::height || p == P::thickness || p == P::net || p == P::core ||
             p == P::core_size || p == P::fibre || p == P::fibre_size;
    case Kind::line:
    case Kind::dim:
      return p == P::length;
    case Kind::door:
      return p == P::length || p == P::height || p == P::sill || p == P::net;
    case Kind::window:
      return p == P::length || p == P::height || p == P::sill || p == P::net || p == P::recess || p == P::gap;
    case Kind::circle:
    case Kind::light:
    case Kind::air:
      break;
  }
  return false;
}

}  // namespace

bool value_fits_property(const Value& v, Property p) {
  // The case numbers follow the order of alternatives in Value: 0 size, 1 material, 2 wood, 3
  // area. Reordering the variant would silently change which rule applies.
  switch (v.index()) {
    case 1:
      return p == Property::core;
    case 2:
      return p == Property::fibre;
    case 3: {
      const Area& a = std::get<3>(v);
      if (p != Property::net || !in(a.width, 1, max_size) || !in(a.height, 1, max_size) ||
          a.cuts.size() > 50'000)
        return false;
      // Computed in double because the product of two sizes near the limit, about 1e24, does not
      // fit in 64 bits.
      double net = static_cast<double>(a.width) * static_cast<double>(a.height);
      std::map<std::uint32_t, bool> ids;
      for (const Void& c : a.cuts) {
        if (!subject_sound(c.item) || (c.item.kind != Kind::door && c.item.kind != Kind::window))
          return false;
        // An opening may be deducted once; a second cut with the same id refuses the whole area.
        if (!ids.emplace(c.item.id, true).second) return false;
        if (!in(c.width, 1, max_size) || !in(c.height, 1, max_size)) return false;
        net -= static_cast<double>(c.width) * static_cast<double>(c.height);
      }
      // 1e12 µm² make 1 m², and the net area may fall below zero by no more than 0.00001 m². An
      // area of 4,000,000 × 2,500,000 µm with a cut of 1,000,000 × 2,000,000 µm leaves 8 m².
      return net / 1e12 >= -0.00001;
    }
    default: {
      // A plain size cannot stand for an area, a material or an insulation kind. Of the remaining
      // properties, only sill may be 0.
      if (p == Property::net || p == Property::core || p == Property::fibre) return false;
      std::int64_t size = std::get<0>(v);
      return p == Property::sill ? in(size, 0, max_size) : in(size, 1, max_size);
    }
  }
}

grundlage::Result<void> validate_basis(const Basis& b) {
  bool sound = subject_sound(b.subject) && kind_carries(b.subject.kind, b.field) &&
               value_fits_property(b.value, b.field);
  // Coordinates may be negative, unlike sizes, and reach four times as far.
  for (std::int64_t n : b.location) sound = sound && in(n, -4'000'000'000'000, 4'000'000'000'000);
  // An observation is accepted for a length only, and its segment has to name the same element by
  // id and key as the subject does.
  if (sound && b.observation) {
    const auto* element = std::get_if<Element>(&b.observation->segment);
    sound = b.field == Property::length && element && element->id == b.subject.id &&
            element->key == b.subject.key;
  }
  if (!sound) return grundlage::fail(inconsistent);
  // The measured length it rests on obeys the field book's own rules.
  if (b.observation) return check_observation(*b.observation);
  return {};
}

namespace {

// A measurement needs a property that is a size, a value of at least 10 µm and an uncertainty
// between 1 µm and 100 m; an uncertainty of zero is refused.
bool measure_sound(Property p, std::int64_t um, std::int64_t sigma) {
  return p != Property::net && p != Property::core && p != Property::fibre && in(um, 10, max_size) &&
         in(sigma, 1, 100'000'000);
}

// Confirm, Reject and Unknown match no branch and pass, as they carry no data to test.
grundlage::Result<void> check_action(const Entry& e) {
  const Basis& b = e.basis;
  constexpr const char* measure_message =
      "Für das Hand- oder Lasermaß sind ein positiver Wert und eine Messunsicherheit nötig.";
  if (const auto* d = std::get_if<Distance>(&e.action)) {
    if (!measure_sound(b.field, d->um, d->sigma)) return grundlage::fail(measure_message);
  } else if (const auto* a = std::get_if<Adopt>(&e.action)) {
    if (!measure_sound(b.field, a->um, a->sigma)) return grundlage::fail(measure_message);
    // The earlier basis has to satisfy the full basis rules on its own, including those for its
    // observation.
    if (auto before = validate_basis(a->before); !before) return before;
    const Subject& s = a->before.subject;
    const auto* size = std::get_if<0>(&b.value);
    // The adapted geometry may miss the measurement by 1 µm either way: for 4,012,000 µm measured,
    // 4,011,999 to 4,012,001 pass. The value must also differ from the earlier one, so an adoption
    // that changed nothing is refused.
    bool sound = a->before.field == b.field && s == b.subject && size && *size - a->um <= 1 &&
                 a->um - *size <= 1 && !json::equal(a->before.value, b.value) &&
                 (b.field == Property::length || b.field == Property::height || b.field == Property::sill);
    if (!sound) return grundlage::fail("Das übernommene Maß passt nicht zur geänderten Geometrie.");
  } else if (const auto* s = std::get_if<Suggestion>(&e.action)) {
    using P = Property;
    P p = b.field;
    // user_changed has to agree with the values: if 240,000 µm was suggested, a basis value of
    // 240,000 requires false and 200,000 requires true. The origin is limited to a wall or window
    // but is not compared with the entry's subject.
    bool sound =
        subject_sound(s->origin) && (s->origin.kind == Kind::wall || s->origin.kind == Kind::window) &&
        s->history != 0 && value_fits_property(s->before, p) && value_fits_property(s->suggested, p) &&
        !json::equal(s->before, s->suggested) && s->user_changed == !json::equal(b.value, s->suggested) &&
        (p == P::thickness || p == P::core || p == P::core_size || p == P::fibre || p == P::fibre_size ||
         p == P::recess || p == P::gap) &&
        is_clean_text(s->request, 1600) && is_clean_text(s->reason, 1200) && is_clean_text(s->check, 1200);
    if (!sound) return grundlage::fail(inconsistent);
  }
  return {};
}

}  // namespace

// The entry's own digest field is left out, so the result is the same before and after it is
// filled in; the journal check relies on this when it recomputes the sum.
std::string evidence_entry_digest(const Entry& e, std::string_view previous) {
  json::Array a;
  a.reserve(7);
  a.emplace_back(std::uint64_t{1});
  a.push_back(json::to_value(e.seq));
  a.push_back(json::to_value(e.prior));
  a.push_back(json::to_value(e.basis));
  a.push_back(json::to_value(e.action));
  a.push_back(json::to_value(e.note));
  a.emplace_back(std::string(previous));
  return grundlage::hashing::sha256_hex(json::write(json::Value(std::move(a))));
}

grundlage::Result<void> validate_evidence_action(const Entry& e) {
  return check_action(e);
}

grundlage::Result<void> validate_evidence_entry(const Entry& e) {
  // The basis goes first, so its message is the one returned when the action or note is faulty
  // too.
  if (auto basis = validate_basis(e.basis); !basis) return basis;
  if (auto action = check_action(e); !action) return action;
  if (!is_clean_text(e.note, 400))
    return grundlage::fail("Einen nachvollziehbaren Beleg oder Grund mit bis zu 400 Zeichen angeben.");
  return {};
}

grundlage::Result<std::uint32_t> append_evidence_entry(Journal& journal, Basis basis, Evidence action,
                                                       std::string note, std::optional<std::uint32_t> prior) {
  // Refuses at the limit, while the journal check accepts a journal of exactly max_entries.
  if (journal.size() >= max_entries)
    return grundlage::fail("Das Quellenverzeichnis hat 100.000 Einträge erreicht.");
  // The number comes from the journal's size, which holds as long as entries are only added at the
  // end. The digest stays empty until the entry has passed its checks.
  Entry e{static_cast<std::uint32_t>(journal.size() + 1),
          prior,
          std::move(basis),
          std::move(action),
          std::move(note),
          {}};
  if (auto ok = validate_evidence_entry(e); !ok) return std::unexpected(ok.error());
  // An entry the project file could not hold (a number that is not finite) is not sealed into the chain.
  if (auto text = grundlage::json::write(e); !text) return std::unexpected(text.error());
  // Taken before push_back, while journal.back() is still the preceding entry.
  e.digest = evidence_entry_digest(
      e, journal.empty() ? std::string_view() : std::string_view(journal.back().digest));
  journal.push_back(std::move(e));
  return journal.back().seq;
}

grundlage::Result<void> check_evidence_report(const Journal& journal) {
  if (journal.size() > max_entries) return grundlage::fail(inconsistent);
  // A property is one part (key, id and kind) and one field.
  std::map<std::tuple<std::string, std::uint32_t, gebaeude::Kind, Property>, std::uint32_t> last;
  // Views the digest inside the journal, which stays valid because the journal is not modified
  // during the loop.
  std::string_view previous;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const Entry& e = journal[i];
    if (auto ok = validate_evidence_entry(e); !ok) return ok;
    if (e.seq != i + 1) return grundlage::fail(inconsistent);
    auto key = std::make_tuple(e.basis.subject.key, e.basis.subject.id, e.basis.subject.kind, e.basis.field);
    auto found = last.find(key);
    // Stays empty for the first entry on a property. If entries 1 and 4 concern the same wall's
    // length and none between them does, entry 4 has to name 1 as its prior.
    std::optional<std::uint32_t> expected;
    if (found != last.end()) expected = found->second;
    if (e.prior != expected) return grundlage::fail(inconsistent);
    // Updated only after the comparison; otherwise an entry would be expected to name itself.
    last[key] = e.seq;
    if (evidence_entry_digest(e, previous) != e.digest) return grundlage::fail(inconsistent);
    previous = e.digest;
  }
  return {};
}

}  // namespace ortval::aufmass::belege

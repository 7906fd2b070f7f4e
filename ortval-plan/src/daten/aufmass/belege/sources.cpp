/*
 * Looks up the journal entries of one property and turns them, together with the plan value, into
 * German text. latest_evidence_for supplies the newest entry, evaluate_value_status weighs it
 * against the basis and its field book observation, and describe_value_sources renders the
 * resulting status as paragraphs. record_evidence is the one function here that changes the
 * journal. Statuses and chains hold pointers to the caller's basis and entries, not copies. Sizes
 * and uncertainties in entries are integer micrometres, while observations carry millimetres as
 * doubles, so the two are converted before they are compared.
 */
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"

#include <cmath>
#include <utility>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"

namespace ortval::aufmass::belege {
namespace {

using gebaeude::Kind;

std::string mm(double v) {
  return format_decimal_comma(v, 3);
}
// Three decimals of a millimetre are exactly one micrometre, so the text keeps the last stored
// digit: 2500500 becomes 2500.5 and reads "2500,5".
std::string um_as_mm(std::int64_t um) {
  return mm(static_cast<double>(um) / 1000.0);
}
std::string metres6(std::int64_t um) {
  return format_decimal_comma(static_cast<double>(um) / 1e6, 6);
}

// The separator goes in only when text is already there, so callers can add notes in any
// combination without a leading line break.
void add_line(std::string& lines, std::string_view line) {
  if (!lines.empty()) lines += '\n';
  lines += line;
}
void add_paragraph(std::string& text, std::string_view paragraph) {
  if (!text.empty()) text += "\n\n";
  text += paragraph;
}

// The measured value and its uncertainty of a distance or an adopted measure.
std::optional<std::pair<std::int64_t, std::int64_t>> measured(const Evidence& action) {
  // Both numbers are micrometres, value first. An empty result sends evaluate_value_status on to
  // the kinds of evidence that carry no measurement.
  if (const auto* d = std::get_if<Distance>(&action)) return std::pair{d->um, d->sigma};
  if (const auto* a = std::get_if<Adopt>(&action)) return std::pair{a->um, a->sigma};
  return std::nullopt;
}

std::string measure_line(Instrument how, std::int64_t um, std::int64_t sigma) {
  return std::string(instrument_label(how)) + " · " + um_as_mm(um) + " ± " + um_as_mm(sigma) + " mm";
}

}  // namespace

// Value and location are left out on purpose: an entry made before the plan changed must still be
// found, so that evaluate_value_status can mark it as stale instead of losing it.
bool same_property(const Basis& a, const Basis& b) {
  return a.field == b.field && a.subject == b.subject;
}

// The result points into the journal itself and is null when the property has no entry yet.
const Entry* latest_evidence_for(const Journal& journal, const Basis& basis) {
  for (auto it = journal.rbegin(); it != journal.rend(); ++it)
    if (same_property(it->basis, basis)) return &*it;
  return nullptr;
}

std::vector<const Entry*> evidence_chain(const Journal& journal, const Basis& basis) {
  std::vector<const Entry*> chain;
  const Entry* e = latest_evidence_for(journal, basis);
  while (e) {
    chain.push_back(e);
    // An entry's seq is its position counted from 1, so seq 4 sits at index 3. Requiring prior to
    // be below the entry's own seq makes the walk go strictly backwards, for example 6, 4, 1, and
    // therefore end. The size test keeps the index below inside the journal.
    if (!e->prior || *e->prior == 0 || *e->prior >= e->seq || *e->prior > journal.size()) break;
    e = &journal[*e->prior - 1];
  }
  return chain;
}

grundlage::Result<std::uint32_t> record_evidence(Journal& journal, Basis basis, Evidence action,
                                                 std::string note) {
  // Stays empty for the first entry of a property. The seq is copied out before the append, so the
  // pointer into the journal is not used once the journal has grown.
  std::optional<std::uint32_t> prior;
  if (const Entry* last = latest_evidence_for(journal, basis)) prior = last->seq;
  return append_evidence_entry(journal, std::move(basis), std::move(action), std::move(note), prior);
}

std::string format_decimal_comma(double value, int decimals) {
  return grundlage::text::decimal_comma(value, decimals, grundlage::text::Zeros::trim);
}

std::string_view property_label(Property field, Kind kind) {
  // Doors and windows share wording for width and area, but the sill further down separates them:
  // "Brüstung" for a window, "Schwelle" for every other kind.
  const bool opening = kind == Kind::door || kind == Kind::window;
  switch (field) {
    case Property::length:
      return opening ? "Breite" : "Länge";
    case Property::height:
      return "Höhe";
    case Property::thickness:
      return "Wandstärke";
    case Property::sill:
      return kind == Kind::window ? "Brüstung" : "Schwelle";
    case Property::net:
      return opening ? "Öffnungsfläche" : "Nettofläche";
    case Property::core:
      return "Tragschicht";
    case Property::core_size:
      return "Kerndicke";
    case Property::fibre:
      return "Dämmstoff";
    case Property::fibre_size:
      return "Dämmstärke";
    case Property::recess:
      return "Einrückung";
    case Property::gap:
      return "Montagefuge";
  }
  return "Länge";
}

std::string_view evidence_label(const Evidence& action) {
  // Indexed by the position of the alternative in Evidence, so the order of these texts must match
  // the order of the variant. Adding or moving an alternative there needs the same change here.
  static constexpr std::string_view labels[] = {"Messung",
                                                "Bestätigung",
                                                "Zurückgewiesen",
                                                "Annahme",
                                                "Aus der Detailprüfung",
                                                "Messung und Modelländerung"};
  return labels[action.index()];
}

std::string_view instrument_label(Instrument how) {
  return how == Instrument::laser ? "Laserdistanz" : "Bandmaß";
}

double net_area_m2(const Area& area) {
  // The sides become doubles before they are multiplied, which keeps products of two micrometre
  // counts out of integer arithmetic. A wall of 5 m × 2.5 m gives 1.25e13; less an opening of 1.01
  // m × 2.135 m, and divided by 1e12, that leaves 10.34365 m².
  double net = static_cast<double>(area.width) * static_cast<double>(area.height);
  for (const Void& v : area.cuts) net -= static_cast<double>(v.width) * static_cast<double>(v.height);
  return net / 1e12;
}

std::string format_basis_value(const Value& value) {
  // The cases are positions in the Value variant: size in micrometres, core material, insulation
  // flag, area. The default takes area for granted, so a further alternative without its own case
  // would make std::get throw.
  switch (value.index()) {
    case 0:
      return um_as_mm(std::get<0>(value)) + " mm";
    case 1:
      return std::string(typen::aufbau::core_label(std::get<1>(value)));
    case 2:
      return std::get<2>(value) ? "Holzfaser" : "Mineralwolle";
    default:
      return format_decimal_comma(net_area_m2(std::get<3>(value)), 5) + " m²";
  }
}

std::optional<std::string> explain_area_value(const Value& value) {
  const auto* area = std::get_if<3>(&value);
  if (!area) return std::nullopt;
  const double gross = static_cast<double>(area->width) * static_cast<double>(area->height) / 1e12;
  std::string out = metres6(area->width) + " m × " + metres6(area->height) +
                    " m = " + format_decimal_comma(gross, 5) + " m²";
  for (const Void& v : area->cuts)
    out += "\n\u2212 " + std::string(gebaeude::kind_word(v.item.kind)) + " #" + std::to_string(v.item.id) +
           "   " + metres6(v.width) + " m × " + metres6(v.height) + " m";
  // Goes through format_basis_value so that the result line shows the same rounded number as the
  // other texts. For the wall above net_area_m2's example, 12,5 m² gross ends in "10,34365 m²".
  out += "\nErgebnis   " + format_basis_value(value);
  return out;
}

std::optional<std::string> plan_deviation_note(const Basis& basis, double measured_mm, double sigma_mm) {
  const auto* size = std::get_if<0>(&basis.value);
  if (!size) return std::nullopt;
  const double d = static_cast<double>(*size) / 1000.0 - measured_mm;
  // Half a micrometre of slack absorbs rounding from the conversion to double, so a deviation
  // equal to the uncertainty gives no note. With 2500 ± 2 mm measured, a plan of 2502 mm stays
  // silent and 2503 mm yields "Plan +3 mm". Written as a negated comparison, it also returns
  // nothing when a number is NaN.
  if (!(std::abs(d) > sigma_mm + 0.0005)) return std::nullopt;
  return "Plan " + std::string(d > 0 ? "+" : "") + mm(d) +
         " mm gegenüber der Messung. Die Abweichung ist größer als die angegebene Messunsicherheit.";
}

std::string_view value_state_label(ValueState state) {
  switch (state) {
    case ValueState::measured:
      return "Gemessen";
    case ValueState::derived:
      return "Geometrisch abgeleitet";
    case ValueState::suggestion:
      return "KI-Vorschlag";
    case ValueState::confirmed:
      return "Manuell bestätigt";
    case ValueState::open:
      break;
  }
  return "Ungeklärt";
}

// Measured and confirmed share one colour, so colour alone does not tell them apart; the label has
// to be shown with it.
std::array<unsigned char, 3> value_state_colour(ValueState state) {
  switch (state) {
    case ValueState::measured:
    case ValueState::confirmed:
      return {0, 120, 140};
    case ValueState::derived:
      return {17, 32, 51};
    case ValueState::suggestion:
      return {90, 72, 157};
    case ValueState::open:
      break;
  }
  return {144, 80, 10};
}

// The state is settled in steps, and later steps override earlier ones: first the model, then the
// field book observation, then the journal entry. Reordering the blocks would change which source
// wins.
ValueStatus evaluate_value_status(const Basis& basis, const Entry* entry) {
  ValueStatus s;
  s.basis = &basis;
  s.entry = entry;
  // Compares the whole basis, unlike same_property, so a moved part, a changed plan value or a
  // different observation each make the entry stale.
  s.stale = entry && entry->basis != basis;
  const bool area = basis.value.index() == 3;
  if (area) s.origin = "Aus dem Modell";
  s.state = area ? ValueState::derived : ValueState::open;

  const SurveyObservation* o = basis.observation ? &*basis.observation : nullptr;
  if (o) {
    s.origin = mm(o->measured_mm) + " ± " + mm(o->sigma_mm) + " mm";
    const auto* element = std::get_if<Element>(&o->segment);
    // An observation proves the value only while it refers to a drawing item whose recorded
    // position equals the current location exactly, to the micrometre, and carries no sight
    // warning. Otherwise its figures still appear as origin, but the state is not raised.
    if (element && element->position == basis.location && !o->sight)
      s.state = ValueState::measured;
    else
      add_line(s.notes, "Die ursprünglichen Messpunkte oder ihre Sichtbarkeit haben sich geändert.");
    if (o->role == ObservationRole::fabrication)
      add_line(s.notes, "Für ein Fertigungsmaß zählt allein die separate Prüfung im Feldbuch.");
  }

  if (entry && s.stale) {
    const std::string was = format_basis_value(entry->basis.value);
    add_line(s.notes,
             "Beleg " + std::to_string(entry->seq) + " gehört zum früheren Stand mit " + was +
                 ". Lage, Planwert oder Quelle erneut prüfen.");
    // A stale entry withdraws even a state of measured that the observation has just set. The
    // origin is filled only if still empty, so the observation's figures or "Aus dem Modell"
    // remain in place.
    s.state = ValueState::open;
    if (s.origin.empty()) s.origin = "Vorher " + was;
  } else if (entry) {
    if (auto m = measured(entry->action)) {
      const double um = static_cast<double>(m->first) / 1000.0,
                   sigma = static_cast<double>(m->second) / 1000.0;
      s.origin = um_as_mm(m->first) + " ± " + um_as_mm(m->second) + " mm";
      bool same_as_book = false;
      if (o) {
        // The ranges are disjoint when the values lie further apart than both uncertainties
        // together: 2500 ± 2 and 2506 ± 3 differ by 6, more than 5, and give the note; 2505 ± 3
        // just touches and does not.
        if (std::abs(o->measured_mm - um) > o->sigma_mm + sigma)
          add_line(s.notes, "Die Messbereiche von Feldbuch und Zusatzmessung überlappen sich nicht.");
        same_as_book = o->measured_mm == um && o->sigma_mm == sigma;
      }
      // When the entry repeats the field book's figures, the deviation note is left to the field
      // book check at the end, which would otherwise say the same thing twice.
      if (!same_as_book)
        if (auto note = plan_deviation_note(basis, um, sigma)) add_line(s.notes, *note);
      s.state = ValueState::measured;
    } else if (std::holds_alternative<Confirm>(entry->action)) {
      s.origin = "Beleg " + std::to_string(entry->seq);
      s.state = ValueState::confirmed;
    } else if (std::holds_alternative<Reject>(entry->action)) {
      s.origin = "Zurückgewiesen";
      s.state = ValueState::open;
    } else if (std::holds_alternative<Unknown>(entry->action)) {
      s.origin = "Annahme";
      s.state = ValueState::open;
    } else if (const auto* g = std::get_if<Suggestion>(&entry->action)) {
      s.origin = format_basis_value(entry->basis.value);
      s.state = ValueState::suggestion;
      if (g->user_changed) add_line(s.notes, "Der Vorschlag wurde vor der Übernahme von Hand korrigiert.");
    }
  }

  // Runs for current and stale entries alike, because the observation is compared with the plan
  // independently of the journal. The hint about adopting comes from the geometry having been
  // fitted to this very distance, which therefore cannot confirm it.
  if (o) {
    if (entry && std::holds_alternative<Adopt>(entry->action))
      add_line(
          s.notes,
          "Die ursprüngliche Strecke wurde zum Anpassen verwendet. Für eine unabhängige Prüfung neu messen.");
    if (auto note = plan_deviation_note(basis, o->measured_mm, o->sigma_mm))
      add_line(s.notes, "Feldbuch · " + *note);
  }
  return s;
}

std::string describe_evidence(const Entry& entry) {
  const Evidence& action = entry.action;
  if (const auto* d = std::get_if<Distance>(&action)) return measure_line(d->how, d->um, d->sigma);
  if (const auto* a = std::get_if<Adopt>(&action))
    return measure_line(a->how, a->um, a->sigma) + "\nGeometrie   " + format_basis_value(a->before.value) +
           " → " + format_basis_value(entry.basis.value);
  if (std::holds_alternative<Confirm>(action))
    return "Planwert " + format_basis_value(entry.basis.value) + " anhand des Belegs bestätigt.";
  if (std::holds_alternative<Reject>(action))
    return "Bisherige Aussage zurückgewiesen. Beleg und gesicherter Wert bleiben im Verlauf erhalten.";
  if (std::holds_alternative<Unknown>(action))
    return "Ungeklärte Eigenschaft. Die Annahme wird nicht als Messung übernommen.";
  // Every other alternative has returned by now, so std::get succeeds. A new kind of evidence
  // needs its own branch above, or this line throws.
  const auto& g = std::get<Suggestion>(action);
  // Three values are listed because they can all differ: the one before, the one suggested, and
  // the one finally taken over, which the user may have corrected by hand.
  return "Auftrag · " + g.request + "\nAusgangsbauteil #" + std::to_string(g.origin.id) + " · Detailstand " +
         std::to_string(g.history) + (g.shared ? " · gemeinsamer Typ" : "") + "\nBisher " +
         format_basis_value(g.before) + " · vorgeschlagen " + format_basis_value(g.suggested) +
         " · übernommen " + format_basis_value(entry.basis.value) + "\n" + g.reason + "\nPrüfung · " +
         g.check;
}

std::string describe_value_sources(const ValueStatus& status) {
  std::string out;
  if (const Basis* b = status.basis) {
    if (const auto& o = b->observation) {
      const auto* element = std::get_if<Element>(&o->segment);
      // Returns at once and drops the area and entry paragraphs too: without a drawing item there
      // is no initial plan size to print.
      if (!element) return "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.";
      add_paragraph(out,
                    o->id + " · " + std::string(source_label(o->source)) + " · " +
                        std::string(role_label(o->role)) + "\n" + o->evidence + "\n" + o->location + " · " +
                        o->frame + "\nAufgenommenes Maß   " + mm(o->measured_mm) + " ± " + mm(o->sigma_mm) +
                        " mm\nPlan bei der Aufnahme   " + mm(element->initial_mm) + " mm");
      if (o->mobile) add_paragraph(out, "Original aus der mobilen Erfassung. Medien im Aufmaß prüfen.");
      if (o->verification) add_paragraph(out, "Protokoll · " + *o->verification);
    }
    if (auto area = explain_area_value(b->value)) add_paragraph(out, *area);
  }
  if (const Entry* e = status.entry)
    add_paragraph(out,
                  "Beleg " + std::to_string(e->seq) + " · " + std::string(evidence_label(e->action)) +
                      (status.stale ? " · früherer Stand" : "") + "\n" + e->note + "\n" +
                      describe_evidence(*e));
  if (out.empty())
    out =
        "Der Planwert hat noch keinen Beleg. Verdeckte Schichten und unbekannte Baustoffe bleiben Annahmen.";
  return out;
}

std::array<std::string, 5> format_axes_m(const Position& location) {
  std::array<std::string, 5> out;
  for (std::size_t i = 0; i < 5; ++i)
    out[i] = format_decimal_comma(static_cast<double>(location[i]) / 1e6, 4);
  return out;
}

}  // namespace ortval::aufmass::belege

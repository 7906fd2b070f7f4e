/*
 * Turns study records, rule packages and site data into display rows. The analysis table takes its
 * status from the stored calculation records. The two rule tables share one numeric decision,
 * which is made from package, site, topic number and note and is then translated into a German or
 * Italian phrase. Topic numbers tie everything together: they index the topic names, the subject
 * codes and the notes map. Nothing is cached, so each call reflects the arguments as they are.
 */
#include "ortval-study/src/report/status.hpp"

#include <algorithm>

#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/study/results.hpp"

namespace studie::report {

namespace {

// The position is the topic number and must match the order of `codes` below, because a row's name
// and its rule status are looked up by the same number.
constexpr std::array<TopicNames, 13> topics{{{"Wärmeschutz", "Isolamento termico"},
                                             {"Wärmebrücken", "Ponti termici"},
                                             {"Feuchteschutz", "Protezione dall’umidità"},
                                             {"Energiebedarf", "Fabbisogno energetico"},
                                             {"Sommerkomfort", "Comfort estivo"},
                                             {"Lüftung und Luftqualität", "Ventilazione e qualità dell’aria"},
                                             {"Tageslicht", "Luce naturale"},
                                             {"Raumakustik", "Acustica degli ambienti"},
                                             {"Luftschall", "Rumore aereo"},
                                             {"Trittschall", "Calpestio"},
                                             {"Anlagengeräusche", "Rumore degli impianti"},
                                             {"Außenlärm", "Rumore esterno"},
                                             {"Fensterprüfung", "Prestazioni delle finestre"}}};
// Subject codes by topic number, compared byte for byte with the `subjects` of a package. A code
// spelled differently here would put its topic out of scope in the packages that list it.
constexpr std::array<const char*, 13> codes{"THERMAL",
                                            "BRIDGE",
                                            "MOISTURE",
                                            "ENERGY",
                                            "SUMMER",
                                            "VENT",
                                            "LIGHT",
                                            "RT",
                                            "AIR",
                                            "IMPACT",
                                            "HVAC",
                                            "NOISE",
                                            "GLAZING"};

// Unicode white space, so that a text of only no-break spaces counts as blank.
std::string_view trim(std::string_view t) {
  return grundlage::text::trim_white_space(t);
}

// Linear search with exact comparison: case, accents and surrounding spaces count, so " Bayern"
// does not match "Bayern".
template <class List>
bool holds(const List& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Null means there is no note for the topic, which differs from a note with empty fields only in
// how it was reached; both end as unchecked. The pointer refers into the map and is valid while
// that entry exists.
const records::Note* note_of(const std::map<std::uint64_t, records::Note>& notes, std::uint64_t t) {
  auto it = notes.find(t);
  return it == notes.end() ? nullptr : &it->second;
}

}  // namespace

std::span<const TopicNames> check_topics() {
  return topics;
}

std::string_view analysis_name(records::CalculationKind kind, bool it) {
  constexpr TopicNames names[] = {{"Wärmeschutz", "Isolamento termico"},
                                  {"Wärmebrücken", "Ponti termici"},
                                  {"Energiebedarf", "Fabbisogno energetico"},
                                  {"Tageslicht", "Luce naturale"},
                                  {"Akustik", "Acustica"},
                                  {"Hygrothermik", "Igrotermia"}};
  // The enumerator value is the index and has no range check, so the names must follow the order
  // of `CalculationKind`, and a new kind needs a name here.
  return names[std::size_t(kind)][it ? 1 : 0];
}

std::vector<AnalysisRow> analysis_status_rows(std::span<const records::CalculationKind> methods,
                                              const records::Study& s, bool it) {
  std::vector<AnalysisRow> rows;
  for (records::CalculationKind m : methods) {
    // Methods that do not depend on a zone are looked up with zone 0, so changing the selected
    // zone does not change their row.
    const std::uint64_t zone = study::zone_counts(m) ? s.zone : 0;
    AnalysisRow row;
    row.method = analysis_name(m, it);
    if (const records::Record* r = study::find_current_record(s, m, s.selected, zone)) {
      row.status = it ? "Attuale" : "Aktuell";
      row.time = std::to_string(r->elapsed_ms) + " ms";
      // A stamp shorter than 12 characters is taken whole, since `substr` cuts at the end of the
      // string.
      row.stamp = r->stamp.substr(0, 12);
    } else {
      // No current record leaves two cases. If a record of the same method, case and, where it
      // counts, zone exists, it is out of date and the row says changed; otherwise nothing was
      // calculated and the row says open.
      const bool any = std::any_of(s.records.begin(), s.records.end(), [&](const records::Record& r) {
        return r.result.kind() == m && r.case_index == s.selected &&
               (!study::zone_counts(m) || r.zone == zone);
      });
      row.status = any ? (it ? "Modificato" : "Geändert") : (it ? "Aperto" : "Offen");
      row.time = "–";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int rule_topic_status(const records::Package& p, const records::Site& site, std::uint64_t t,
                      const records::Note* note) {
  // The test for `t > 12` has to come before `codes[t]`, which has 13 entries. A package without
  // subjects covers no topic.
  if (site.country != p.code || t > 12 || p.subjects.empty() || !holds(p.subjects, codes[t])) return 0;
  if (!model::validate_site(site)) return 1;
  // Blank fields are tested before the membership checks below, so an empty region reports missing
  // data (1) and not another scope (0).
  for (const std::string* text : {&site.city, &site.kind, &site.use_case, &site.region})
    if (trim(*text).empty()) return 1;
  // The region must be one of this package's areas: "Tirol" passes with the Austrian package but
  // yields 0 with the German one.
  if (!holds(p.areas, site.region)) return 0;
  if (!holds(std::array<std::string_view, 3>{"renovation", "existing", "new"}, site.kind)) return 0;
  if (!holds(std::array<std::string_view, 4>{"other", "office", "school", "residential"}, site.use_case))
    return 0;
  if (!note) return 3;
  // All three references must hold visible text to reach 2. The next test uses the untrimmed
  // fields: source "X" with edition and clause empty gives 1, and so does a source of one space,
  // while three empty fields fall through to 3.
  if (!trim(note->source).empty() && !trim(note->edition).empty() && !trim(note->clause).empty()) return 2;
  if (!note->source.empty() || !note->edition.empty() || !note->clause.empty()) return 1;
  return 3;
}

std::string_view rule_status_text(int status, bool it) {
  constexpr TopicNames texts[] = {{"Anderer Geltungsbereich", "Altro ambito"},
                                  {"Angaben fehlen", "Dati mancanti"},
                                  {"Quelle in Prüfung", "Fonte in esame"},
                                  {"Ungeprüft", "Da verificare"}};
  // Values outside 0 to 3 are clamped, so 7 reads as unchecked and -1 as other scope.
  return texts[std::clamp(status, 0, 3)][it ? 1 : 0];
}

std::vector<TopicRow> rule_topic_rows(std::span<const TopicNames> names, std::uint64_t first,
                                      const std::map<std::uint64_t, records::Note>& notes,
                                      const records::Package& package, const records::Site& site, bool it) {
  std::vector<TopicRow> rows;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With `first` 3, the name at index 0 belongs to topic 3, so `names` must be the matching
    // slice of the topic list.
    const std::uint64_t t = first + i;
    const records::Note* note = note_of(notes, t);
    // The source cell and the status are independent: a note with only a source shows that source
    // although its status is still missing data. A blank source shows the open placeholder.
    const std::string_view source = note ? trim(note->source) : std::string_view();
    rows.push_back({std::string(names[i][it ? 1 : 0]),
                    source.empty() ? std::string(it ? "Da definire" : "Offen") : std::string(source),
                    std::string(rule_status_text(rule_topic_status(package, site, t, note), it))});
  }
  return rows;
}

std::vector<PackageRow> rule_package_rows(std::span<const TopicNames> names, std::uint64_t first,
                                          std::span<const records::Package, 3> packages,
                                          const records::Site& site,
                                          const std::map<std::uint64_t, records::Note>& notes, bool it) {
  std::vector<PackageRow> rows;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::uint64_t t = first + i;
    PackageRow row{std::string(names[i][it ? 1 : 0]), {}};
    // A package of another country is shown as unchecked. Going through `rule_topic_status` would
    // give 0 and the text for another scope, so that text appears here only for the site's own
    // country, for example when the region is not in its areas.
    for (std::size_t k = 0; k < 3; ++k)
      row.status[k] =
          packages[k].code != site.country
              ? std::string(it ? "Da verificare" : "Ungeprüft")
              : std::string(rule_status_text(rule_topic_status(packages[k], site, t, note_of(notes, t)), it));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace studie::report

/*
 * Supplies the three country rule packages, the starting site for a country and the key for a
 * site's notes. The packages are JSON texts compiled into the program, parsed together once and
 * then shared by reference. Lookup by country works on the fixed order DE, AT, IT, and the scope
 * key takes its edition from that lookup. A parse failure ends the program, so callers never
 * receive a partly filled set.
 */
#include "ortval-study/src/rules/packages.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "Grundlage/json/json.hpp"
#include "ortval-study/src/canonical/canonical.hpp"

namespace studie::rules {

namespace {

// The package texts as the program carries them.
constexpr const char* package_de = R"json({
  "code": "DE",
  "edition": "DE-0.1.0",
  "title": [
    "Deutschland",
    "Germania"
  ],
  "levels": [
    [
      "Bundesrecht",
      "Diritto federale"
    ],
    [
      "Bundesland",
      "Land"
    ],
    [
      "Technische Regeln",
      "Regole tecniche"
    ]
  ],
  "areas": [
    "Baden-Württemberg",
    "Bayern",
    "Berlin",
    "Brandenburg",
    "Bremen",
    "Hamburg",
    "Hessen",
    "Mecklenburg-Vorpommern",
    "Niedersachsen",
    "Nordrhein-Westfalen",
    "Rheinland-Pfalz",
    "Saarland",
    "Sachsen",
    "Sachsen-Anhalt",
    "Schleswig-Holstein",
    "Thüringen"
  ],
  "subjects": [
    "THERMAL",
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
    "GLAZING"
  ],
  "status": "unreviewed",
  "approved": []
})json";
// The `areas` are compared exactly with a site's region and the `subjects` with the topic codes of
// the status tables, so a changed spelling here changes which sites and topics are in scope.
constexpr const char* package_at = R"json({
  "code": "AT",
  "edition": "AT-0.1.0",
  "title": [
    "Österreich",
    "Austria"
  ],
  "levels": [
    [
      "Nationale Grundlagen",
      "Riferimenti nazionali"
    ],
    [
      "Bundesland",
      "Land"
    ],
    [
      "Technische Regeln",
      "Regole tecniche"
    ]
  ],
  "areas": [
    "Burgenland",
    "Kärnten",
    "Niederösterreich",
    "Oberösterreich",
    "Salzburg",
    "Steiermark",
    "Tirol",
    "Vorarlberg",
    "Wien"
  ],
  "subjects": [
    "THERMAL",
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
    "GLAZING"
  ],
  "status": "unreviewed",
  "approved": []
})json";
// Changing `edition` in any of the three texts also changes the scope keys of the sites that use
// that package, and notes kept under the old key are then no longer found.
constexpr const char* package_it = R"json({
  "code": "IT",
  "edition": "IT-0.1.0",
  "title": [
    "Italien",
    "Italia"
  ],
  "levels": [
    [
      "Nationale Grundlagen",
      "Riferimenti nazionali"
    ],
    [
      "Region oder autonome Provinz",
      "Regione o provincia autonoma"
    ],
    [
      "Technische Regeln",
      "Regole tecniche"
    ]
  ],
  "areas": [
    "Abruzzo",
    "Basilicata",
    "Calabria",
    "Campania",
    "Emilia-Romagna",
    "Friuli-Venezia Giulia",
    "Lazio",
    "Liguria",
    "Lombardia",
    "Marche",
    "Molise",
    "Piemonte",
    "Puglia",
    "Sardegna",
    "Sicilia",
    "Toscana",
    "Trentino-Alto Adige / Südtirol",
    "Provincia autonoma di Dadoruv",
    "Provincia autonoma di Trento",
    "Umbria",
    "Valle d’Aosta",
    "Veneto"
  ],
  "subjects": [
    "THERMAL",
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
    "GLAZING"
  ],
  "status": "unreviewed",
  "approved": []
})json";

}  // namespace

// `call_once` makes concurrent first callers wait until all three packages are filled. The array
// is static, so the returned references stay valid while the program runs normally.
const std::array<records::Package, 3>& country_packages() {
  static std::array<records::Package, 3> packages;
  static std::once_flag once;
  std::call_once(once, [] {
    // This order is relied on by index in `rule_package_for_country` and by the status columns of
    // the package table.
    const char* texts[] = {package_de, package_at, package_it};
    for (std::size_t i = 0; i < 3; ++i) {
      auto p = grundlage::json::read<records::Package>(texts[i]);
      // The text is part of the program, so no user input can cause this and there is nothing to
      // retry; the process stops with a message on stderr.
      if (!p) {
        std::fputs("Embedded country package\n", stderr);
        std::abort();
      }
      packages[i] = std::move(*p);
    }
  });
  return packages;
}

// Codes are case-sensitive: "at" selects the German package, as do "FR" and an empty string.
const records::Package& rule_package_for_country(std::string_view country) {
  const auto& p = country_packages();
  return country == "AT" ? p[1] : country == "IT" ? p[2] : p[0];
}

std::string today_local_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Writes into the local `tm`, so calls from several threads do not share a buffer as they would
  // with `localtime`.
  localtime_r(&now, &local);
  // Ten characters and the terminator fit, for example "2024-03-09".
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

// An unknown code such as "FR" gets the Berlin position but keeps "FR" as its country. Its package
// lookup then yields the German one, whose code differs, so its topics count as another scope. The
// region is not set here.
records::Site default_site_for_country(std::string_view country) {
  records::Site s;
  s.country = std::string(country);
  if (country == "IT") {
    s.city = "Dadoruv";
    s.lat = 46.5;
    s.lon = 11.35;
  } else if (country == "AT") {
    s.city = "Wien";
    s.lat = 48.21;
    s.lon = 16.37;
  } else {
    s.city = "Berlin";
    s.lat = 52.52;
    s.lon = 13.405;
  }
  s.date = today_local_date();
  s.kind = "new";
  s.use_case = "residential";
  s.utc_offset = 1.0;
  s.north = 0;
  s.oriented = true;
  return s;
}

// Equal fields give the same key, and changing any of them, the date included, leads to a separate
// set of notes. The order of the arguments is part of the key, so reordering them would orphan
// notes already kept.
std::string scope_key_of_site(const records::Site& site) {
  return store::hash_canonical_tuple(rule_package_for_country(site.country).edition,
                                     site.country,
                                     site.region,
                                     site.city,
                                     site.date,
                                     site.kind,
                                     site.use_case);
}

}  // namespace studie::rules

/*
 * Pins the built-in country packages, the default site for a country code and the key derived from
 * a site. The code decides by exact match which package or site is used, and an unknown one falls
 * back to Germany. The key then joins the package edition with the site's fields, so a new edition
 * or a changed date gives a new key.
 */
#include "ortval-study/src/rules/packages.hpp"

#include <gtest/gtest.h>

#include "Grundlage/hashing/sha256.hpp"

namespace studie::rules {
namespace {

TEST(CountryPackages, ThreeBuiltInPackages) {
  const auto& p = country_packages();
  const std::tuple<const char*, const char*, const char*, std::size_t> rows[] = {
      {"DE", "DE-0.1.0", "Germania", 16}, {"AT", "AT-0.1.0", "Austria", 9}, {"IT", "IT-0.1.0", "Italia", 22}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto [code, edition, italian, areas] = rows[i];
    EXPECT_EQ(p[i].code, code);
    EXPECT_EQ(p[i].edition, edition);
    EXPECT_EQ(p[i].title[1], italian);
    EXPECT_EQ(p[i].areas.size(), areas) << code;
    EXPECT_EQ(p[i].subjects.size(), 13u) << code;
    EXPECT_EQ(p[i].subjects.back(), "GLAZING");
  }
  EXPECT_EQ(p[2].areas[20], "Valle d’Aosta");
  EXPECT_EQ(p[2].levels[1][0], "Region oder autonome Provinz");
  // Addresses are compared, since the lookup returns a reference into the shared list. Lower case
  // "it" is as unknown as "CH" and gets the first package.
  EXPECT_EQ(&rule_package_for_country("CH"), &p[0]);
  EXPECT_EQ(&rule_package_for_country("it"), &p[0]);
  EXPECT_EQ(&rule_package_for_country("IT"), &p[2]);
}

TEST(DefaultSites, ByExactCountryCode) {
  const std::tuple<const char*, const char*, double, double> rows[] = {{"IT", "Dadoruv", 46.5, 11.35},
                                                                       {"AT", "Wien", 48.21, 16.37},
                                                                       {"DE", "Berlin", 52.52, 13.405},
                                                                       {"it", "Berlin", 52.52, 13.405},
                                                                       {"", "Berlin", 52.52, 13.405},
                                                                       {"ATX", "Berlin", 52.52, 13.405}};
  for (auto [code, city, lat, lon] : rows) {
    records::Site s = default_site_for_country(code);
    // The code is kept as given even where the rest falls back: "ATX" stays in a site that has
    // Berlin's city and coordinates.
    EXPECT_EQ(s.country, code);
    EXPECT_EQ(s.city, city) << code;
    EXPECT_EQ(s.lat, lat);
    EXPECT_EQ(s.lon, lon);
    EXPECT_EQ(s.region, "");
    EXPECT_EQ(s.date, today_local_date());
    EXPECT_EQ(s.kind, "new");
    EXPECT_EQ(s.use_case, "residential");
    EXPECT_EQ(s.utc_offset, 1.0);
    EXPECT_EQ(s.north, 0.0);
    EXPECT_TRUE(s.oriented);
  }
}

TEST(ScopeKey, FingerprintOfEditionAndSite) {
  records::Site s = default_site_for_country("AT");
  // The default date is today's, so it is fixed here to match the literal text hashed below.
  s.date = "2026-12-12";
  s.region = "Tirol";
  // The order of the seven fields is part of the key. Coordinates, offset and orientation do not
  // enter it.
  EXPECT_EQ(
      scope_key_of_site(s),
      grundlage::hashing::sha256_hex(R"(["AT-0.1.0","AT","Tirol","Wien","2026-12-12","new","residential"])"));
  records::Site later = s;
  later.date = "2026-12-13";
  EXPECT_NE(scope_key_of_site(later), scope_key_of_site(s));
}

}  // namespace
}  // namespace studie::rules

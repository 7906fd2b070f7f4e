#pragma once
// The country rule packages (Germany, Austria, Italy) built into the program, and the default site of a
// country.
#include <array>
#include <string>
#include <string_view>

#include "ortval-study/src/records/site.hpp"

namespace studie::rules {

// DE, AT, IT, read from their built-in texts on first use (from any thread) and kept.
const std::array<records::Package, 3>& country_packages();

// "AT" and "IT" (exactly) choose their packages, every other code the German one.
const records::Package& rule_package_for_country(std::string_view country);

// Berlin, Wien or Dadoruv with today's local date, `kind` "new", `use_case` "residential", one hour ahead
// of UTC, north up and confirmed; `country` as given.
records::Site default_site_for_country(std::string_view country);

// The key under which a site's check notes are kept: the fingerprint of the package edition and the site's
// country, region, city, date, kind and use.
std::string scope_key_of_site(const records::Site& site);

// Today's local date as YYYY-MM-DD.
std::string today_local_date();

}  // namespace studie::rules

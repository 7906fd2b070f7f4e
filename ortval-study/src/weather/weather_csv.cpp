/*
 * Reads hourly weather from CSV, checks it, writes it back as CSV, and derives the sun's
 * direction, driving rain on a facade and monthly figures from it. read_weather_csv passes each
 * row to hour_from_csv, then digests the raw bytes and runs validate_weather, so a series it
 * returns has no gaps and lies within the ranges. Parallel tables of column names and member
 * pointers drive reading and writing alike. A time stamp marks the end of its hour, so the sun and
 * month calculations go through hour_midpoint first.
 */
#include "ortval-study/src/weather/weather_csv.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>

#include "Grundlage/csv/reader.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/writer.hpp"
#include "ortval-study/src/canonical/canonical.hpp"

namespace studie::weather {

namespace {

using records::Hour;
using OptionalMember = std::optional<double> Hour::*;

constexpr const char* required_keys[] = {
    "time_utc", "temperature_c", "rh_pct", "rain_mm", "wind_ms", "wind_from_deg"};
// Pairs with required_keys by index. The time is no double, so slot 0 is null and must not be
// dereferenced: the reader branches on k == 0 and the writer starts at 1.
constexpr double Hour::*required_members[] = {
    nullptr, &Hour::temperature_c, &Hour::rh_pct, &Hour::rain_mm, &Hour::wind_ms, &Hour::wind_from_deg};
constexpr const char* optional_keys[] = {
    "ghi_wm2", "dni_wm2", "dhi_wm2", "wdr_mm", "facade_shortwave_wm2", "facade_longwave_loss_wm2"};
// Same order as optional_keys. validate_weather walks this table too, so a member added here also
// gets the range check there; the loops over the key tables count to a literal 6.
constexpr OptionalMember optional_members[] = {&Hour::ghi_wm2,
                                               &Hour::dni_wm2,
                                               &Hour::dhi_wm2,
                                               &Hour::wdr_mm,
                                               &Hour::facade_shortwave_wm2,
                                               &Hour::facade_longwave_loss_wm2};

// Decimal with an optional sign and exponent, or inf, infinity, nan in any case.
std::optional<double> parse_number(std::string_view s) {
  bool negative = false;
  // from_chars takes no leading plus, so the sign is stripped by hand and put back at the end. The
  // test for a second sign then refuses "+-5", which from_chars would otherwise read as -5.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '+' || s[0] == '-') return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // from_chars leaves v unchanged on this error, so the value has to come from strtod: 1e999 gives
  // infinity, 1e-999 gives zero.
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of doubles: the nearest infinity or zero, as a decimal reader rounds.
    std::string copy(s);
    v = std::strtod(copy.c_str(), nullptr);
  } else if (ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
  return negative ? -v : v;
}

std::string field_error(std::string_view key, std::string_view reason) {
  return "field `" + std::string(key) + "`: " + std::string(reason);
}

// Spells NaN and infinities so that parse_number reads them again; they are caught before the JSON
// formatter because JSON has no numbers for them.
void append_number(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v < 0 ? "-inf" : "inf";
  } else {
    char buf[32];
    out.append(buf, grundlage::json::format_f64(buf, v));
  }
}

// Both bounds are included. NaN fails both comparisons, so a NaN that parse_number accepted is
// refused later in validate_weather.
bool in(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

}  // namespace

std::optional<double> parse_csv_number(std::string_view s) {
  return parse_number(s);
}

// Matches cells to members by column name, so column order is free and unknown columns are
// ignored. Only the syntax is checked here; ranges and the hourly sequence are left to
// validate_weather.
grundlage::Result<Hour> hour_from_csv(const std::vector<std::string>& header,
                                      const std::vector<std::string>& row) {
  Hour h;
  bool seen_required[6]{};
  bool seen_optional[6]{};
  // Stops at the shorter of the two, so a required column beyond the end of a short row is
  // reported as missing by the last loop.
  for (std::size_t c = 0; c < header.size() && c < row.size(); ++c) {
    const std::string& name = header[c];
    const std::string& cell = row[c];
    for (std::size_t k = 0; k < 6; ++k) {
      if (name != required_keys[k]) continue;
      if (seen_required[k]) return grundlage::fail("duplicate field `" + name + "`");
      seen_required[k] = true;
      if (k == 0) {
        auto t = grundlage::dates::parse_rfc3339(cell);
        if (!t) return grundlage::fail(field_error(name, t.error()));
        h.time_utc = *t;
      } else {
        auto v = parse_number(cell);
        if (!v)
          return grundlage::fail(field_error(name, cell.empty() ? "empty value" : "invalid float literal"));
        h.*required_members[k] = *v;
      }
    }
    for (std::size_t k = 0; k < 6; ++k) {
      if (name != optional_keys[k]) continue;
      if (seen_optional[k]) return grundlage::fail("duplicate field `" + name + "`");
      // Marked before the empty test, so a repeated column is refused even if its first cell was
      // blank. A blank cell leaves the member without a value, which is distinct from zero.
      seen_optional[k] = true;
      if (cell.empty()) continue;
      auto v = parse_number(cell);
      if (!v) return grundlage::fail(field_error(name, "invalid float literal"));
      h.*optional_members[k] = *v;
    }
  }
  for (std::size_t k = 0; k < 6; ++k)
    if (!seen_required[k]) return grundlage::fail("missing field `" + std::string(required_keys[k]) + "`");
  return h;
}

// Writes all twelve columns even if no hour has an optional value; an absent value becomes an
// empty cell, which hour_from_csv reads as absent again.
std::string weather_csv_text(const records::Weather& w) {
  std::string out;
  for (std::size_t k = 0; k < 6; ++k) (out += required_keys[k]) += ',';
  for (std::size_t k = 0; k < 6; ++k) (out += optional_keys[k]) += k < 5 ? ',' : '\n';
  for (const Hour& h : w.hours) {
    out += grundlage::dates::format_utc(h.time_utc);
    for (std::size_t k = 1; k < 6; ++k) {
      out += ',';
      append_number(out, h.*required_members[k]);
    }
    for (std::size_t k = 0; k < 6; ++k) {
      out += ',';
      if (const auto& v = h.*optional_members[k]) append_number(out, *v);
    }
    out += '\n';
  }
  return out;
}

grundlage::Result<records::Weather> read_weather_csv(std::string_view source, std::string_view bytes) {
  if (bytes.size() > max_csv_bytes) return grundlage::fail("CSV > 128 MiB");
  grundlage::csv::Reader csv(bytes);
  std::vector<std::string> header, row;
  // next returns false both at the end of input and on a syntax error; an empty error text means
  // there was no header at all, reported as the missing time column.
  if (!csv.next(header)) return grundlage::fail(csv.error().empty() ? "time_utc" : csv.error());
  std::size_t time_column = header.size();
  for (std::size_t c = 0; c < header.size(); ++c)
    if (header[c] == "time_utc") {
      time_column = c;
      break;
    }
  if (time_column == header.size()) return grundlage::fail("time_utc");
  records::Weather w;
  w.source = std::string(source);
  while (csv.next(row)) {
    // Tested before the row is added, so exactly max_hours rows pass and one more fails.
    if (w.hours.size() == max_hours) return grundlage::fail("CSV > 30 Jahre / anni");
    std::string& t = row[time_column];
    bool utc = t.ends_with("Z") || t.ends_with("+00:00");
    if (t.empty() || !utc) return grundlage::fail("UTC · " + std::to_string(csv.line()));
    // Completes times without seconds: "2020-12-05T01:00Z" has 17 characters, and 22 with
    // "+00:00". The insertion at 16 lands just after the minutes, and as t refers into row,
    // hour_from_csv sees the completed text.
    if (t.size() == 17 || t.size() == 22) t.insert(16, ":00");
    auto h = hour_from_csv(header, row);
    if (!h) return grundlage::fail(grundlage::csv::position_text(csv) + ": " + h.error().text);
    w.hours.push_back(*h);
  }
  // The loop also ends on a syntax error; without this test a file broken halfway would pass as a
  // shorter series.
  if (!csv.error().empty()) return grundlage::fail(csv.error());
  if (w.hours.empty()) return grundlage::fail("Leere CSV / CSV vuoto");
  w.digest = grundlage::hashing::sha256_hex(bytes);
  if (auto ok = validate_weather(w); !ok) return std::unexpected(ok.error());
  return w;
}

// Accepts an empty series, since the loop does not run; read_weather_csv refuses that case itself.
grundlage::Result<void> validate_weather(const records::Weather& w) {
  if (w.hours.size() > max_hours) return grundlage::fail("CSV > 30 Jahre / anni");
  // Years 1 to 9998 as seconds since 1970.
  constexpr std::int64_t first_second = -62135596800;
  constexpr std::int64_t end_second = 253370764800;
  for (std::size_t i = 0; i < w.hours.size(); ++i) {
    const Hour& h = w.hours[i];
    std::string n = std::to_string(i + 2);
    const auto& t = h.time_utc;
    // The end is exclusive. With the step of exactly 3600 s below, a repeated hour (0), a gap
    // (7200) and a reversed order (-3600) all fail.
    bool whole = t.nanos == 0 && t.seconds % 3600 == 0 && t.seconds >= first_second && t.seconds < end_second;
    if (!whole || (i > 0 && t.seconds - w.hours[i - 1].time_utc.seconds != 3600))
      return grundlage::fail("Zeitlücke / Intervallo mancante · " + n);
    if (!in(h.temperature_c, -90, 70) || !in(h.rh_pct, 0, 100) || !in(h.rain_mm, 0, 1000) ||
        !in(h.wind_ms, 0, 170) || !in(h.wind_from_deg, 0, 360))
      return grundlage::fail("Wetter / Meteo · " + n);
    // The three radiation values come together or not at all; the other optional members may each
    // be absent on their own.
    bool triple =
        h.ghi_wm2.has_value() == h.dni_wm2.has_value() && h.dni_wm2.has_value() == h.dhi_wm2.has_value();
    bool ranges = true;
    for (OptionalMember m : optional_members)
      if (const auto& v = h.*m; v && !in(*v, 0, 100000)) ranges = false;
    if (!triple || !ranges) return grundlage::fail("Strahlung / Radiazione · " + n);
  }
  return {};
}

// Must satisfy validate_weather, or sample_weather aborts the program. The stamps run from 01:00
// to 00:00 of the next day, so all 24 midpoints fall on 5 December.
std::string_view sample_weather_csv() {
  return "time_utc,temperature_c,rh_pct,rain_mm,wind_ms,wind_from_deg,ghi_wm2,dni_wm2,dhi_wm2\n"
         "2020-12-05T01:00:00+00:00,8.5,95,2.6,0.51,191,0,0,0\n"
         "2020-12-05T02:00:00+00:00,8.2,96,2,0.78,220,0,0,0\n"
         "2020-12-05T03:00:00+00:00,8.5,97,1.6,0.28,225,0,0,0\n"
         "2020-12-05T04:00:00+00:00,8.3,98,1.3,0.28,45,0,0,0\n"
         "2020-12-05T05:00:00+00:00,8.5,98,1.4,0.1,180,0,0,0\n"
         "2020-12-05T06:00:00+00:00,8.3,98,1.2,0.73,254,0,0,0\n"
         "2020-12-05T07:00:00+00:00,8.3,98,1.5,0.63,288,0,0,0\n"
         "2020-12-05T08:00:00+00:00,7.2,99,1.3,0.85,315,10,0,10\n"
         "2020-12-05T09:00:00+00:00,6.7,99,1,1.22,325,28,0,28\n"
         "2020-12-05T10:00:00+00:00,6.5,98,1.6,0.99,315,29,0,29\n"
         "2020-12-05T11:00:00+00:00,7,96,2.2,1.14,308,59,0,59\n"
         "2020-12-05T12:00:00+00:00,6.7,97,2,0.73,344,60,2.8,59\n"
         "2020-12-05T13:00:00+00:00,6.6,98,2.4,0.76,337,37,0,37\n"
         "2020-12-05T14:00:00+00:00,6.8,97,2.8,0.42,315,26,0,26\n"
         "2020-12-05T15:00:00+00:00,6.9,97,2.9,0.41,346,10,0,10\n"
         "2020-12-05T16:00:00+00:00,7.1,97,2.8,0.63,288,1,0,1\n"
         "2020-12-05T17:00:00+00:00,7.3,96,3.2,1.1,270,0,0,0\n"
         "2020-12-05T18:00:00+00:00,7.9,96,2.8,1.1,275,0,0,0\n"
         "2020-12-05T19:00:00+00:00,7.9,95,4.4,0.89,297,0,0,0\n"
         "2020-12-05T20:00:00+00:00,8.5,92,3.9,0.78,310,0,0,0\n"
         "2020-12-05T21:00:00+00:00,9.2,87,4.6,0.67,297,0,0,0\n"
         "2020-12-05T22:00:00+00:00,7.9,97,3.2,0.95,288,0,0,0\n"
         "2020-12-05T23:00:00+00:00,7.9,95,2.8,1.12,297,0,0,0\n"
         "2020-12-06T00:00:00+00:00,8.6,91,2.2,1.06,319,0,0,0\n";
}

records::Weather sample_weather() {
  auto w = read_weather_csv(sample_source, sample_weather_csv());
  if (!w) {  // the built-in text always reads
    std::fprintf(stderr, "weather sample: %s\n", w.error().text.c_str());
    std::abort();
  }
  return std::move(*w);
}

// A stamp of 01:00 covers 00:00 to 01:00 and gives 00:30.
records::UtcTime hour_midpoint(const Hour& h) {
  return {h.time_utc.seconds - 1800, h.time_utc.nanos};
}

// Returns a unit vector with components east, north and up. The third is negative while the sun is
// below the horizon; nothing is clipped, so callers must test it.
std::array<double, 3> sun_direction(const Hour& h, const records::Site& site) {
  records::UtcTime t = hour_midpoint(h);
  // Rounds down for times before 1970 too, where plain division would round towards zero: -1 s
  // gives day -1 and second 86399.
  std::int64_t days = t.seconds >= 0 ? t.seconds / 86400 : -((-t.seconds + 86399) / 86400);
  std::int64_t second_of_day = t.seconds - days * 86400;
  int year, month, day;
  grundlage::dates::civil_from_days(days, year, month, day);
  double day_of_year = static_cast<double>(days - grundlage::dates::days_from_civil(year, 1, 1) + 1);
  // Hours from noon UTC. Integer division drops the half hour and 0.5 restores it: 00:30 gives
  // -11.5.
  double hour = static_cast<double>(second_of_day / 3600) + 0.5 - 12;
  double g = (day_of_year - 1 + hour / 24) * 0.01721420632103996;
  double eot = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                         0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
  double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  constexpr double rad = std::numbers::pi / 180;
  // Hour angle, negative before solar noon. The sum is in degrees: 15 per hour, and eot in minutes
  // divided by 4 because the sun moves one degree in four minutes.
  double omega = (15 * hour + site.lon + eot / 4) * rad;
  double phi = site.lat * rad;
  return {-std::cos(decl) * std::sin(omega),
          std::cos(phi) * std::sin(decl) - std::sin(phi) * std::cos(decl) * std::cos(omega),
          std::cos(phi) * std::cos(decl) * std::cos(omega) + std::sin(phi) * std::sin(decl)};
}

double facade_rain_mm(const Hour& h, const records::Moisture& m, double facade_deg) {
  // A given wdr_mm is returned as it stands, whatever facade_deg is.
  if (h.wdr_mm) return *h.wdr_mm;
  constexpr double rad = std::numbers::pi / 180;
  // Wind at 90 degrees or more from the facade direction gives zero rather than a negative amount.
  // With exposure and deposition 1, 0.51 m/s and 2.6 mm blowing straight on give 0.2652 mm. The
  // cosine needs no wrapping at 360.
  return 0.2 * m.exposure * m.deposition * h.wind_ms * h.rain_mm *
         std::max(0.0, std::cos((h.wind_from_deg - facade_deg) * rad));
}

std::vector<MonthSummary> monthly_weather_summary(const records::Weather& w, const records::Moisture& m) {
  std::vector<MonthSummary> rows;
  for (const Hour& h : w.hours) {
    // Grouping by midpoint puts the hour stamped 00:00 on the first of a month into the month
    // before.
    records::UtcTime t = hour_midpoint(h);
    std::int64_t days = t.seconds >= 0 ? t.seconds / 86400 : -((-t.seconds + 86399) / 86400);
    int year, month, day;
    grundlage::dates::civil_from_days(days, year, month, day);
    auto at = std::find_if(
        rows.begin(), rows.end(), [&](const MonthSummary& r) { return r.year == year && r.month == month; });
    if (at == rows.end()) {
      MonthSummary r;
      r.year = year;
      r.month = month;
      auto place = std::find_if(rows.begin(), rows.end(), [&](const MonthSummary& x) {
        return x.year > year || (x.year == year && x.month > month);
      });
      // Keeps rows sorted by year and month. Inserting can move the rows, so the reference below
      // is taken only afterwards.
      at = rows.insert(place, r);
    }
    MonthSummary& r = *at;
    ++r.hours;
    // The two mean members hold plain sums until the last loop divides them.
    r.mean_temperature_c += h.temperature_c;
    r.mean_rh_pct += h.rh_pct;
    r.rain_mm += h.rain_mm;
    double facade = facade_rain_mm(h, m, m.azimuth);
    r.facade_rain_mm += facade;
    // One hour at 500 W/m² adds 0.5 kWh/m². Hours without a value add nothing, so the total may
    // cover only part of the month.
    if (h.ghi_wm2) r.global_kwh_m2 += *h.ghi_wm2 * 0.001;
    for (std::size_t d = 0; d < 8; ++d)
      r.rain_by_direction_mm[d] += facade_rain_mm(h, m, 45.0 * static_cast<double>(d));
  }
  // No division by zero: a row exists only because an hour created it and was counted.
  for (MonthSummary& r : rows) {
    r.mean_temperature_c /= static_cast<double>(r.hours);
    r.mean_rh_pct /= static_cast<double>(r.hours);
    r.retained_mm = r.facade_rain_mm * m.retained;
  }
  return rows;
}

// With a digest present the hours themselves are not hashed, so code that changes them must renew
// or clear the digest for the fingerprint to follow. The source name counts as well.
std::string weather_exposure_fingerprint(const records::Weather& w, const records::Moisture& m) {
  // A series read from a file stands by the digest of its bytes; one without a digest by its hours. All of
  // the variant's moisture settings count, the retained share among them.
  if (w.digest.empty()) return store::hash_canonical_tuple(w, m);
  return store::hash_canonical_tuple(w.source, w.digest, std::uint64_t(w.hours.size()), m);
}

}  // namespace studie::weather

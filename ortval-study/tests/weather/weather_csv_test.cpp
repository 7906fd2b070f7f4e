/*
 * Checks the weather CSV reader and what is computed from its hours. Each table row goes through
 * one helper that turns either the parsed hours or the error into a single string, so accepted and
 * refused input are compared the same way. The later tests start from the built-in sample day:
 * they check its digest, write its hours to CSV and read them back, and derive sun direction and
 * facade rain from them. The exact error texts are part of what is tested, so rewording a message
 * breaks rows here.
 */
#include "ortval-study/src/weather/weather_csv.hpp"

#include <gtest/gtest.h>

#include "ortval-study/tests/support/temp_path.hpp"

#include <fstream>
#include "Grundlage/csv/reader.hpp"

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/command_output.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"

namespace studie::weather {
namespace {

// The line is 60 bytes long with its newline, which is why errors in the first data row below say
// byte 60. Changing a column name here shifts those offsets. It must stay above the table, whose
// initialisers read it.
const std::string head = "time_utc,temperature_c,rh_pct,rain_mm,wind_ms,wind_from_deg\n";

// The read series as the canonical text of its hours, or the error.
std::string outcome(const std::string& csv) {
  auto w = read_weather_csv("f.csv", csv);
  if (!w) return w.error().text;
  return *store::canonical_text(w->hours);
}

// An empty expected text means that the series must be accepted, whatever its values; otherwise
// the whole outcome must match.
struct CsvRow {
  const char* name;
  std::string csv;
  std::string expected;
};

// Cells come back as doubles, so 95 reads as 95.0, and columns absent from the header become null.
// Key order counts because the comparison is on text.
const std::string one_hour =
    R"({"time_utc":"2020-12-05T01:00:00Z","temperature_c":8.5,"rh_pct":95.0,"rain_mm":2.6,"wind_ms":0.51,)"
    R"("wind_from_deg":191.0,"ghi_wm2":null,"dni_wm2":null,"dhi_wm2":null,"wdr_mm":null,)"
    R"("facade_shortwave_wm2":null,"facade_longwave_loss_wm2":null})";

const CsvRow rows[] = {
    {"Plain", head + "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,191\n", "[" + one_hour + "]"},
    {"MinutesOnlyAndTrimmedCells", head + "2020-12-05T01:00Z, 8.5 ,95,2.6,0.51,191", "[" + one_hour + "]"},
    {"PlusZeroOffsetWithoutSeconds",
     head + "2020-12-05T01:00+00:00,8.5,95,2.6,0.51,191",
     "[" + one_hour + "]"},
    {"OtherOrderExtraColumnQuoted",
     "rh_pct,time_utc,station,wind_from_deg,temperature_c,rain_mm,wind_ms\n"
     "95,\"2020-12-05T01:00:00Z\",\"a,\"\"b\",191,8.5,2.6,0.51\n",
     "[" + one_hour + "]"},
    {"HeaderOnly", head, "Leere CSV / CSV vuoto"},
    {"NoTimeColumn", "temperature_c\n1\n", "time_utc"},
    {"OffsetOneHour", head + "2020-12-05T02:00:00+01:00,8.5,95,2.6,0.51,191", "UTC · 2"},
    {"EmptyTime", head + "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,191\n,8.5,95,2.6,0.51,191", "UTC · 3"},
    {"HalfHour", head + "2020-12-05T01:30:00Z,8.5,95,2.6,0.51,191", "Zeitlücke / Intervallo mancante · 2"},
    {"MissingHour",
     head + "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,191\n2020-12-05T03:00:00Z,8.5,95,2.6,0.51,191",
     "Zeitlücke / Intervallo mancante · 3"},
    {"SameHourTwice",
     head + "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,191\n2020-12-05T01:00:00Z,8.5,95,2.6,0.51,191",
     "Zeitlücke / Intervallo mancante · 3"},
    {"WindFrom360", head + "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,360", ""},
    {"WindFromBeyond360", head + "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,360.5", "Wetter / Meteo · 2"},
    {"NaNTemperature", head + "2020-12-05T01:00:00Z,NaN,95,2.6,0.51,0", "Wetter / Meteo · 2"},
    {"RadiationIncomplete",
     "time_utc,temperature_c,rh_pct,rain_mm,wind_ms,wind_from_deg,ghi_wm2,dni_wm2,dhi_wm2\n"
     "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,191,1,,1\n",
     "Strahlung / Radiazione · 2"},
    {"MissingRainColumn",
     "time_utc,temperature_c,rh_pct,wind_ms,wind_from_deg\n2020-12-05T01:00:00Z,8.5,95,0.51,1",
     "record 1 (line 2, byte 52): missing field `rain_mm`"},
    {"SecondRainColumn",
     "time_utc,temperature_c,rh_pct,rain_mm,wind_ms,wind_from_deg,rain_mm\n"
     "2020-12-05T01:00:00Z,8.5,95,2.6,0.51,191,1",
     "record 1 (line 2, byte 68): duplicate field `rain_mm`"},
    {"EmptyRainCell",
     head + "2020-12-05T01:00:00Z,8.5,95,,0.51,191",
     "record 1 (line 2, byte 60): field `rain_mm`: empty value"},
    {"CellMissing",
     head + "2020-12-05T01:00:00Z,8.5,95,2.6,0.51",
     "record 1 (line 2, byte 60): found record with 5 fields, but the previous record has 6 fields"},
    {"BadDate",
     head + "2020-02-30T01:00:00Z,8.5,95,2.6,0.51,191",
     "record 1 (line 2, byte 60): field `time_utc`: input is out of range"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CsvRow.
// Failures then show the row's name.
void PrintTo(const CsvRow& r, std::ostream* os) {
  *os << r.name;
}

class WeatherCsv : public ::testing::TestWithParam<CsvRow> {};
TEST_P(WeatherCsv, ReadOrRefused) {
  const CsvRow& r = GetParam();
  std::string got = outcome(r.csv);
  if (r.expected.empty())
    EXPECT_EQ(got.front(), '[') << got;
  else
    EXPECT_EQ(got, r.expected);
}
// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, WeatherCsv, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeatherCsvLimits, BytesAndRows) {
  std::string big(max_csv_bytes + 1, ' ');
  EXPECT_EQ(outcome(big), "CSV > 128 MiB");
  std::string exact = head;
  std::string rows_text;
  // Runs one step past the limit: at i + 1 == max_hours the text holds exactly the allowed rows
  // and must be read, and the last pass adds the one row that must be refused.
  for (std::size_t i = 0; i <= max_hours; ++i) {
    // Steps of 3600 seconds keep the rows hourly, so the gap check cannot refuse them before the
    // row limit does.
    records::UtcTime t{1577836800 + static_cast<std::int64_t>(i) * 3600, 0};
    rows_text += grundlage::dates::format_utc(t) + ",1,50,0,1,90\n";
    if (i + 1 == max_hours) {
      auto w = read_weather_csv("f", head + rows_text);
      ASSERT_TRUE(w) << w.error().text;
      EXPECT_EQ(w->hours.size(), max_hours);
    }
  }
  EXPECT_EQ(outcome(head + rows_text), "CSV > 30 Jahre / anni");
}

TEST(SampleWeather, ReadsWithDigestAndRoundTripsThroughCsv) {
  records::Weather w = sample_weather();
  ASSERT_EQ(w.hours.size(), 24u);
  EXPECT_EQ(w.source, sample_source);
  std::string path = studie::testing::temp_path("sample_weather.csv");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Python hashes it as an independent check of the digest.
  std::ofstream(path, std::ios::binary) << sample_weather_csv();
  EXPECT_EQ(w.digest,
            grundlage::testing::command_output("/usr/bin/python3 -c \"import hashlib,sys; "
                                               "print(hashlib.sha256(open(sys.argv[1],'rb').read())"
                                               ".hexdigest(), end='')\" " +
                                               path));
  EXPECT_EQ(grundlage::dates::format_utc(w.hours.back().time_utc), "2020-12-06T00:00:00Z");
  EXPECT_EQ(*w.hours[11].dni_wm2, 2.8);
  // Written for the solver and read back: the same hours.
  records::Weather odd = w;
  // NaN is refused by the full reader in the table above, yet must survive writing and
  // hour_from_csv. NaN never equals itself, so the hours are compared as text.
  odd.hours[0].temperature_c = std::numeric_limits<double>::quiet_NaN();
  odd.hours[0].wdr_mm = std::nullopt;
  // A very small value shows whether the written number keeps its precision.
  odd.hours[1].wdr_mm = 1e-7;
  std::string text = weather_csv_text(odd);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "time_utc,temperature_c,rh_pct,rain_mm,wind_ms,wind_from_deg,ghi_wm2,dni_wm2,dhi_wm2,wdr_mm,"
            "facade_shortwave_wm2,facade_longwave_loss_wm2");
  EXPECT_NE(text.find("\n2020-12-05T01:00:00Z,NaN,95.0,2.6,0.51,191.0,0.0,0.0,0.0,,,\n"), std::string::npos);
  grundlage::csv::Reader csv(text);
  std::vector<std::string> header, row;
  ASSERT_TRUE(csv.next(header));
  for (std::size_t i = 0; csv.next(row); ++i) {
    auto h = hour_from_csv(header, row);
    ASSERT_TRUE(h) << h.error().text;
    EXPECT_EQ(*store::canonical_text(*h), *store::canonical_text(odd.hours[i])) << i;
  }
  // The header is not counted, so 24 proves that the loop did not stop early.
  EXPECT_EQ(csv.record(), 24u);
}

TEST(SunDirection, AfternoonInDecemberIsSouthWest) {
  records::Weather w = sample_weather();
  records::Site site;
  site.lat = 46.5;
  site.lon = 11.35;
  // At 11.35° east the sun runs about 45 minutes ahead of UTC, so this whole hour lies after local
  // noon. The negative first two components therefore mean west and south, and the positive third
  // means above the horizon.
  auto d = sun_direction(w.hours[12], site);  // the hour ending 13:00 UTC
  EXPECT_LT(d[0], 0);
  EXPECT_LT(d[1], 0);
  EXPECT_GT(d[2], 0);
  EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0, 1e-12);
}

TEST(FacadeRain, DirectionWindAndDrivingRain) {
  records::Moisture m{};
  m.exposure = 1;
  m.deposition = 0.5;
  m.retained = 0.7;
  records::Hour h;
  h.rain_mm = 2;
  h.wind_ms = 3;
  h.wind_from_deg = 180;
  // Wind and facade are both at 180, so the rain arrives head-on: 0.2 × 2 mm × 3 m/s × 1 × 0.5 =
  // 0.6.
  EXPECT_DOUBLE_EQ(facade_rain_mm(h, m, 180), 0.6);
  EXPECT_EQ(facade_rain_mm(h, m, 45), 0.0);  // more than 90° off
  // A given driving rain value replaces the calculation: it is returned unscaled, even for the
  // facade turned away from the wind.
  h.wdr_mm = 4;
  EXPECT_EQ(facade_rain_mm(h, m, 45), 4.0);
  m.azimuth = 180;
  auto months = monthly_weather_summary(sample_weather(), m);
  ASSERT_EQ(months.size(), 1u);  // the last hour's middle still lies in December
  EXPECT_EQ(months[0].hours, 24u);
  EXPECT_NEAR(months[0].global_kwh_m2, 0.26, 1e-12);
  EXPECT_DOUBLE_EQ(months[0].retained_mm, months[0].facade_rain_mm * 0.7);
}

}  // namespace
}  // namespace studie::weather

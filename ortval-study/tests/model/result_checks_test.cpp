/*
 * Runs the completeness check over a table of small results, most of them spoiled in a chosen
 * point. The helpers build a consistent bridge or energy result, a row's function alters it and
 * wraps it as an `Output`, and the loop at the end compares whether the check returns a value with
 * the row's flag. The accepted rows matter as much as the refused ones, because they show that the
 * helpers' base data pass by themselves.
 */
#include "ortval-study/src/model/result_checks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Grundlage/dates/date_time.hpp"

namespace studie::model {
namespace {

// Three nodes by two by two enclose 2 × 1 × 1 = 2 cells, so temperature and conductivity hold two
// values each. A row that changes an axis has to keep this count in mind.
records::Bridge bridge() {
  records::Bridge b;
  b.field.axes = {std::vector<double>{0, 0.1, 0.3}, {0, 1}, {0, 1}};
  b.field.t = {1, 2};
  b.field.conductivity = {0.5, 1};
  return b;
}

// One zone gets as many rows as there are hours, and the months are numbered from 1 in list order.
// The sum of `months` is not forced to equal `hours`, which lets rows break that rule.
records::Energy energy(std::uint64_t hours, std::vector<std::uint32_t> months) {
  records::Energy e;
  e.hours = hours;
  e.zones.assign(1, records::Rows<records::ZoneHour>(hours));
  for (std::size_t m = 0; m < months.size(); ++m)
    e.monthly.push_back({2026, static_cast<std::uint32_t>(m + 1), 0, 0, 0, months[m]});
  return e;
}

struct Row {
  const char* name;
  // Built when the row is run. The lambdas that use `year` hold it by reference, so it is declared
  // before the table.
  std::function<records::Output()> make;
  bool complete;
};

TEST(ResultCheck, Completeness) {
  // Seven months of 744 hours, four of 720 and one of 672 add up to 8760.
  const std::vector<std::uint32_t> year = {744, 672, 744, 720, 744, 720, 744, 744, 720, 744, 720, 744};
  const Row rows[] = {
      {"heat",
       [] {
         return records::Output(records::Heat{0.2, 5, {1, 2}});
       },
       true},
      {"heat without layers",
       [] {
         return records::Output(records::Heat{0.2, 5, {}});
       },
       false},
      {"heat with U 0",
       [] {
         return records::Output(records::Heat{0, 5, {1, 2}});
       },
       false},
      {"bridge", [] { return records::Output(bridge()); }, true},
      {"bridge with two equal nodes",
       [] {
         auto b = bridge();
         // Still three nodes for two cells, but the second cell has no width.
         b.field.axes[0] = {0, 0.1, 0.1};
         return records::Output(b);
       },
       false},
      {"bridge with one node too few",
       [] {
         auto b = bridge();
         b.field.axes[1] = {0};
         return records::Output(b);
       },
       false},
      {"bridge with a cell missing",
       [] {
         auto b = bridge();
         b.field.t.pop_back();
         return records::Output(b);
       },
       false},
      {"bridge with conductivity 0",
       [] {
         auto b = bridge();
         b.field.conductivity[0] = 0;
         return records::Output(b);
       },
       false},
      {"energy of a year", [&] { return records::Output(energy(8760, year)); }, true},
      {"energy beyond 30 years", [] { return records::Output(energy(263521, {})); }, false},
      {"energy with a month of 745 hours", [] { return records::Output(energy(745, {745})); }, false},
      {"energy with months short of the hours", [] { return records::Output(energy(745, {744})); }, false},
      {"energy ending after the year 9999",
       [&] {
         auto e = energy(8760, year);
         // 8760 hours from 1 June 9999 run into the year 10000.
         e.start.seconds = grundlage::dates::days_from_civil(9999, 6, 1) * 86400;
         return records::Output(e);
       },
       false},
      {"energy ending in the last hour of 9999",
       [] {
         auto e = energy(1, {1});
         // The start is 22:59:59 on the last day; one hour later it is 23:59:59, still within
         // 9999.
         e.start.seconds = grundlage::dates::days_from_civil(9999, 12, 31) * 86400 + 23 * 3600 - 1;
         return records::Output(e);
       },
       true},
      {"light with grids of two sizes",
       [] {
         records::Light l;
         l.total = {2, 1, {1.0, 2.0}};
         return records::Output(l);
       },
       false},
      {"sound without bands", [] { return records::Output(records::Sound{}); }, false},
  };
  for (const Row& r : rows) EXPECT_EQ(check_result_complete(r.make()).has_value(), r.complete) << r.name;
}

}  // namespace
}  // namespace studie::model

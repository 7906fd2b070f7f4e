/*
 * Makes new cases and studies by copying whole cases, so the case copied from keeps its name and
 * content.
 */
#include "ortval-study/src/study/variants.hpp"

#include <cassert>

#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/store/project_file.hpp"

namespace studie::study {

grundlage::Result<std::uint64_t> duplicate_case(records::Rows<records::Case>& cases, std::uint64_t index) {
  if (index >= cases.size()) return grundlage::fail(text_variant);
  const std::size_t n = cases.size();
  records::Case copy = cases[index];
  copy.name = n < 26 ? std::string(1, char('A' + n)) : "V" + std::to_string(n + 1);
  cases.push_back(std::move(copy));
  // The size before the append is also the index of the new case.
  return n;
}

records::Study derive_baseline_study(const records::Study& s) {
  // A precondition for the caller: with NDEBUG the check is gone, and the indexing below relies on
  // it.
  assert(s.selected < s.project.cases.size());
  const records::Project& old = s.project;
  const records::Case& chosen = old.cases[s.selected];
  records::Study out;
  records::Project& p = out.project;
  records::Case a = chosen, b = chosen;
  a.name = "A";
  b.name = "B";
  p.cases = std::vector<records::Case>{std::move(a), std::move(b)};
  // The time stamp text carries the process id and a running counter: two in one second still differ.
  p.uid = "BP-" + store::utc_timestamp_text();
  p.name = old.name + " · " + (s.lang == records::Lang::it ? "Base" : "Basis") + " " + chosen.name;
  // The old source stays in front, so repeated derivation lists the whole chain. The hash covers
  // the chosen case under its old name, not the renamed copies.
  p.source = old.source + " · " + old.uid + " · " + chosen.name + " · " + store::hash_canonical_json(chosen);
  p.format = old.format;
  p.sheet = old.sheet;
  p.site = old.site;
  p.weather = old.weather;
  p.weather_site = old.weather_site;
  p.notes = old.notes;
  p.catalog = old.catalog;
  p.plan_inputs = old.plan_inputs;
  p.component = old.component;
  p.sample = old.sample;
  out.lang = s.lang;
  out.selected = 1;
  // Zone and opening carry over unchanged because B has the same model as the case they were
  // chosen in.
  out.zone = s.zone;
  out.opening = s.opening;
  return out;
}

}  // namespace studie::study

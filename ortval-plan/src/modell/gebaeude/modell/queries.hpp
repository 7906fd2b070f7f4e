#pragma once
// Small queries over the building and its items that panels, exports and the services networks share, so
// that every caller uses the same rule.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/bindungen/link.hpp"
#include "ortval-plan/src/daten/phasen/phase_floor.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

struct House;

// The active storey's clear height; 3.0 m without a house.
double active_clear_height(const projekt::Book& model);
// ((b.y − a.y), −(b.x − a.x)) / |b − a|, the length floored at 1e-12.
Pt segment_normal(Pt a, Pt b);
double item_length(const Item& item);
double sloped_length(Pt a, Pt b, double za, double zb);

// `start` plus the lights and air outlets of storeys first … last − 1 (the working list for the active one).
std::size_t count_fixtures(std::size_t start, const projekt::Book& model, const Items& working,
                           std::size_t first, std::size_t last);
using FixtureKey = std::pair<std::uint32_t, Kind>;
void collect_fixture(std::set<FixtureKey>& out, const Item& item);
void collect_fixtures(std::set<FixtureKey>& out, const Items& leading, const projekt::Book& model,
                      const Items& working, std::size_t first, std::size_t last, const Items& trailing);

// Storey n's list (the working list for the active storey); n must be a storey of the model.
const Items& storey_items_at(const projekt::Book& model, const Items& working, std::size_t n);

// The same rule over lists held apart, as the building export keeps them: without a house `drawing`, for the
// active storey `working`, else storey n's stored list (none when n is not a storey of the house).
const Items* storey_items_for_export(const std::optional<House>& house, const Items& drawing,
                                     const Items& working, std::size_t n);

// One phase record per storey first … last − 1 (its token, elevation, all its items and their tokens), the
// form in which the existing state is frozen.
std::vector<phasen::Floor> build_phase_floors(const projekt::Book& model, const Items& working,
                                              std::size_t first, std::size_t last);

// The storey's own name, else its default name in the language (Part of the storey names).
std::string storey_name(const projekt::Book& model, std::size_t n, int language, bool long_form);

// a before b: the nearer of each item's end points to p (total order of doubles), ties by local id.
bool closer_to_point(Pt p, const Item& a, const Item& b);

struct Measure {
  double value{};
  bool degrees = false;
};
// "3 = 240 mm", "4 = 5.5 Grad": numbered from first + 1.
std::vector<std::string> numbered_measure_lines(const std::vector<Measure>& measures, std::size_t first);

// "B03": a binding's number with at least two digits, as every list and message names it.
std::string binding_number_label(std::uint64_t number);
// "B03 · #12 → #15": the binding number with at least two digits and the ids of its two objects.
std::string binding_label(const bindungen::Link& link);

}  // namespace ortval::gebaeude

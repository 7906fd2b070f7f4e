#pragma once
// Where an as-built element came from: the same scan recognised across receipts, rooms already taken over
// on the active storey, the placement of a scan in the plan (an earlier one of the same scan, else one
// proposed from its frame) and the default recipe of a new adoption.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

namespace ortval::laserscan::modell {

// The identity token of drawing item n ("item/<n>"), its number where no token is mapped.
std::string item_identity_token(const projekt::Book& project, std::uint32_t id);

// Consecutive rows in the order given join one run.
duzurazoruz::bestand::Support compress_witness_rows(std::uint64_t face, std::span<const std::uint64_t> rows);

// Equal hash texts and equal summaries.
bool same_scan(const Scan& a, const Scan& b);

// The identity token of the active storey (storey 0 without house).
std::string active_storey_token(const projekt::Book& project);
double active_elevation(const projekt::Book& project);

// An earlier receipt of the same scan on the active storey kept a room with the same walls, recognised by
// the scan rows of their faces' reference points.
bool scan_room_already_adopted(const Stock& receipts, const Bundle& bundle, std::size_t room,
                               const projekt::Book& project);

// The placement of the latest receipt of the same scan in the same frame on the active storey.
std::optional<Transform> find_previous_scan_placement(const Stock& receipts, const Bundle& bundle,
                                                      const projekt::Book& project);

// The largest plan x of the drawing: item ends widened by their thickness, and the building bodies' rings.
std::optional<double> plan_content_right_edge(std::span<const gebaeude::Item> items,
                                              const std::vector<baukoerper::Body>& bodies);

// The scan's top left corner (smallest x, largest y of the walls) placed by its frame; a station scan goes
// 1.5 m or more to the right of the drawing, on the active storey's elevation.
grundlage::Result<Transform> suggest_scan_placement(const projekt::Book& project,
                                                    std::span<const gebaeude::Item> items, const Frame& frame,
                                                    const std::vector<duzurazoruz::bestand::Room>& rooms);

// Metres rounded to whole millimetres, halves away from zero: the defaults below and the test whether a
// cut still repeats its scan opening use this one rounding.
double round_mm(double metres);
// "Bereich n", only the first room kept, slabs where the closed room has the surface, every wall drawn
// 0.24 thick with its scan openings as open gaps.
Choice default_area_choice(std::size_t index, const duzurazoruz::bestand::Room& room, double scale);
// The default choice of every room from number k on, appended in order.
void append_default_choices(std::vector<Choice>& choices, std::span<const duzurazoruz::bestand::Room> rooms,
                            std::size_t k, double scale);

// The proposed placement, replaced by an earlier one of the same scan, and one default choice per room.
grundlage::Result<Recipe> default_scan_recipe(const projekt::Book& project,
                                              std::span<const gebaeude::Item> items, const Bundle& bundle);

}  // namespace ortval::laserscan::modell

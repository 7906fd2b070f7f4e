#pragma once
// Small pieces of other dialogs: a storey pick list, a storey's label across several models, the header of
// the dimension bindings panel, the north rotation and lens parameter fields, and a two-per-row layout.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::felder {

// One selectable line per storey (storey 0 alone without a building, nothing for a building without
// storeys); a click sets `choice`. True when it did.
bool show_storey_picker(const projekt::Book& model, std::size_t current, std::size_t& choice);

// Per model, in order: the label of storey n where that storey exists.
std::vector<std::optional<std::string>> storey_label_in(const std::vector<const projekt::Book*>& models,
                                                        std::size_t n);

// "Maßbindungen" (20 pt) and "EG   ·   3 Bindungen im Projekt" (12 pt, muted); the window's header actions,
// `actions_width` wide, end the second line at the right.
std::string bindings_header_line(const projekt::Book& model);
void show_bindings_header(const projekt::Book& model, const std::function<void()>& actions = {},
                          float actions_width = 0);

// "Drehung zu Nord": degrees from -360 to 360, 0.05 per drag unit, up to five decimals.
bool show_north_rotation(double& degrees);

// Focal lengths and principal point (px, three decimals, 0.1 per unit), then k1, k2, p1, p2 (six decimals,
// 0.0001 per unit); unlimited. One row of label and field each, shown and typed with a decimal comma.
inline constexpr std::array<const char*, 8> lens_labels{"Brennweite x · px",
                                                        "Brennweite y · px",
                                                        "Hauptpunkt x · px",
                                                        "Hauptpunkt y · px",
                                                        "Radial k1",
                                                        "Radial k2",
                                                        "Tangential p1",
                                                        "Tangential p2"};
bool show_lens_fields(std::array<double, 8>& values);

// Two items per row, left to right; an odd last item takes a row of its own.
void show_in_pairs(const std::vector<std::function<void()>>& items);

}  // namespace ortval::felder
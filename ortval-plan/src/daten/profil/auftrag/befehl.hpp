#pragma once
// The typed profile commands: the rectangle with an optional round shaft, all in millimetres, and the
// turned extension whose every measure carries its unit; both read into a `Recipe` that builds the profile.
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::profil {

// Lower-case letter words and number words ("280cm" gives 280 and cm; "4,25" gives 4.25).
grundlage::Result<std::vector<std::string>> split_order_words(std::string_view text);
// The 4 or 7 millimetre numbers of a rectangle order, in text order.
grundlage::Result<std::vector<double>> extract_rectangle_numbers(std::string_view text);
bool is_extension_command(std::string_view text);
// The measure of the words at `at` and `at` + 1 (number and unit), `at` moved past both; too few words give
// the extension command's message.
grundlage::Result<double> read_measure_words(const std::vector<std::string>& words, std::size_t& at,
                                             MeasureMode mode);
grundlage::Result<Recipe> parse_extension_command(std::string_view text);
grundlage::Result<Recipe> parse_profile_command(std::string_view text);
grundlage::Result<skizze::Origin> read_command_order(std::string_view text);
grundlage::Result<geometriekern::Profile> build_profile_from_recipe(const Recipe& recipe);
grundlage::Result<geometriekern::Profile> build_extension_profile(double x, double y, double width,
                                                                  double depth, double angle, double z);

}  // namespace ortval::profil

/*
 * Decides whether an order's text, model name and recipe belong together. A model's recipe only
 * has to use the text's numbers, while a typed command is parsed again and has to give the same
 * recipe. Whichever way applies, the profile is then built once as a trial and dropped, so the
 * caller learns only success or the message.
 */
#include "ortval-plan/src/daten/profil/auftrag/ursprung.hpp"

#include <algorithm>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"

namespace ortval::profil {
namespace {

using grundlage::fail;

constexpr std::size_t kMaxTaskBytes = 2048;
constexpr std::size_t kMaxModelBytes = 200;

// C0 and C1 controls and DEL; C1 controls arrive as C2 80 … C2 9F in UTF-8.
bool holds_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) return true;
    if (b == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// Both lists are sorted, so roles do not matter but repeats do: 3000 x 4000 matches a text with
// 4000 x 3000, yet a 0 given twice has to be used twice.
grundlage::Result<void> same_numbers(const std::string& task, const Recipe& recipe) {
  auto numbers = extract_rectangle_numbers(task);
  if (!numbers) return std::unexpected(numbers.error());
  std::vector<double> given = recipe_numbers(recipe);
  std::sort(numbers->begin(), numbers->end());
  std::sort(given.begin(), given.end());
  bool equal = numbers->size() == given.size();
  for (std::size_t i = 0; equal && i < given.size(); ++i) equal = std::abs((*numbers)[i] - given[i]) <= 1e-6;
  if (!equal) return fail("Maße stimmen nicht mit dem Auftrag überein. Kein Entwurf übernommen.");
  return {};
}

}  // namespace

std::vector<double> recipe_numbers(const Recipe& r) {
  std::vector<double> numbers{r.breite, r.tiefe, r.start_x, r.start_y};
  // A NaN diameter counts as a shaft and stays visible in the list.
  if (r.durchmesser != 0 || std::isnan(r.durchmesser)) {
    numbers.push_back(r.durchmesser);
    numbers.push_back(r.mitte_x);
    numbers.push_back(r.mitte_y);
  }
  return numbers;
}

grundlage::Result<void> check_order_origin(const skizze::Origin& origin) {
  const Recipe& recipe = origin.recipe;
  if (origin.task.size() > kMaxTaskBytes) return fail("Ungültige Auftragsquelle.");
  if (origin.model) {
    const std::string& m = *origin.model;
    if (grundlage::text::trim_white_space(m).empty() || m.size() > kMaxModelBytes || holds_control(m))
      return fail("Ungültige Auftragsquelle.");
    // A model may only assign a rectangle's numbers; a turned placement has to come from a typed
    // command.
    if (recipe.placement) return fail("Lage oder Winkel weichen vom Maßauftrag ab.");
    if (auto same = same_numbers(origin.task, recipe); !same) return same;
  } else if (recipe.placement) {
    auto command = parse_extension_command(origin.task);
    if (!command) return std::unexpected(command.error());
    if (!command->placement || !(*command == recipe))
      return fail("Lage oder Winkel weichen vom Maßauftrag ab.");
  } else {
    // The numbers are compared first, so wrong values and right values in the wrong roles get
    // different messages.
    if (auto same = same_numbers(origin.task, recipe); !same) return same;
    auto command = parse_profile_command(origin.task);
    if (!command) return std::unexpected(command.error());
    if (!(*command == recipe)) return fail("Maßfolge stimmt nicht mit dem Auftrag überein.");
  }
  // Numbers can agree and still give no valid outline, for example a width of 0.
  if (auto built = build_profile_from_recipe(recipe); !built) return std::unexpected(built.error());
  return {};
}

}  // namespace ortval::profil

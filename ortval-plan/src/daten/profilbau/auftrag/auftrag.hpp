#pragma once
// Body orders: the program reads the numbered measures of a free-text order itself; only which measure
// belongs to which body key is answered, by key words here or by the local model. The same code applies
// the answer, checks units, completeness and contradictions, and verifies a stored origin again.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Geometriekern/src/koerper/form.hpp"
#include "Grundlage/messages/message.hpp"
#include "Grundlage/text/order_words.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"

namespace ortval::profilbau {

// The keys in their fixed order: unterkante, hoehe, x, y, innenradius, startwinkel, drehwinkel, versatz.
inline constexpr std::array<std::string_view, 8> kMeasureKeys = {
    "unterkante", "hoehe", "x", "y", "innenradius", "startwinkel", "drehwinkel", "versatz"};

// Per key the position (from 1) of the measure that sets it, 0 where it stays.
using Assignment = std::array<std::uint8_t, 8>;

struct OrderMeasure {
  std::vector<std::string> words;  // lower case, since the previous measure
  double value{};                  // as written: millimetres or degrees
  bool angle{};
  friend bool operator==(const OrderMeasure&, const OrderMeasure&) = default;
};

inline constexpr std::size_t kMaxOrderMeasures = 8;

// A letter of an order's words: the one rule every order reader shares.
using grundlage::text::is_order_letter;
grundlage::Result<std::vector<OrderMeasure>> extract_numbered_measures(std::string_view text);
// The motion a lower-case word names ("extrusion", "drehung", "profilführung" and their Italian forms),
// as in assign_measures_by_keywords.
std::optional<std::size_t> profile_body_form_word(std::string_view word);
// The kind is the motion's index: 0 extrusion, 1 revolution, 2 sweep.
grundlage::Result<Assignment> assign_measures_by_keywords(std::string_view text, std::size_t kind);
grundlage::Result<geometriekern::Form> apply_measure_assignment(const geometriekern::Form& form,
                                                                std::string_view text,
                                                                const Assignment& numbers);
grundlage::Result<void> verify_body_origin(const profil::koerper::Origin& origin);
// The typed order: key words assign, the form changes, the origin is verified.
grundlage::Result<profil::koerper::Origin> propose_body_from_keywords(std::string_view text,
                                                                      const geometriekern::Form& form);
// "1 = 2400 mm", "2 = 12.5 Grad": the shortest text that reads back to the same number.
std::vector<std::string> number_measures_for_prompt(const std::vector<OrderMeasure>& measures);
// "Nummer 3 = 120 mm", counted on from `start`.
std::vector<std::string> list_link_measure_numbers(const std::vector<OrderMeasure>& measures,
                                                   std::size_t start);

}  // namespace ortval::profilbau

#pragma once
// The typed values of the transform form: eight texts, field 0 an angle (degrees unless a unit is typed),
// fields 1 to 7 lengths (millimetres unless a unit is typed), and the number texts the tools show.
#include <array>
#include <cstddef>
#include <string>

#include "Grundlage/messages/message.hpp"

namespace ortval::umformen {

inline constexpr std::size_t form_fields = 8;
using FormTexts = std::array<std::string, form_fields>;

// Radians for field 0, metres for fields 1 to 7; "Bitte eine gültige Zahl eingeben." otherwise.
grundlage::Result<double> read_form_value(const FormTexts& texts, std::size_t field);
// Field 0 takes degrees, fields 1 to 7 metres; written in the unit the form shows, noise snapped off.
void write_form_value(FormTexts& texts, std::size_t field, double value);
void write_form_point(FormTexts& texts, std::size_t field, double x, double y);

// Four decimals at most, trailing zeros dropped, decimal comma, never "-0".
std::string format_plain_number(double x);
std::string format_mm(double metres);
std::string format_point_m(double x, double y);

}  // namespace ortval::umformen

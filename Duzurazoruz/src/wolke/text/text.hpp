#pragma once
// Text and PLY point clouds: the line reader they share and the number and colour rules of both formats.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::wolke {

// The format readers behind read_point_cloud.
grundlage::Result<void> read_xyz_points(BufferedSource& source, CloudReadContext& context);
grundlage::Result<void> read_ply_points(BufferedSource& source, CloudReadContext& context);

enum class LineRead { line, end };
// One line with its line feed into `line` (emptied first); longer than 8192 bytes, or not UTF-8, fails.
grundlage::Result<LineRead> read_cloud_line(BufferedSource& source, std::string& line);

// A decimal number: optional sign, digits with an optional point, optional exponent; too large a number
// reads as infinite. Nothing for any other text.
std::optional<double> read_decimal_number(std::string_view text);
// A finite decimal number as read_decimal_number reads it.
grundlage::Result<double> parse_text_number(std::string_view text);
grundlage::Result<std::uint8_t> xyz_colour_channel(double value);

enum class PlyType : std::uint8_t { u8, i8, i16, u16, i32, u32, f32, f64 };
std::size_t ply_type_size(PlyType type);
grundlage::Result<PlyType> ply_scalar_type(std::string_view word);
grundlage::Result<double> parse_ply_text_value(PlyType type, std::string_view token);
double read_ply_binary_value(PlyType type, const std::uint8_t* bytes, bool big_endian);
grundlage::Result<std::uint8_t> ply_colour_channel(PlyType type, double value);

}  // namespace duzurazoruz::wolke

#pragma once
// Fixed-point numbers for PDF content, as printf's "%.*f" writes them (negative zero keeps its sign), fast
// for the coordinates that make up most of a page.
#include <string>

namespace ortval::papier {

void append_fixed(std::string& out, double v, int decimals);

}  // namespace ortval::papier

/*
 * Presents the two font files linked into the program as string views, each as long as the
 * distance between its start and end symbols; the bytes are not copied.
 */
#include "ortval-plan/src/modell/papier/schrift.hpp"

extern "C" {
// C linkage keeps the names unmangled, so they match the symbols around the data.
extern const char ortval_plan_font_regular[], ortval_plan_font_regular_end[];
extern const char ortval_plan_font_semibold[], ortval_plan_font_semibold_end[];
}

namespace ortval::papier {

const std::string_view inter_regular_ttf(ortval_plan_font_regular,
                                         static_cast<std::size_t>(ortval_plan_font_regular_end -
                                                                  ortval_plan_font_regular));
const std::string_view inter_semibold_ttf(ortval_plan_font_semibold,
                                          static_cast<std::size_t>(ortval_plan_font_semibold_end -
                                                                   ortval_plan_font_semibold));

}  // namespace ortval::papier

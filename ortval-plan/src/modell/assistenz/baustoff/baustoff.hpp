#pragma once
// The build-up assistant's parameters: the rows of the seventeen detail dimensions it may set, the
// material classes of the load-bearing layer, the legend the model reads, the order state of one component,
// and the checks that turn a model's answer into a proposal or one German sentence.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/detail/note.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::assistenz {

using detail::Basis;
using detail::Note;
using detail::Spec;
// The construction system of the load-bearing layer, as the records name it.
using StructuralSystem = detail::CoreSystem;

// The row of `detail::detail_parameters` whose key is `name`; rows 4 to 10 are the window parameters.
std::optional<std::size_t> parameter_row(std::string_view name);
constexpr bool is_window_row(std::size_t row) {
  return row >= detail::first_window_field && row <= detail::last_window_field;
}

struct MaterialClass {
  std::string_view key, label;
};
extern const std::array<MaterialClass, 5> material_classes;
// The class of a build-up: its system's number when set, else 1 for concrete and 0 for masonry.
std::size_t material_class(const Spec& spec);
// Sets system and concrete as the class stores them.
void set_material_class(Spec& spec, std::size_t material);

grundlage::json::Value material_legend();

// One assistant order on one component; the assistant returns a changed copy.
struct DetailOrder {
  Basis basis;
  std::string request, reason, check;
  Spec spec;
  std::optional<Spec> suggested;
  std::optional<std::pair<float, float>> slab_order;  // target impact-sound insulation and screed, mm
  bool model_mark = false;
  bool is_window() const { return basis.id != basis.wall; }
};

std::optional<std::string> check_material_order(const DetailOrder& order, const Spec& proposed);
std::optional<std::string> check_buildup_limits(const Spec& spec, const Basis& basis);
grundlage::Result<std::string> clean_note_text(std::string_view text);
grundlage::Result<DetailOrder> apply_buildup_answer(const DetailOrder& order, std::string_view answer);

// The build-up records as they leave the program. The value forms widen each dimension to double and sort
// the keys when written; the text forms append compact JSON in declaration order with the shortest digits of
// the 32-bit value. A dimension that is not finite becomes null in both.
grundlage::json::Value spec_to_value(const Spec& spec);
grundlage::json::Value spec_to_value(const std::optional<Spec>& spec);  // null when absent
void write_spec_json(std::string& out, const Spec& spec);
grundlage::json::Value note_to_value(const Note& note);
void write_note_json(std::string& out, const Note& note);

}  // namespace ortval::assistenz

#pragma once
// One STEP data record parsed into its attribute values: "#" number "=" CLASS "(" values ")".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace ortval::ifc {

struct StepValue {
  enum class Kind : std::uint8_t {
    null,
    derived,
    integer,
    real,
    text,
    enumeration,
    reference,
    list,
    typed,
    binary,
    unrepresentable
  };
  Kind kind{Kind::null};
  std::string_view
      raw{};  // text: between the quotes, doubled quotes kept; enumeration: without dots; typed: class
  std::uint64_t reference{};
  std::int64_t integer{};
  double real{};
  std::vector<StepValue> items{};  // list members, or the inner values of a typed value
};

struct StepEntity {
  std::uint64_t number{};
  std::string_view name;
  std::vector<StepValue> attributes;
};

// Brackets a record may nest, its attribute list counted.
inline constexpr int max_step_depth = 32;

// The record's bytes from "#" to before ";". A number too large for its kind parses as unrepresentable; a
// record nested deeper than `max_step_depth` fails.
grundlage::Result<StepEntity> parse_step_entity(std::string_view record);

}  // namespace ortval::ifc

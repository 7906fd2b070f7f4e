#pragma once
// The capture a transform works on, the form the user types it into, and the one operation value that
// preview, result, proposal and orders pass around. Lengths in metres, angles in radians.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Geometriekern/src/profil/aenderung.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"
#include "ortval-plan/src/zustand/umformen/eingabe.hpp"

namespace ortval::umformen {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;
using Change = geometriekern::Change;

// Rotate, reflect or stretch through the kernel's change, optionally as a copy.
struct MapAct {
  Change op;
  bool copy{};
  friend bool operator==(const MapAct&, const MapAct&) = default;
};
// Splits the one selected wall or line at `at` from end A.
struct SplitAct {
  double at{};
  friend bool operator==(const SplitAct&, const SplitAct&) = default;
};
// Lengthens (or, negative, shortens) the one selected wall or line at end A (`start`) or end B.
struct ExtendAct {
  double delta{};
  bool start{};
  friend bool operator==(const ExtendAct&, const ExtendAct&) = default;
};
using TransformAct = std::variant<MapAct, SplitAct, ExtendAct>;

struct TransformOperation {
  TransformAct act;
  bool linked{};  // walls joined to the selection follow
  friend bool operator==(const TransformOperation&, const TransformOperation&) = default;
};

enum class OperationKind : std::uint8_t { rotate, mirror, stretch, split, extend };
OperationKind operation_kind(const TransformOperation& op);
bool is_copy(const TransformOperation& op);

// Captured once at the start and never changed.
struct TransformSnapshot {
  std::string project;                              // the model's project identifier
  std::string storey;                               // identity token of the active storey
  std::set<std::uint32_t> ids;                      // every snapshot item
  std::set<std::uint32_t> selected;                 // the selection without openings of selected walls
  std::map<std::uint32_t, Item> items;              // as they were in the storey's list
  std::map<std::uint32_t, std::uint32_t> reserved;  // id → new id, for copies and split pieces
  journal::ModelStamp stamp;
  std::map<std::uint32_t, std::string> tokens;  // id → identity token of "item/{id}"
  std::vector<std::uint32_t> selection;         // the raw selection at the start
  friend bool operator==(const TransformSnapshot&, const TransformSnapshot&) = default;
};

// The eight texts in slot order winkel, x, y, x2, y2, dx, dy, abstand, and the choices.
struct TransformForm {
  FormTexts texts;
  OperationKind operation{OperationKind::rotate};
  bool as_copy{};            // "Als Kopie anlegen"
  bool carry_connections{};  // "Direkte Anschlüsse mitführen"
  bool at_end_a{};           // false: end B
  friend bool operator==(const TransformForm&, const TransformForm&) = default;
};

TransformForm default_transform_form(const TransformSnapshot& snapshot, bool carry, OperationKind operation);
grundlage::Result<TransformOperation> read_transform_form(const TransformForm& form);
void fill_form_from_operation(TransformForm& form, const TransformOperation& op);
FormTexts copy_form_texts(const TransformForm& form);
std::string describe_transform(const TransformOperation& op);

}  // namespace ortval::umformen

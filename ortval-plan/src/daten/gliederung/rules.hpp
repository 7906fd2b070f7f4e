#pragma once
// The rules every stored project structure satisfies and the operations that change it. Each refused
// operation leaves the structure as it was.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gliederung/structure.hpp"

namespace ortval::gliederung {

inline constexpr std::size_t max_areas = 4096;
inline constexpr std::size_t max_assignments = 1100000;

// "Grundstück", "Gebäude", "Gebäudeteil", "Zone".
std::string_view node_kind_name(NodeKind kind);

// Sizes, then each area in id order (id and title, sibling titles ignoring case, parent level), then each
// assignment (an existing area below plot level, a reference of the allowed form).
grundlage::Result<void> validate_project_structure(const Structure& structure);

// A new area one level below the parent (a plot without one), titled with the trimmed text; its id is
// "K-<ns since 1970>-<process id>" in hexadecimal, with "x" appended while taken.
grundlage::Result<std::string> add_structure_node(Structure& structure,
                                                  const std::optional<std::string>& parent,
                                                  std::string_view title);

grundlage::Result<void> remove_structure_node(Structure& structure, const std::string& id);

// Assigns (or moves) the object; the reference text is left to the next validation.
grundlage::Result<void> assign_to_structure_node(Structure& structure, const std::string& reference,
                                                 const std::string& id);

// The titles from the top down, joined by " / "; empty for an id that is not an area.
std::string structure_path_label(const Structure& structure, const std::string& id);

// (path label, id) per area, by label then id, byte by byte.
std::vector<std::pair<std::string, std::string>> sorted_structure_nodes(const Structure& structure);

}  // namespace ortval::gliederung

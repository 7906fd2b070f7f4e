#pragma once
// What the study offers of the material library: wall types from the project's catalog, a library file the
// user opened and the built-in library, the distinct single materials of these walls, and library text
// written from a library record.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::catalog {

struct ListedWall {
  std::string label;  // "W-<number>" for a wall type of the project's catalog, else empty
  records::Entry entry;
};

// The catalog in number order (an entry equal to one listed already is left out), then the file's walls,
// then the built-in library's, each in file order.
std::vector<ListedWall> library_wall_list(const std::map<std::uint32_t, records::Entry>& catalog,
                                          const std::vector<records::Entry>* file_entries);

// Each distinct material of the listed walls once, as the layer row of its first occurrence.
struct LibraryMaterial {
  records::Layer layer;
  bibliothek::Material material;
};
std::vector<LibraryMaterial> distinct_library_materials(const std::vector<ListedWall>& walls);

// The library as indented JSON text, members in the order of the format.
grundlage::Result<std::string> write_library(const bibliothek::Library& library);

}  // namespace studie::catalog

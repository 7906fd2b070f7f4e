/*
 * Gathers wall types from three sources into one list, reduces such a list to its distinct
 * materials, and writes a library as text. The order of the wall list carries through: the first
 * wall that holds a material supplies the layer row shown for it.
 */
#include "ortval-study/src/catalog/library_choice.hpp"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "Bibliothek/src/library.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"

namespace studie::catalog {

std::vector<ListedWall> library_wall_list(const std::map<std::uint32_t, records::Entry>& catalog,
                                          const std::vector<records::Entry>* file_entries) {
  std::vector<ListedWall> out;
  for (const auto& [number, entry] : catalog) {
    // Compares only with catalog entries, as the other sources are appended later without this
    // test. If W-1 and W-3 are equal, only W-1 is listed, while an equal wall from the file still
    // appears.
    const bool listed =
        std::any_of(out.begin(), out.end(), [&](const ListedWall& w) { return w.entry == entry; });
    if (!listed) out.push_back({"W-" + std::to_string(number), entry});
  }
  if (file_entries)
    for (const auto& e : *file_entries) out.push_back({"", e});
  // The built-in text always reads; a failure is a defect of the program, not of the user's files.
  auto builtin = bibliothek::parse_library(bibliothek::builtin_library_text());
  if (!builtin) {
    std::fprintf(stderr, "ORTVAL.library: %s\n", builtin.error().text.c_str());
    std::abort();
  }
  for (auto& e : *builtin) out.push_back({"", std::move(e)});
  return out;
}

std::vector<LibraryMaterial> distinct_library_materials(const std::vector<ListedWall>& walls) {
  std::vector<LibraryMaterial> out;
  std::set<std::string> seen;
  for (const ListedWall& w : walls) {
    const auto layers = wall_type_layers(w.entry);
    // Layer and material share the index i. Materials count as the same when their canonical JSON
    // has the same fingerprint, so a difference in any written field keeps both.
    for (std::size_t i = 0; i < 4; ++i)
      if (seen.insert(store::hash_canonical_json(w.entry.materials[i])).second)
        out.push_back({layers[i], w.entry.materials[i]});
  }
  return out;
}

grundlage::Result<std::string> write_library(const bibliothek::Library& library) {
  std::string out;
  if (auto ok = grundlage::json::write_into(out, library, true); !ok) return std::unexpected(ok.error());
  return out;
}

}  // namespace studie::catalog

#pragma once
// The exchange OBJ file of a free-form reference mesh. Faces of more than three corners are cut with the
// plan's own outline check and ear clipping, in the coordinate plane where they span the largest area.
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"

namespace ortval::gelaende {

// The exchange OBJ file of a mesh: header line with the compact Meta, then vertices and triangles. The mesh
// must pass `validate_free`, else nothing is written.
grundlage::Result<std::string> write_free_obj(const Free& mesh);
// Reads an OBJ file (vertices and triangular faces). `file_name` is the source of a file without header;
// `existing` is the reference being updated, whose source, unit and matrix the new one keeps with the next
// version.
grundlage::Result<Free> read_free_obj(std::string_view text, std::string_view file_name,
                                      const std::optional<Meta>& existing = std::nullopt);

}  // namespace ortval::gelaende

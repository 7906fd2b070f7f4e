#pragma once
// The shaping tools on the selected edge: the chosen tool and its typed values turned into a prepared
// operation with the values its preview shows, or the reason it cannot be prepared; and the entries of the
// edge picker.
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profil::bearbeitung {

// The texts of the choice row, in the order of `ShapingKind`.
std::string_view shaping_kind_text(ShapingKind kind);

struct PreparedShaping {
  skizze::ShapingOperation operation;
  std::optional<geometriekern::profil::Fillet> fillet;  // RoundCorner: tangent points, centre, turn, setback
  std::optional<geometriekern::Point> split_point;      // SplitByLength
};

// Changes nothing; refusals are the sentences the values panel shows.
grundlage::Result<PreparedShaping> prepare_shaping_operation(const ProfileEditor& editor);
// "Abstand ab Start größer als 0 und kleiner als 2000 mm wählen."
std::string split_range_message(const geometriekern::CurvePiece& piece);

// The one-line result of a prepared tool: "R 300 mm · Tangentenabstand 300 mm · Bogen 471,239 mm",
// "Teilpunkt 800 / 0 mm ab Projektursprung", "Bezug 0 / 0 mm · alle Ränder", "Neues Ende 2.250 / 0 mm".
std::string describe_shaping_preview(const PreparedShaping& prepared);

// "Im Entwurf anwenden": the prepared operation applied to the draft as one history step; the shaping
// section closes and the notice names the result. A refusal is written to the status text, the draft
// unchanged.
grundlage::Result<void> accept_shaping_preview(ProfileEditor& editor);

struct EdgeListEntry {
  skizze::EdgeSelection edge;
  std::string text;  // "Außenrand   ·   Linie 1", "Öffnung 1   ·   Bogen 2"
};
std::vector<EdgeListEntry> edge_list_entries(const skizze::ProfileDraft& draft);

}  // namespace ortval::profil::bearbeitung

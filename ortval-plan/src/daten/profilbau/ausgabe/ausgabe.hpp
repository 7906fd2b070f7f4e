#pragma once
// A profile body written out: the OBJ mesh in project metres, the SVG section at the cut height, the CSV
// quantity table and the JSON calculation path, each into a new file that never replaces an existing one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"

namespace ortval::profilbau {

inline constexpr std::size_t kExportPieceLimit = 800'000;

struct ProfileBodyExport {
  BodySolid solid;  // the resolved form with its quantities
  std::vector<geometriekern::Profile> contours;
  double cut_z{};
  double cut_area{};
  profil::Body body;
  profil::Drawing sketch;
  std::optional<profil::Drawing> guide;
  double tolerance{};
  double elevation{};  // project height of the sketch's storey floor
};

struct BodyCut {
  std::vector<geometriekern::Profile> contours;
  double cut_z{};
  double cut_area{};
};
// The horizontal section at the fraction f of the body's height (1 lands exactly on the top).
grundlage::Result<BodyCut> cut_profile_body(const BodySolid& solid, double f);

// The project height of a sketch's storey floor, or the refusal when the sketch's storey is gone.
using SketchElevation = std::function<grundlage::Result<double>(const profil::Drawing&)>;
// `drawings` are the dialog's drawings by key.
grundlage::Result<ProfileBodyExport> prepare_profile_body_export(const profil::Body& body,
                                                                 const Sketches& drawings,
                                                                 const SketchElevation& elevation_of,
                                                                 double f, double tolerance);

std::string write_profile_body_obj(const geometriekern::koerper::Mesh& mesh, double elevation,
                                   double tolerance);
// The file text for the lower-case extension "obj", "svg", "csv" or "json".
grundlage::Result<std::string> write_profile_body_quantities(const ProfileBodyExport& e,
                                                             std::string_view extension);

// Creates the file, writes the whole text and flushes it to the disk. An existing file is never touched; a
// file this call created is removed again when writing or flushing fails.
grundlage::Result<void> write_export_file(
    const std::string& path, std::string_view bytes,
    std::string_view exists = "Datei bereits vorhanden. Einen freien Namen wählen.");

}  // namespace ortval::profilbau

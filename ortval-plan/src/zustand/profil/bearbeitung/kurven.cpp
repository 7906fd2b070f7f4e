/*
 * Exports one profile drawing as SVG or DXF text into a new file. The export command asks the host
 * for a path, settles the format from its extension, has the shape checked and turned into text,
 * and writes the file last, so a refusal at an earlier step leaves the disk untouched.
 */
#include "ortval-plan/src/zustand/profil/bearbeitung/kurven.hpp"

#include <algorithm>
#include <cctype>

#include "Geometriekern/src/koerper/bahn.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"

namespace ortval::profil::bearbeitung {

std::string write_drawing_as_plan(const Drawing& drawing, CurveFormat format) {
  return ausgabe_export::export_profile_drawing(drawing, format == CurveFormat::svg);
}

grundlage::Result<std::string> build_profile_export(const Drawing& drawing, CurveFormat format) {
  const geometriekern::Profile& shape = drawing.shape;
  // An open outside with holes still takes the region check. In both branches the computed value
  // is dropped and just its error matters.
  const bool open_path = shape.holes.empty() && !geometriekern::profil::path_is_closed(shape.outside);
  if (open_path) {
    if (auto measured = geometriekern::koerper::measure_path_length(shape.outside); !measured)
      return grundlage::fail(skizze::describe_profile_error(measured.error()));
  } else if (auto checked = geometriekern::profil::compute_profile_properties(shape); !checked) {
    return grundlage::fail(skizze::describe_profile_error(checked.error()));
  }
  return write_drawing_as_plan(drawing, format);
}

std::optional<grundlage::Result<std::string>> export_profile_curves(const Drawing& drawing,
                                                                    const CurveFileChoice& choose) {
  std::optional<std::filesystem::path> chosen =
      choose("Profil als Kurven ausgeben", "SVG oder DXF in Metern", "Profil.svg");
  if (!chosen) return std::nullopt;
  std::filesystem::path path = *chosen;
  if (!path.has_extension()) path += ".svg";
  // The leading dot goes and the rest is lowered for the comparison, so "Plan.DXF" gives "dxf"
  // while the path itself keeps its spelling. The unsigned char parameter keeps tolower defined
  // for bytes above 127.
  std::string extension = path.extension().string().substr(1);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return char(std::tolower(c));
  });
  if (extension != "svg" && extension != "dxf")
    return grundlage::fail("Dateiname mit .svg oder .dxf wählen.");
  // Past the check above, anything that is not dxf must be svg.
  auto text = build_profile_export(drawing, extension == "dxf" ? CurveFormat::dxf : CurveFormat::svg);
  if (!text) return std::unexpected(text.error());
  // An existing file is never replaced: the chooser refuses its name, and one that appears meanwhile too.
  if (auto written = profilbau::write_export_file(
          path.string(), *text, "Datei vorhanden. Für den Export einen neuen Namen wählen.");
      !written)
    return std::unexpected(written.error());
  return "Profil in Metern gespeichert · " + path.string();
}

}  // namespace ortval::profil::bearbeitung

#pragma once
// The relative room depth of a solved series as export files: geometry in the first camera's frame, a
// verdict per point, the observations, the rejected pairs, the effect of the adjustment and, with
// reference distances, the metric points and the comparison of every distance with the model.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"

namespace ortval::bildserie {

// The survey core's per-camera error figures and the reason a sight was left out, as the export names them.
using CameraErrorStat = duzurazoruz::raumlage::CameraResidual;
using RejectReason = duzurazoruz::raumlage::Reason;

// The warning class of a point, first match wins: a conflict, a depth jump, a small base, two views, else
// none. Hidden views alone never warn.
struct PointWarning {
  enum class Group : std::uint8_t {
    check,
    two_images,
    many_images
  };  // the 3D legend's "Prüfen", "2 Bilder", "3+ Bilder"
  std::string_view text;
  Group group{};
  bool warns{};
};
PointWarning point_warning_class(const Visibility& visibility);
// "Sichtkonflikt", "Tiefensprung", "Kleine Basis", "Zwei Ansichten" or "Mehrfach beobachtet".
std::string_view point_verdict(const Visibility& visibility);
// "Skalierung", "Kontrolle Gebäude", "Kontrolle Detail".
std::string_view reading_role_text(Purpose purpose);
// The evidence cell of Bildstrecken.csv: quoted, inner quotes doubled, a leading formula sign defused.
std::string quoted_evidence(std::string_view text);

// `visibility` is evaluate_visibility of the reconstruction's model. Pure: nothing is written.
grundlage::Result<ReportFiles> build_room_depth_files(const Selection& selection,
                                                      const Reconstruction& reconstruction,
                                                      const std::vector<Visibility>& visibility);

}  // namespace ortval::bildserie

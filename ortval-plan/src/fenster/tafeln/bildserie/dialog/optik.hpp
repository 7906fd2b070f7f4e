#pragma once
// The page "Optik": which camera profile the open series carries, the image sizes involved, the project's
// active profile checked against every used image, and assigning or releasing its lens.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/kamera/profile.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/pruefung.hpp"

namespace ortval::bildserie {

struct LensPage {
  std::vector<CheckLine> lines;
  const kamera::Profile* offered{};  // the active profile, when it fits every used image and there is a link
  bool release{};                    // the series has a lens
  std::optional<std::size_t> note_at;  // the closing note follows the buttons: the position of its line
};

// The depth page before a camera path: what it needs, the matched series' counts, and whether the
// computation can start (a lens and at least one link) or the lens page is the way on.
struct CameraPathPanel {
  std::vector<CheckLine> lines;
  bool lens{};     // "Geometrie berechnen" is shown, else "Optik wählen"
  bool enabled{};  // "Geometrie berechnen" can be clicked
};
CameraPathPanel camera_path_panel(const SeriesWindow& window);

LensPage lens_page(const SeriesWindow& window, const kamera::Catalog& cameras);
// Both drop the reconstruction and the depth work of the series.
void assign_profile_lens(SeriesWindow& window, const kamera::Profile& profile);
void release_series_lens(SeriesWindow& window);

}  // namespace ortval::bildserie

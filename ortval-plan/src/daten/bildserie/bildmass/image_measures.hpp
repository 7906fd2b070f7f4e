#pragma once
// Image measures: distances typed between reconstructed points of a photo series turned into field-book
// observations of the series' own image group, the series' scale from its scaling distances, and a control
// verdict for every reading.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/bildserie/reading.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"

namespace ortval::aufmass {

inline constexpr std::size_t max_image_readings = 512;

struct SpacePoint {
  std::array<double, 3> position{};  // reconstruction units
  std::uint64_t views{};
};

// The sight check of one point.
struct PointSight {
  bool conflict{};
  bool depth_jump{};
  bool small_base{};
  bool two_views{};
};

struct ImageMeasureLine {
  bool has_model{};
  double model_mm{};
  double difference_mm{};
  std::vector<std::string> sight;
  std::string status;
  bool attention{};
};

struct ImageMeasureResult {
  bool has_factor{};
  double factor{};
  std::vector<ImageMeasureLine> lines;  // one per reading
  std::size_t controls{};
  std::size_t in_target{};
  std::size_t scalings{};
  std::vector<SurveyObservation> observations;
};

bool point_has_sight_warning(const std::vector<PointSight>& sights, std::uint64_t point);
// "Punkt <n> · <finding>" for each end point with a finding, A first. Points are numbered from 1.
std::vector<std::string> sight_warnings(const std::vector<PointSight>& sights, std::uint64_t a,
                                        std::uint64_t b);

grundlage::Result<ImageMeasureResult> solve_image_scale(const std::string& fingerprint,
                                                        const std::vector<SpacePoint>& points,
                                                        const std::vector<PointSight>& sights,
                                                        const std::vector<bildserie::Reading>& readings);

// The points of a camera path with their view counts, and the sight findings of its visibility check.
std::vector<SpacePoint> space_points(const duzurazoruz::raumlage::Solution& model);
std::vector<PointSight> point_sights(const std::vector<duzurazoruz::raumlage::TrackVisibility>& visibility);

// The field-book observations of a reconstruction's readings at its own camera path.
grundlage::Result<std::vector<SurveyObservation>> image_measure_observations(
    const bildserie::Reconstruction& r);

// The image measures of the field book recomputed from every series that holds readings: the earlier ones
// are replaced where the first of them stood (at the end when there was none), the other observations keep
// their order. On failure the list is unchanged.
grundlage::Result<void> rebuild_image_measures(const bildserie::Images& series,
                                               std::vector<SurveyObservation>& observations);
// The image measures of both lists equal one by one and in number; other observations do not count.
bool same_image_measures(const std::vector<SurveyObservation>& a, const std::vector<SurveyObservation>& b);
// The field book's image measures still those the series' reconstructions give.
grundlage::Result<void> check_image_measures(const bildserie::Images& series,
                                             const std::vector<SurveyObservation>& observations);

}  // namespace ortval::aufmass

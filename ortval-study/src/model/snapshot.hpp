#pragma once
// The zone model of a plan snapshot with the three project texts taken from it, and the weather-assignment
// key of a project.
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::model {

inline constexpr const char* snapshot_schema = "ORTVAL.plan Studie 1";

struct SnapshotModel {
  records::Model model;  // in plan axes, y down, as the snapshot gives it
  std::string name;
  std::string uid;
  std::string sheet;
};

// Reads the snapshot, puts the face azimuths and open inputs into its model, checks the model and takes the
// project name, identifier and sheet code from `meta`.
grundlage::Result<SnapshotModel> read_snapshot_model(std::string_view text);

// The fingerprint of the site's country, city, latitude and longitude and the series' digest.
std::string weather_site_fingerprint(const records::Project& p);

}  // namespace studie::model

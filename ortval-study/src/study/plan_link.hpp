#pragma once
// Where a study's building comes from: the home folder, the plan reader (`ORTVAL-PlanReader` beside this
// program, asked for a snapshot of a plan file), the acceptance of a snapshot, and the project opener that
// decides by name and content what a file named by the user is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::study {

// ORTVAL_BP_HOME when set; else "Lokal" in the user's data folder's "ortval-study" (the relative "Lokal"
// without a data folder). Never created here.
std::string study_home_folder();
// Where report folders are proposed: "Berichte" in the home folder ORTVAL_BP_HOME names, else "Berichte" in
// the user's documents folder. Never created here.
std::string study_report_folder();

// A project name as a file stem: ASCII letters, digits and "-" stay, as do letters and numerals from U+00AA
// on; everything else (blanks, separators, punctuation) becomes "_". Can be empty.
std::string file_name_from_title(std::string_view title);

struct PlanFetch {
  records::Project project;
  std::uint64_t revision{};
};

// A snapshot text with its revision, inputs, identity and model state, built into a checked project.
grundlage::Result<PlanFetch> accept_plan_snapshot(std::string_view text);

// The snapshot of a local plan file: a ".bp-plan.json" file is read directly, an ".oplan" plan through the
// plan reader `reader` (waited for without a time-out, its output file in <home>/Plan removed at once). A
// reader that could not be located is reported only once the plan path has passed its checks.
grundlage::Result<PlanFetch> fetch_plan_snapshot(const std::string& path,
                                                 const grundlage::Result<std::string>& reader);
// The same with `ORTVAL-PlanReader` beside the running program as the reader.
grundlage::Result<PlanFetch> fetch_plan_snapshot(const std::string& path);

// A study linked to the plan file, refused when the file changed while it was read.
grundlage::Result<records::Study> open_study_from_plan(const std::string& path);

// A new study around the project: no link, no results, German, case 0 with window 21 (or the first
// exterior window) and its zone selected.
records::Study new_study_from_model(records::Project p);

// Any study source by name and content: a plan path, a project file (.ortvalbp in any case; a linked one
// takes its plan's changes over at once), a plan snapshot JSON file. `digest`, where given, receives the
// sha256 of the project file's bytes as read, which a later save compares the file with.
grundlage::Result<records::Study> read_study_project(const std::string& path,
                                                     std::optional<std::string>* digest = nullptr);

}  // namespace studie::study

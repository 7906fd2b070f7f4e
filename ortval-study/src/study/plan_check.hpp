#pragma once
// The guard in front of every calculation run and report: a study that takes its building from a plan file
// may only go on while that file is unchanged since it was read.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::study {

inline constexpr const char* text_check_plan = "Plan prüfen / Verificare piano";

// Size and last-write time of a plan file as it was read; equal when both are.
using PlanStamp = records::Stamp;

// The error of a template: each "{}" in turn takes the next argument; a template without arguments is the
// text as it stands, braces and all.
grundlage::Message format_error_message(std::string_view template_text,
                                        std::initializer_list<std::string_view> arguments = {});

// An `.oplan` project (extension in any case) or a `<name>.bp-plan.json` snapshot (suffix exactly so).
bool is_plan_path(std::string_view path);

// Absolute, a plan file, and not on a network share.
grundlage::Result<void> check_local_plan_path(std::string_view path);

// Size and last-write time of a local plan file; none when the path is refused or unreadable.
std::optional<PlanStamp> plan_file_stamp(std::string_view path);

// Passes without a plan; a stored plan problem is the error; else the file must carry the stamp taken when
// it was read.
grundlage::Result<void> check_plan_unchanged(const records::Study& s);

}  // namespace studie::study

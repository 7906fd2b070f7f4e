#pragma once
// The built-in end-to-end check of the scan finding: the synthetic corner room as a scan, a finding derived
// automatically and one from three chosen points, and three saved findings in a fresh run folder.
#include <filesystem>
#include <string_view>

#include "Grundlage/messages/message.hpp"

namespace ortval::laserscan {

inline constexpr std::string_view kSelfTestVersion = "0.9.9";

// Creates the version as the folder name below `parent` (made with its parents) if free, else the first free
// "{version}-01" … "{version}-999": this run's folder, never one another run made meanwhile.
grundlage::Result<std::filesystem::path> claim_scan_run_folder(const std::filesystem::path& parent);
// The two-station scan chain end to end, in a new folder below `base` / "Test/AUF-09": the run folder, or the
// first failure as one sentence.
grundlage::Result<std::filesystem::path> run_scan_test(const std::filesystem::path& base);
// Runs in a new folder below `base` / "Test/AUF-11"; the first failure as one sentence.
grundlage::Result<std::filesystem::path> run_scan_finding_test(const std::filesystem::path& base);

}  // namespace ortval::laserscan

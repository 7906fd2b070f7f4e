/*
 * Decides which paths count as plan files, stamps such a file with its size and time, and holds a
 * linked study to the stamp in its link. A stamp is taken only for a path that passes the
 * local-path test. A refused path and an unreadable file therefore both end as no stamp, which the
 * final check treats like a changed file.
 */
#include "ortval-study/src/study/plan_check.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/ordner.hpp"

namespace studie::study {

namespace fs = std::filesystem;

bool is_plan_path(std::string_view path) {
  const std::string name = fs::path(path).filename().string();
  if (grundlage::text::valid_utf8(name) && name.size() >= 13 && name.ends_with(".bp-plan.json")) return true;
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".oplan";
}

grundlage::Result<void> check_local_plan_path(std::string_view path) {
  if (!fs::path(path).is_absolute() || !is_plan_path(path) || path.starts_with("\\\\") ||
      !plattform::is_local_path(std::string(path)))
    return grundlage::fail("Lokale .oplan / File locale");
  return {};
}

std::optional<PlanStamp> plan_file_stamp(std::string_view path) {
  if (!check_local_plan_path(path)) return std::nullopt;
  std::error_code ec;
  const fs::path p(path);
  const auto size = fs::file_size(p, ec);
  if (ec) return std::nullopt;
  const auto written = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  return PlanStamp{size, static_cast<std::int64_t>(written.time_since_epoch().count())};
}

grundlage::Result<void> check_plan_unchanged(const records::Study& s) {
  if (!s.link) return {};
  // The stored problem is asked first because compare_plan_with_study renews the stamp even when
  // its refresh fails, so the stamp alone would let such a study pass.
  if (s.link->last_message) return grundlage::fail(*s.link->last_message);
  const auto now = plan_file_stamp(s.link->path.text);
  if (!now || !s.link->stamp || !(*now == *s.link->stamp)) return grundlage::fail(text_check_plan);
  return {};
}

grundlage::Message format_error_message(std::string_view template_text,
                                        std::initializer_list<std::string_view> arguments) {
  if (arguments.size() == 0) return {std::string(template_text)};
  std::string out;
  auto next = arguments.begin();
  for (std::size_t i = 0; i < template_text.size(); ++i) {
    // The template "{}: {}" with A and B gives "A: B". Placeholders beyond the arguments stay as
    // text, surplus arguments are dropped, and braces inside an inserted argument are not filled.
    if (next != arguments.end() && template_text.compare(i, 2, "{}") == 0) {
      out += *next++;
      ++i;
    } else {
      out += template_text[i];
    }
  }
  return {std::move(out)};
}

}  // namespace studie::study

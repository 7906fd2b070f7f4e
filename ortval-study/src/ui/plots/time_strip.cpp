/*
 * Draws a slider with the time of the picked item beside it, and formats times as text for it and
 * for chart axes. The three public strips differ only in their count and in how an index becomes a
 * time, which they pass as a callback to one shared routine. That routine clamps the caller's
 * index, lets the slider change it and then asks for the time of the result, so the text matches
 * the slider in the same frame. All texts go through one split of UTC seconds into calendar
 * fields.
 */
#include "ortval-study/src/ui/plots/time_strip.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "imgui.h"
#include "ortval-study/src/ui/style/style.hpp"

namespace studie::ui {

namespace {

struct Civil {
  int year{}, month{}, day{}, hour{};
};

Civil civil(const grundlage::dates::UtcTime& t) {
  // Rounds down also before 1970, where plain division would round towards zero: −1 second gives
  // day −1, and the remaining 86399 seconds give hour 23.
  const std::int64_t days = t.seconds >= 0 ? t.seconds / 86400 : (t.seconds - 86399) / 86400;
  Civil c;
  grundlage::dates::civil_from_days(days, c.year, c.month, c.day);
  c.hour = int((t.seconds - days * 86400) / 3600);
  return c;
}

grundlage::dates::UtcTime plus_hours(grundlage::dates::UtcTime t, std::uint64_t hours) {
  t.seconds += std::int64_t(hours) * 3600;
  return t;
}

// Fills the slider just drawn from its left end up to its grab, which the toolkit places on a track of
// the frame less 2 points each side, at least GrabMinSize wide and one step's share for whole numbers.
void fill_track(int value, int last) {
  // Reads the rectangle of the last item, so this must run directly after the slider and before
  // anything else is submitted.
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  const ImGuiStyle& style = ImGui::GetStyle();
  const float pad = 2, track = hi.x - lo.x - 2 * pad;
  if (!(track > 0) || last <= 0) return;
  // With a track of 200 and last = 9 the grab is 20 wide unless the style asks for more; it then
  // travels over the remaining 180, so value 3 puts its left end 60 along.
  const float grab = std::min(std::max(track / float(last + 1), style.GrabMinSize), track);
  const float t = float(std::clamp(value, 0, last)) / float(last);
  const float grab_left = lo.x + pad + t * (track - grab);
  if (grab_left <= lo.x + 1) return;
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(lo.x + 1, lo.y + 1),
                                            ImVec2(grab_left, hi.y - 1),
                                            rgb(190, 230, 238),
                                            style.FrameRounding,
                                            ImDrawFlags_RoundCornersLeft);
}

void strip(std::uint64_t& picked, std::uint64_t count,
           const std::function<grundlage::dates::UtcTime(std::uint64_t)>& time_of) {
  if (count == 0) return;
  // Needs the check for 0 above, as count − 1 would otherwise wrap to the largest number.
  picked = std::min(picked, count - 1);
  ImGui::PushItemWidth(strip_slider_width(ImGui::GetContentRegionAvail().x));
  // The slider works on int, so both the value and its end are capped at what an int holds. The
  // index is written back only when the user moves the slider.
  int value = int(std::min<std::uint64_t>(picked, std::uint64_t(INT32_MAX)));
  const int last = int(std::min<std::uint64_t>(count - 1, std::uint64_t(INT32_MAX)));
  if (ImGui::SliderInt("##time", &value, 0, last, "")) picked = std::uint64_t(std::max(value, 0));
  fill_track(value, last);
  ImGui::PopItemWidth();
  ImGui::SameLine();
  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  ImGui::PushFont(semi);
  // The scale brings the font to 12.5 points whatever its own size. It belongs to the window, so
  // it has to go back to 1 or later text would change size too.
  ImGui::SetWindowFontScale(12.5f / semi->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ink));
  ImGui::TextUnformatted(strip_time_text(time_of(picked)).c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
}

}  // namespace

std::string strip_time_text(const grundlage::dates::UtcTime& t) {
  const Civil c = civil(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d · %02d UTC", c.day, c.month, c.year, c.hour);
  return buf;
}

std::string day_hour_text(const grundlage::dates::UtcTime& t) {
  const Civil c = civil(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d. %02dh", c.day, c.hour);
  return buf;
}

// Leaves 168 points for the date text to the right: a strip 500 wide gets a slider of 332, and a
// narrow one never less than 40.
float strip_slider_width(float width) {
  return std::max(width - 168, 40.f);
}

void show_frame_strip(std::uint64_t& picked, const std::vector<records::Frame>& frames) {
  strip(picked, frames.size(), [&](std::uint64_t i) { return frames[i].time; });
}

void show_result_hour_strip(std::uint64_t& picked, std::uint64_t hours,
                            const grundlage::dates::UtcTime& start) {
  strip(picked, hours, [&](std::uint64_t i) { return plus_hours(start, i); });
}

void show_hour_strip(std::uint64_t& picked, const std::vector<records::Hour>& hours) {
  strip(picked, hours.size(), [&](std::uint64_t i) { return hours[i].time_utc; });
}

std::vector<std::string> hour_labels(const grundlage::dates::UtcTime& start, std::uint64_t s, std::uint64_t e,
                                     std::uint64_t total) {
  std::vector<std::string> out;
  for (std::uint64_t i = s; i < e; ++i) {
    const auto t = plus_hours(start, i);
    // The length of the whole result picks the form, not that of the range shown, so a few hours
    // cut from a longer result still carry their day.
    if (total > 24) {
      out.push_back(day_hour_text(t));
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d h", civil(t).hour);
      out.push_back(buf);
    }
  }
  return out;
}

std::vector<std::string> frame_labels(const std::vector<records::Frame>& frames) {
  std::vector<std::string> out;
  for (const auto& f : frames) out.push_back(day_hour_text(f.time));
  return out;
}

std::vector<std::string> month_labels(const std::vector<records::Monthly>& months) {
  std::vector<std::string> out;
  for (const auto& m : months) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%d", unsigned(m.month), int(m.year % 100));
    out.push_back(buf);
  }
  return out;
}

std::vector<std::string> decay_time_labels(std::uint64_t a, std::uint64_t b) {
  std::vector<std::string> out;
  // Points are 10 ms apart: a = 3 and b = 6 give "30 ms", "40 ms" and "50 ms". An empty list comes
  // back when a is not below b.
  for (std::uint64_t i = a; i < b; ++i) out.push_back(std::to_string(10 * i) + " ms");
  return out;
}

}  // namespace studie::ui

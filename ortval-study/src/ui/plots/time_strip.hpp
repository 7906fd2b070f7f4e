#pragma once
// The time strips at the foot of the time-dependent pages (a slider over the hours or frames with the date
// and hour of the picked one) and the axis label builders of the hourly, frame, month and decay charts.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/dates/date_time.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::ui {

// "%d.%m.%Y · %H UTC", "%d. %Hh" and "%H h" of a UTC time.
std::string strip_time_text(const grundlage::dates::UtcTime& t);
std::string day_hour_text(const grundlage::dates::UtcTime& t);

// The strips: nothing for a count of 0; the picked index is clamped to the last item and stored back.
void show_frame_strip(std::uint64_t& picked, const std::vector<records::Frame>& frames);
void show_result_hour_strip(std::uint64_t& picked, std::uint64_t hours,
                            const grundlage::dates::UtcTime& start);
void show_hour_strip(std::uint64_t& picked, const std::vector<records::Hour>& hours);
// The slider's width in a strip of the given width.
float strip_slider_width(float width);

// The hours s to e − 1 after `start`: "%d. %Hh" when the result has more than 24 hours, else "%H h".
std::vector<std::string> hour_labels(const grundlage::dates::UtcTime& start, std::uint64_t s, std::uint64_t e,
                                     std::uint64_t total);
std::vector<std::string> frame_labels(const std::vector<records::Frame>& frames);
// "01/24" for January 2024, "03/5" for March 2005.
std::vector<std::string> month_labels(const std::vector<records::Monthly>& months);
// "0 ms", "10 ms", … for the points a to b − 1.
std::vector<std::string> decay_time_labels(std::uint64_t a, std::uint64_t b);

}  // namespace studie::ui

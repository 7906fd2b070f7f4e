#pragma once
// The bodies of the photo series and laser scan windows (their check view or the page row over the content
// column) and the rows of the project-open strip with its navigation hint.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ortval::rahmen {

using Body = std::function<void()>;

// A selection of the photo series window as the check compares it: the clip and the frames' file names.
struct SeriesPick {
  std::optional<std::pair<double, double>>
      clip;  // the clip's two settings (start and end, or start and rate)
  std::vector<std::string> frames;
  friend bool operator==(const SeriesPick&, const SeriesPick&) = default;
};
// The first saved series equal to the selection, or none.
std::optional<std::size_t> matching_saved_series(const SeriesPick& selection,
                                                 const std::vector<SeriesPick>& saved);

struct PhotoSeriesBodyParts {
  Body pages;                                                         // the wrapping page row
  Body content;                                                       // the content column
  std::function<void(std::optional<std::size_t> saved_match)> check;  // "Bildfolge prüfen"
};
// Disabled unless `enabled`. While checking: nothing until the check data exist (`check_ready`), then the
// check in a scroll area at most content height + 36 high.
void photo_series_window_body(bool enabled, bool checking, bool check_ready, const SeriesPick& selection,
                              const std::vector<SeriesPick>& saved, float content_width, float content_height,
                              const PhotoSeriesBodyParts& parts);

template <typename CheckData>
struct ScanBodyParts {
  std::function<std::optional<CheckData>()> prepare_check;
  std::function<void(const CheckData&)> check;  // "Scanstand prüfen"
  std::function<void(bool scan_open, bool second_open)> pages;
  Body content;
};
// Everything inside an area that is disabled unless `enabled`.
void disabled_area(bool enabled, const Body& body);
// The page row, a separator, then a top-down column of the content size holding the content.
void pages_over_column(float content_width, float content_height, const Body& pages, const Body& content);
// A check view in a scroll area at most content height + 36 points high.
void check_scroll(std::string_view key, float content_height, const Body& check);

// While checking, check data that cannot be prepared end the check at once and nothing more is drawn; the
// data live for this frame only.
template <typename CheckData>
void scan_window_body(bool enabled, bool& checking, bool scan_open, bool second_open, float content_width,
                      float content_height, const ScanBodyParts<CheckData>& parts) {
  disabled_area(enabled, [&] {
    if (checking) {
      std::optional<CheckData> data = parts.prepare_check ? parts.prepare_check() : std::nullopt;
      if (!data) {
        checking = false;
        return;
      }
      check_scroll("Scanstand prüfen", content_height, [&] {
        if (parts.check) parts.check(*data);
      });
      return;
    }
    pages_over_column(
        content_width,
        content_height,
        [&] {
          if (parts.pages) parts.pages(scan_open, second_open);
        },
        parts.content);
  });
}

// The project-open strip's rows, each laid out as one horizontal row around its content.
void project_open_header_row(const Body& title_row);
void project_open_progress_strip(const Body& progress_row);
// Empty until the preview model exists; the long form from 976 points of width.
std::string_view project_open_navigation_text(bool preview_ready, float available_width);
void project_open_navigation_hint(bool preview_ready, float available_width);

}  // namespace ortval::rahmen
#pragma once
// Names and texts a user reads, as read from a file: they lose the characters that reorder what is drawn
// (direction overrides, embeddings, isolates and marks), so a name cannot show other text than it holds.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/texts.hpp"
#include "Grundlage/text/typed_name.hpp"

namespace ortval::grund {

// The fields that hold a name or a text shown as written. Left alone: file names (a photo, a capture's
// original, a package's files and pages), whose text must keep finding its file, and records sealed by a
// digest of their written form (receipts, a site package's index with its pages and check points).
inline bool is_shown_name(std::string_view record, std::string_view key) {
  static constexpr std::array<std::string_view, 12> keys{
      "name", "names", "label", "title", "description", "text", "note", "notes", "usage", "finish", "a", "b"};
  static constexpr std::array<std::string_view, 7> sealed{
      "Photo", "File", "Capture", "Index", "Page", "Point", "Receipt"};
  return std::find(keys.begin(), keys.end(), key) != keys.end() &&
         std::find(sealed.begin(), sealed.end(), record) == sealed.end();
}

// Strips them from every shown name below value; every other character stays. Answers whether one changed.
template <class T>
bool drop_bidi_controls(T& value) {
  return grundlage::json::mend_texts(
      value, [](std::string_view record, std::string_view key, const std::string& text) {
        std::optional<std::string> out;
        // Every such character is encoded with a lead byte of E2 or D8.
        if (text.find_first_of("\xE2\xD8") != std::string::npos && is_shown_name(record, key)) {
          std::string clean = grundlage::text::without_bidi_controls(text);
          if (clean.size() != text.size()) out = std::move(clean);
        }
        return out;
      });
}

}  // namespace ortval::grund

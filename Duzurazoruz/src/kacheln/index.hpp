#pragma once
// The JSON index of a point-tile file: which scan the tiles were built from, where each compressed page
// lies and what it holds. Readers check the form only; the tile code checks the content when it opens a file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/info.hpp"
#include "Grundlage/json/json.hpp"

namespace duzurazoruz::kacheln {

using wolke::PointUnit;

// The box of a set of points. Undeclared keys are skipped on reading (the one index record that allows
// them); a key given twice is still refused.
struct Bounds {
  std::array<double, 3> min{};
  std::array<double, 3> max{};
  friend bool operator==(const Bounds&, const Bounds&) = default;
};
constexpr auto json_record(const Bounds*) {
  namespace json = grundlage::json;
  return json::fields(
      "Bounds", json::skip_unknown, json::field("min", &Bounds::min), json::field("max", &Bounds::max));
}

// The scan the tiles belong to, by the same values as its source summary.
struct Source {
  std::string hash;  // fingerprint of the scan's source file, taken as it stands
  PointUnit unit{};
  Bounds bounds;
  std::uint64_t points{};
  std::uint64_t records{};
  friend bool operator==(const Source&, const Source&) = default;
};
constexpr auto json_record(const Source*) {
  namespace json = grundlage::json;
  return json::fields("Source",
                      json::field("hash", &Source::hash),
                      json::field("unit", &Source::unit),
                      json::field("bounds", &Source::bounds),
                      json::field("points", &Source::points),
                      json::field("records", &Source::records));
}

// Where a page's stored bytes lie in the tile file and what they hold.
struct Page {
  Bounds bounds;
  std::uint32_t count{};  // points in the page
  std::uint64_t start{};  // byte offset from the beginning of the file
  std::uint32_t bytes{};  // stored (compressed) length
  std::string sha;        // SHA-256 of the stored bytes, taken as it stands
  friend bool operator==(const Page&, const Page&) = default;
};
constexpr auto json_record(const Page*) {
  namespace json = grundlage::json;
  return json::fields("Page",
                      json::field("bounds", &Page::bounds),
                      json::field("count", &Page::count),
                      json::field("start", &Page::start),
                      json::field("bytes", &Page::bytes),
                      json::field("sha", &Page::sha));
}

struct Index {
  Source source;
  std::vector<Page> pages;  // the regular pages in file order
  Page first;               // the overview page, behind the last regular page
  friend bool operator==(const Index&, const Index&) = default;
};
constexpr auto json_record(const Index*) {
  namespace json = grundlage::json;
  return json::fields("Index",
                      json::field("source", &Index::source),
                      json::field("pages", &Index::pages),
                      json::field("first", &Index::first));
}

}  // namespace duzurazoruz::kacheln

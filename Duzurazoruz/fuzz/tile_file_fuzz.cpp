// A whole point-tile file ("OPLTILE1", pages, overview page, JSON index, trailer with the index length and
// its SHA-256) opened against the scan its index names and its pages read. The first byte picks the mode:
//   0  the file as it stands
//   1  the trailer's digest recomputed over the index, so the index reading and check are reached
//   2  as 1, with each page's digest in the index recomputed over the bytes it points at, so the pages'
//      decoding is reached
// Opening and reading refuse with a message or give points inside the page box in ascending record order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Duzurazoruz/src/kacheln/codec/codec.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "fuzz/support.hpp"

using namespace duzurazoruz::kacheln;
using fuzzing::require;

namespace {

struct Parts {
  std::uint64_t index_at{}, length{};
  bool ok{};
};

Parts parts_of(std::string_view file) {
  if (file.size() < 48) return {};
  const std::uint64_t t = file.size() - 40;
  std::uint64_t length;
  std::memcpy(&length, file.data() + t, 8);
  if (length > t - 8) return {};
  return {t - length, length, true};
}

std::string trailer(std::string_view index) {
  std::string out(8, '\0');
  const std::uint64_t n = index.size();
  std::memcpy(out.data(), &n, 8);
  auto d = grundlage::hashing::sha256(index);
  out.append(reinterpret_cast<const char*>(d.data()), d.size());
  return out;
}

std::string resealed(std::string_view file, bool pages) {
  auto p = parts_of(file);
  if (!p.ok) return std::string(file);
  std::string index(file.substr(p.index_at, p.length));
  if (pages) {
    if (auto parsed = grundlage::json::read<Index>(index)) {
      auto seal = [&](Page& page) {
        if (page.start <= p.index_at && page.bytes <= p.index_at - page.start)
          page.sha = grundlage::hashing::sha256_hex(file.substr(page.start, page.bytes));
      };
      for (auto& page : parsed->pages) seal(page);
      seal(parsed->first);
      if (auto w = grundlage::json::write(*parsed)) index = *w;
    }
  }
  return std::string(file.substr(0, p.index_at)) + index + trailer(index);
}

void check_points(const grundlage::Result<std::vector<CloudPoint>>& points, const Page& page) {
  if (!points) {
    require(!points.error().text.empty());
    return;
  }
  require(points->size() == page.count);
  std::uint64_t last = 0;
  for (const auto& q : *points) {
    require(q.record > last);
    last = q.record;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes = fuzzing::text_of(data + 1, size - 1);
  const int mode = data[0] % 3;
  const std::string file = mode == 0 ? std::string(bytes) : resealed(bytes, mode == 2);
  // The scan the index claims to be built from; a file whose index does not read is opened against none.
  Source expected;
  if (auto p = parts_of(file); p.ok)
    if (auto index = grundlage::json::read<Index>(std::string_view(file).substr(p.index_at, p.length)))
      expected = index->source;
  auto path = fuzzing::put_file(fuzzing::fresh_folder("kacheln") / "scan-01.opc", file);
  auto tiles = open_point_tiles(path, expected);
  if (!tiles) {
    require(!tiles.error().text.empty());
    return 0;
  }
  for (std::size_t i = 0; i < tiles->index.pages.size() && i < 4; ++i)
    check_points(read_indexed_tile_page(*tiles, i), tiles->index.pages[i]);
  check_points(read_tile_page(tiles->file, tiles->index.first, tiles->index.source.records),
               tiles->index.first);
  return 0;
}

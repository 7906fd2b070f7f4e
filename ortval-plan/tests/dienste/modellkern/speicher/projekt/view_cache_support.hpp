#pragma once
// 3D view cache files assembled as the editor writes them, for the cache reader and the background open.
#include <zlib.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/raum/view.hpp"

namespace ortval::store_testing {

inline raum::View camera() {
  return raum::View{.yaw = 0.5f, .pitch = 0.69f, .zoom = 1.0f, .pan = {0, 0}, .gap = 1.0f, .level = 0};
}

inline void put_u32(std::string& out, std::uint32_t v) {
  out.append(reinterpret_cast<const char*>(&v), 4);
}
inline void put_f32(std::string& out, float v) {
  out.append(reinterpret_cast<const char*>(&v), 4);
}
inline std::string sealed(std::string bytes) {
  auto d = grundlage::hashing::sha256(bytes);
  bytes.append(reinterpret_cast<const char*>(d.data()), 32);
  return bytes;
}

// A small valid cache: two points, two instances of one range, one triangle, one glass pane, two lines, one
// box and one group. `edit` may change any part before the file is assembled.
struct CacheSpec {
  int format = 4;
  int schema = 4;
  identitaet::Revision revision;
  raum::View view = camera();
  std::vector<std::array<std::uint8_t, 4>> colours{{210, 224, 230, 255}, {155, 166, 175, 255}};
  std::size_t triangle_vertices = 3;
  float point_x = 1.0f;
  std::vector<std::pair<float, std::uint32_t>> ranges{{0.0f, 2}};
  std::string after_stream;  // bytes between the zlib stream and the digest
  std::string fittings;      // section 8 of formats 3 and 4; empty: three zero counts
};

// Section 8 with one family of `parts` parts (classes ending at 0, 0, 0) drawn `instances` times, its
// header counting `counted` of them, no rectangular slabs and one cluster over all instances.
inline std::string fittings_section(std::uint32_t parts, std::uint32_t instances, std::uint32_t counted = 0) {
  if (counted == 0) counted = instances;
  std::string s;
  put_u32(s, 8 * parts);
  for (std::uint32_t v = 0; v < 8 * parts; ++v) {
    for (float x : {float(v & 1), float((v >> 1) & 1), float((v >> 2) & 1)}) put_f32(s, x);
    put_u32(s, 0xff808080u);
  }
  put_u32(s, instances);
  for (std::uint32_t i = 0; i < instances; ++i) {
    for (float v : {float(i) * 2, 0.0f, 0.0f, 1.0f, 0.0f}) put_f32(s, v);
    put_u32(s, 100 + i);
  }
  put_u32(s, 1);
  for (std::uint32_t v : {0u, 0u, 0u, parts, 0u, 0u, counted}) put_u32(s, v);
  put_u32(s, 0);
  put_u32(s, 1);
  for (float v : {0.0f, 0.0f, 0.0f, 2.0f * float(instances), 1.0f, 1.0f}) put_f32(s, v);
  put_u32(s, counted);
  return s;
}

inline CacheSpec spec_for(identitaet::Revision revision) {
  CacheSpec c;
  c.revision = std::move(revision);
  return c;
}

inline std::string payload_of(const CacheSpec& c) {
  std::string p;
  put_u32(p, 2);
  for (float v : {c.point_x, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) put_f32(p, v);
  put_u32(p, std::uint32_t(c.colours.size()));
  for (const auto& colour : c.colours) {
    for (int k = 0; k < 12; ++k) put_f32(p, float(k));
    p.append(reinterpret_cast<const char*>(colour.data()), 4);
    if (c.format == 4) put_u32(p, 7);
  }
  put_u32(p, std::uint32_t(c.triangle_vertices));
  for (std::size_t v = 0; v < c.triangle_vertices; ++v) {
    for (float x : {0.0f, 1.0f, 2.0f}) put_f32(p, x);
    put_u32(p, 1);
  }
  auto strip = [&](std::uint32_t n) {
    put_u32(p, n);
    for (std::uint32_t i = 0; i < n; ++i) {
      for (int k = 0; k < 8; ++k) put_f32(p, 0.5f);
      if (c.format == 4) put_u32(p, 9);
    }
  };
  strip(1);
  strip(2);
  put_u32(p, 1);
  for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 3.0f}) put_f32(p, v);
  put_u32(p, 1);
  for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}) put_f32(p, v);
  put_u32(p, 2);
  if (c.format >= 3 && !c.fittings.empty())
    p += c.fittings;
  else if (c.format >= 3)
    for (int k = 0; k < 3; ++k) put_u32(p, 0);
  return p;
}

inline std::string cache_file(const CacheSpec& c) {
  std::string payload = payload_of(c);
  raum::Header header{std::uint32_t(c.schema), c.revision, c.view, c.ranges, {1, 2}, payload.size()};
  std::string json = *grundlage::json::write(header);
  uLongf size = compressBound(payload.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()),
            &size,
            reinterpret_cast<const Bytef*>(payload.data()),
            payload.size(),
            1);
  packed.resize(size);
  std::string out = "OPLVIEW" + std::to_string(c.format);
  put_u32(out, std::uint32_t(json.size()));
  return sealed(out + json + packed + c.after_stream);
}

}  // namespace ortval::store_testing

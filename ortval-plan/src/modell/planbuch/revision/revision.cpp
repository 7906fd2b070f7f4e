/*
 * Fingerprints what a view draws and how it is set, and marks changed views with a cloud. The
 * content hash goes into the state hash, and push_revision_cloud compares that state with the one
 * stored at the last issue. Any change to the byte form or the JSON therefore makes unchanged
 * views differ from their stored hashes.
 */
#include "ortval-plan/src/modell/planbuch/revision/revision.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"

namespace ortval::planbuch {
namespace {

void u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void f32(std::string& out, float v) {
  // Hashes the exact bit pattern without rounding, so even 0.0 and -0.0 give different
  // fingerprints.
  u32(out, std::bit_cast<std::uint32_t>(v));
}

}  // namespace

std::string view_content_hash(const papier::DrawingList& drawing) {
  std::string bytes;
  for (const papier::SheetItem& item : drawing) {
    if (const auto* p = std::get_if<papier::SheetPath>(&item)) {
      bytes += '\x01';
      u32(bytes, p->colour);
      f32(bytes, p->width);
      // The count, like the byte length of a text, marks where the record ends, so two different
      // lists cannot run together into the same bytes.
      u32(bytes, static_cast<std::uint32_t>(p->points.size()));
      for (const papier::SheetPoint& q : p->points) {
        f32(bytes, q.x);
        f32(bytes, q.y);
      }
    } else {
      const auto& t = std::get<papier::SheetText>(item);
      bytes += '\x02';
      for (const float v : {t.x, t.y, t.size, t.angle}) f32(bytes, v);
      u32(bytes, t.colour);
      bytes += static_cast<char>(t.bold ? 1 : 0);
      u32(bytes, static_cast<std::uint32_t>(t.text.size()));
      bytes += t.text;
    }
  }
  return grundlage::hashing::sha256_hex(bytes);
}

std::string view_state_hash(const std::string& content_hash, const View& view) {
  // The hash is plain hex and needs no JSON escaping.
  std::string text = "[\"" + content_hash + "\",";
  if (!write_view_json(view, text)) text += "null";
  text += ']';
  return grundlage::hashing::sha256_hex(text);
}

bool push_revision_cloud(papier::DrawingList& list, const papier::SheetBox& f, float width, float height,
                         const std::string& nr, std::size_t v, const std::string& state_hash,
                         const Sheets& book) {
  // Both corners are tested on both axes. On a 420 × 297 sheet the frame must lie within x 10 to
  // 410 and y 23 to 257.
  const bool inside = 10 <= f.x0 && f.x1 <= width - 10 && 10 <= f.x1 && f.x0 <= width - 10 && 23 <= f.y0 &&
                      f.y1 <= height - 40 && 23 <= f.y1 && f.y0 <= height - 40;
  if (!inside || !book.last) return false;
  if (const auto page = book.last->pages.find(nr);
      page != book.last->pages.end() && v < page->second.views.size() && page->second.views[v] == state_hash)
    return false;
  const papier::SheetPoint corners[5] = {
      {f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}, {f.x0, f.y0}};
  std::vector<papier::SheetPoint> points;
  for (int e = 0; e < 4; ++e) {
    const papier::SheetPoint p = corners[e], q = corners[e + 1];
    const float dx = q.x - p.x, dy = q.y - p.y, l = std::hypot(dx, dy);
    // A 12 mm edge gets ceil(2.4) = 3 bumps of 4 mm each.
    const int n = static_cast<int>(std::clamp(std::ceil(static_cast<double>(l) / 5.0), 1.0, 500.0));
    // Unit normal of the edge, pointing outwards for x0 < x1 and y0 < y1; an edge of length zero
    // gets none, which avoids dividing by zero.
    const float mx = l > 0 ? dy / l : 0, my = l > 0 ? -dx / l : 0;
    for (int j = 0; j < n; ++j)
      for (int s = 0; s < 8; ++s) {
        const float t = static_cast<float>(s) / 8.0f,
                    along = (static_cast<float>(j) + t) / static_cast<float>(n);
        // Each bump rises to 1.15 at t = 0.5. Its end point is left to the start of the next bump,
        // and the last one is closed after the loops.
        const float bump = 1.15f * static_cast<float>(std::sin(M_PI * t));
        points.push_back({p.x + dx * along + mx * bump, p.y + dy * along + my * bump});
      }
  }
  points.push_back({f.x0, f.y0});
  papier::push_path(list, std::move(points), 0xB54231, 0.24f);
  return true;
}

}  // namespace ortval::planbuch

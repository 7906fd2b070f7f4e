/*
 * Keeps the detail tiles a view needs in memory while a background job reads them from the tile
 * file. Opening a stream builds the overview tile and starts the loader; updates with the current
 * view then wait for it to rest, choose pages by screen priority, request the missing ones and
 * take in finished tiles. Both sides talk through two queues and share an atomic generation
 * number, raised for a new selection, by which outdated work is dropped. The tiles to draw are the
 * overview plus loaded pages that are on screen, so a failed loader still leaves a picture.
 */
#include "ortval-plan/src/dienste/laserscan/wolken/stream.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "Duzurazoruz/src/kacheln/codec/codec.hpp"
#include "Grundlage/hashing/sha256.hpp"

namespace ortval::laserscan {
namespace {

namespace kacheln = duzurazoruz::kacheln;
using Clock = std::chrono::steady_clock;

// A cloud with no more points than this is shown by its overview alone; no page is requested.
constexpr std::uint64_t kOverviewOnly = 98'304;
// Upper limit for the summed points of the wanted pages.
constexpr std::uint64_t kWantedPoints = 393'216;
constexpr std::size_t kCandidates = 240;
constexpr std::uint64_t kMovingBudget = 105'000;
// The view must stay unchanged this long before pages are chosen, so a drag does not request tiles
// for the views it passes through.
constexpr auto kRest = std::chrono::milliseconds(115);

float s32(double v) {
  return static_cast<float>(v);
}

double largest_side(const CloudBounds& b) {
  double side = 0;
  for (int a = 0; a < 3; ++a) side = std::max(side, b.max[a] - b.min[a]);
  return side;
}

// The loader job's body. It holds shared pointers and copies, never the TileStream itself, so it
// can still finish its page while the stream is being destroyed.
void run_tile_loader(std::shared_ptr<const TileView> cloud, CloudBounds bounds,
                     std::shared_ptr<TileQueue<TileRequest>> requests,
                     std::shared_ptr<TileQueue<TileResult>> results,
                     std::shared_ptr<std::atomic<std::uint64_t>> generation, CloudUi ui,
                     const grundlage::CancelFlag& cancel) {
  const auto& pages = cloud->tiles.index.pages;
  while (auto request = requests->receive(cancel.get())) {
    for (std::size_t page : request->pages) {
      // Checked before each page, so after a new selection at most the page being read is finished
      // for nothing.
      if (request->generation != generation->load()) break;
      // The preset error is what a page number outside the index reports.
      TileResult result{request->generation, page, grundlage::fail(kacheln::kRebuildText)};
      if (page < pages.size()) {
        auto points = kacheln::read_tile_page(cloud->tiles.file, pages[page], cloud->source.records);
        if (points)
          result.tile = build_cloud_tile(std::move(*points), bounds);
        else
          result.tile = std::unexpected(points.error());
      }
      const bool failed = !result.tile;
      if (!results->send(std::move(result), cancel.get())) {
        grundlage::hashing::release_thread_state();
        return;
      }
      if (ui.repaint_after) ui.repaint_after(std::chrono::milliseconds(0));
      // A failed page ends its request; the receiving side makes the stream's error of it.
      if (failed) break;
    }
  }
  grundlage::hashing::release_thread_state();
}

}  // namespace

// Keeps the points twice: in full precision with their records, and as compact instances in float
// relative to the centre of the bounds. The origin follows the same formula as the centre in
// fit_cloud_projection, so equal bounds give equal centres.
SharedTile build_cloud_tile(std::vector<ScanPoint> points, const CloudBounds& bounds) {
  auto tile = std::make_shared<CloudTile>();
  std::array<double, 3> origin{};
  for (int a = 0; a < 3; ++a) origin[a] = (bounds.min[a] + bounds.max[a]) * 0.5;
  // At least 1 cm, so a flat cloud does not divide by zero below.
  const double span = std::max(bounds.max[2] - bounds.min[2], 0.01);
  std::vector<PointInstance> instances;
  instances.reserve(points.size());
  for (const ScanPoint& p : points) {
    // Subtracted in double before narrowing: near 5,000,000 m a float moves in steps of 0.5 m.
    PointInstance i{s32(p.x - origin[0]), s32(p.y - origin[1]), s32(p.z - origin[2]), 0, 0, 0, 255};
    // Bit 0 says that the point has a colour; red, green and blue follow from bit 8 on. 0x30201001
    // gives 0x10, 0x20 and 0x30.
    if (p.colour & 1u) {
      i.r = static_cast<std::uint8_t>(p.colour >> 8);
      i.g = static_cast<std::uint8_t>(p.colour >> 16);
      i.b = static_cast<std::uint8_t>(p.colour >> 24);
    } else {
      // Without a colour the height decides: halfway up, t is 0.5 and the colour 32, 108, 136.
      const double t = std::clamp((p.z - bounds.min[2]) / span, 0.0, 1.0);
      auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); };
      i.r = channel(16 + 32 * t);
      i.g = channel(58 + 100 * t);
      i.b = channel(96 + 80 * t);
    }
    instances.push_back(i);
  }
  tile->points = std::move(points);
  tile->pending = std::move(instances);
  return tile;
}

// A smaller number loads sooner; no value means the page's box lies off screen.
std::optional<float> tile_screen_priority(const CloudProjection& pr, const kacheln::Bounds& page) {
  std::array<double, 3> d{}, e{};
  for (int a = 0; a < 3; ++a) {
    d[a] = (page.min[a] + page.max[a]) * 0.5 - pr.centre[a];
    e[a] = page.max[a] - page.min[a];
  }
  auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  auto absolute = [](std::array<double, 3> v) {
    for (double& c : v) c = std::fabs(c);
    return v;
  };
  const float sx = s32(dot(d, pr.right) * pr.scale) + pr.screen_x;
  const float sy = pr.screen_y - s32(dot(d, pr.up) * pr.scale);
  // As in the projection's fit, absolute axes turn the box's edges into its full extent on screen,
  // halved here.
  const float hw = s32(dot(absolute(pr.right), e) * pr.scale) * 0.5f;
  const float hh = s32(dot(absolute(pr.up), e) * pr.scale) * 0.5f;
  const ScreenRect& r = pr.rect;
  // The extra pixel gives a box seen edge-on, or a single point, an area to be visible with.
  const float lo_x = std::max(sx - hw - 1, r.min_x), hi_x = std::min(sx + hw + 1, r.max_x);
  const float lo_y = std::max(sy - hh - 1, r.min_y), hi_y = std::min(sy + hh + 1, r.max_y);
  if (!(lo_x < hi_x) || !(lo_y < hi_y)) return std::nullopt;
  const float mx = (r.min_x + r.max_x) * 0.5f, my = (r.min_y + r.max_y) * 0.5f;
  // Zero when the visible part of the box spans the screen's centre, otherwise the distance from
  // the centre to its nearer edge.
  const float gap_x = lo_x > mx ? lo_x - mx : mx > hi_x ? mx - hi_x : 0;
  const float gap_y = lo_y > my ? lo_y - my : my > hi_y ? my - hi_y : 0;
  const float gap = std::sqrt(gap_x * gap_x + gap_y * gap_y);
  const double depth = dot(d, pr.depth) / std::max(largest_side(pr.bounds), 0.001);
  // On a screen 800 pixels high, a page over the centre (gap 0) whose middle is 100 pixels off and
  // whose depth is 0.2 gets 18 - 12 = 6. Pages nearer to the viewer come out smaller.
  return s32(gap + 0.18 * std::hypot(sx - mx, sy - my) - 0.075 * depth * (r.max_y - r.min_y));
}

std::vector<std::size_t> wanted_pages(const CloudProjection& pr, const std::vector<kacheln::Page>& pages,
                                      const CloudBounds& bounds, float zoom) {
  std::vector<std::size_t> wanted;
  if (largest_side(bounds) == 0 || zoom < 1.6f) return wanted;
  std::vector<std::pair<float, std::size_t>> candidates;
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (auto priority = tile_screen_priority(pr, pages[i].bounds)) candidates.emplace_back(*priority, i);
  auto before = [](const std::pair<float, std::size_t>& a, const std::pair<float, std::size_t>& b) {
    // A total order even for NaN, which the sort needs; the page number settles equal priorities,
    // so the same view gives the same list.
    if (auto c = std::strong_order(a.first, b.first); c != 0) return c < 0;
    return a.second < b.second;
  };
  if (candidates.size() > kCandidates) {
    std::partial_sort(candidates.begin(), candidates.begin() + kCandidates, candidates.end(), before);
    candidates.resize(kCandidates);
  } else {
    std::sort(candidates.begin(), candidates.end(), before);
  }
  std::uint64_t sum = 0;
  for (const auto& [priority, page] : candidates) {
    // A page that does not fit is skipped, not the end of the search: of 300,000, 100,000 and
    // 90,000 points the first and third are taken, 390,000 in all.
    if (sum + pages[page].count > kWantedPoints) continue;
    sum += pages[page].count;
    wanted.push_back(page);
    if (sum == kWantedPoints) break;
  }
  return wanted;
}

// Compared without tolerance, so the smallest change counts as movement. A NaN field never equals
// itself, and such a view never comes to rest.
bool same_view(const StreamView& a, const StreamView& b) {
  return a.yaw == b.yaw && a.pitch == b.pitch && a.pan_x == b.pan_x && a.pan_y == b.pan_y &&
         a.zoom == b.zoom && a.rect.min_x == b.rect.min_x && a.rect.min_y == b.rect.min_y &&
         a.rect.max_x == b.rect.max_x && a.rect.max_y == b.rect.max_y;
}

TileStream::~TileStream() {
  // The queues are closed before the loader's handle is dropped, so that a loader waiting on one
  // of them can leave.
  if (requests) requests->close();
  if (results) results->close();
  loader.reset();
}

std::unique_ptr<TileStream> open_tile_stream(std::shared_ptr<const TileView> cloud, CloudUi ui) {
  auto s = std::make_unique<TileStream>();
  const auto& b = cloud->source.bounds;
  s->bounds = CloudBounds{b.min, b.max};
  s->overview = build_cloud_tile(*cloud->overview, s->bounds);
  s->cloud = cloud;
  s->requests = std::make_shared<TileQueue<TileRequest>>();
  s->results = std::make_shared<TileQueue<TileResult>>(10);
  s->generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  s->moved_at = ui.now();
  // The queues and the generation must exist by now, as the job copies their pointers. If it
  // cannot start, the stream is still returned, with the error set and the overview ready.
  auto loader = grundlage::job_runner().start("Messpunkte",
                                              [cloud,
                                               bounds = s->bounds,
                                               requests = s->requests,
                                               results = s->results,
                                               generation = s->generation,
                                               ui](const grundlage::CancelFlag& cancel) {
                                                run_tile_loader(
                                                    cloud, bounds, requests, results, generation, ui, cancel);
                                              });
  if (loader)
    s->loader = std::move(*loader);
  else
    s->error = loader.error().text;
  return s;
}

// Returns true while the view counts as moving. An error is final: later calls do nothing.
bool update_cloud_tiles(TileStream& s, const CloudProjection& projection, const StreamView& view,
                        const CloudUi& ui) {
  if (s.error) return false;
  const Clock::time_point now = ui.now();
  if (!s.seen_view || !same_view(*s.seen_view, view)) {
    s.seen_view = view;
    s.moved_at = now;
  }
  const bool moving = now - s.moved_at < kRest;
  if (s.cloud->source.points <= kOverviewOnly) return moving;
  bool result = false;
  if (moving) {
    // Slightly longer than the rest of 115 ms, so the repaint finds an untouched view at rest and
    // can choose its pages.
    if (ui.repaint_after) ui.repaint_after(std::chrono::milliseconds(124));
    result = true;
  } else if (!s.selection_view || !same_view(*s.selection_view, view)) {
    // Stored before choosing, so a resting view is evaluated once and not on each call.
    s.selection_view = view;
    const auto list = wanted_pages(projection, s.cloud->tiles.index.pages, s.bounds, view.zoom);
    const std::set<std::size_t> wanted(list.begin(), list.end());
    // Compared as sets: the same pages in another order cause no new request.
    if (wanted != s.wanted) {
      const std::uint64_t generation = s.generation->fetch_add(1) + 1;
      for (auto it = s.loaded.begin(); it != s.loaded.end();)
        it = wanted.count(it->first) ? std::next(it) : s.loaded.erase(it);
      s.wanted = wanted;
      TileRequest request{generation, {}};
      // Goes through the list, not the set, to request the pages in order of priority.
      for (std::size_t page : list)
        if (!s.loaded.count(page)) request.pages.push_back(page);
      if (!s.requests->send(std::move(request))) s.error = "Die Kachelanzeige wurde beendet.";
    }
  }
  // At most six results a call bound the time spent here; outdated ones count towards the six.
  for (int n = 0; n < 6 && !s.error; ++n) {
    std::optional<TileResult> got;
    const auto poll = s.results->try_receive(got);
    // Nothing waiting is normal while the loader runs; once it has finished, nothing more can come
    // and the stream reports an interruption.
    if (poll == TileQueue<TileResult>::Poll::waiting && !s.loader.finished()) break;
    if (poll != TileQueue<TileResult>::Poll::received) {  // closed, or the loader broke off
      s.error = "Nachladen unterbrochen.";
      break;
    }
    if (got->generation != s.generation->load()) continue;
    if (!got->tile) {
      s.error = got->tile.error().text;
      // One failed page drops the loaded detail as a whole, which leaves the overview.
      s.loaded.clear();
      break;
    }
    ++s.received;
    s.loaded[got->page] = std::move(*got->tile);
  }
  // Asks for another call while wanted pages are still missing.
  if (s.loaded.size() < s.wanted.size() && !s.error && ui.repaint_after)
    ui.repaint_after(std::chrono::milliseconds(45));
  return result;
}

std::vector<SharedTile> collect_drawn_tiles(const TileStream& s, const CloudProjection& projection,
                                            bool budget) {
  std::vector<SharedTile> drawn{s.overview};
  std::uint64_t detail = 0;
  const auto& pages = s.cloud->tiles.index.pages;
  for (const auto& [page, tile] : s.loaded) {
    // Tested before a tile is added, so the last one may go over: at 100,000 points a tile of
    // 20,000 is still drawn. The overview is not counted.
    if (budget && detail >= kMovingBudget) break;
    if (page < pages.size() && tile_screen_priority(projection, pages[page].bounds)) {
      drawn.push_back(tile);
      detail += tile->points.size();
    }
  }
  return drawn;
}

}  // namespace ortval::laserscan

#pragma once
// Streaming the pages of an open point-tile file: which pages a view wants (on screen, nearest the centre
// and the viewer first, within a point budget), a loader job "Messpunkte" that reads them for as long as
// the stream lives and hands each page over as it is read, and the list of loaded tiles drawn each frame.
// The overview tile is always drawn.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Duzurazoruz/src/kacheln/index.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/import.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/projection.hpp"

namespace ortval::laserscan {

// One point as the GPU draws it: relative to the cloud's centre, with its colour.
struct PointInstance {
  float x, y, z;
  std::uint8_t r, g, b, a;
};
static_assert(sizeof(PointInstance) == 16);

struct CloudTile {
  std::vector<ScanPoint> points;
  std::mutex mutex;                                   // guards `pending`
  std::optional<std::vector<PointInstance>> pending;  // until the first upload
  std::once_flag buffer_once;                         // the GPU buffer is made once
  std::uint32_t buffer{};
};
using SharedTile = std::shared_ptr<CloudTile>;

SharedTile build_cloud_tile(std::vector<ScanPoint> points, const CloudBounds& bounds);
std::optional<float> tile_screen_priority(const CloudProjection& projection,
                                          const duzurazoruz::kacheln::Bounds& page);
// The pages to load for a view at rest, in priority order: at most 240 candidates and 393,216 points.
std::vector<std::size_t> wanted_pages(const CloudProjection& projection,
                                      const std::vector<duzurazoruz::kacheln::Page>& pages,
                                      const CloudBounds& bounds, float zoom);

struct StreamView {
  double yaw{}, pitch{};
  float pan_x{}, pan_y{}, zoom{};
  ScreenRect rect;
};
bool same_view(const StreamView& a, const StreamView& b);  // a NaN makes them differ

// What the stream asks of the window: a repaint after a while (0 for at once), and the clock.
struct CloudUi {
  std::function<void(std::chrono::milliseconds)> repaint_after;
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
};

struct TileRequest {
  std::uint64_t generation{};
  std::vector<std::size_t> pages;
};
struct TileResult {
  std::uint64_t generation{};
  std::size_t page{};
  grundlage::Result<SharedTile> tile;
};

// A queue between the window and the loader, optionally bounded; either side may close it. A waiting side
// given a flag also gives up once the flag is set.
template <class T>
class TileQueue {
 public:
  explicit TileQueue(std::size_t capacity = 0) : capacity_(capacity) {}
  // Waits while full; false once the other side has closed.
  bool send(T value, const grundlage::CancelState* cancel = nullptr) {
    std::unique_lock lock(mutex_);
    if (!wait(lock, cancel, [this] { return closed_ || capacity_ == 0 || queue_.size() < capacity_; }))
      return false;
    if (closed_) return false;
    queue_.push_back(std::move(value));
    changed_.notify_all();
    return true;
  }
  // Waits for a value; none once closed and empty.
  std::optional<T> receive(const grundlage::CancelState* cancel = nullptr) {
    std::unique_lock lock(mutex_);
    if (!wait(lock, cancel, [this] { return closed_ || !queue_.empty(); })) return std::nullopt;
    return take(lock);
  }
  enum class Poll { waiting, received, closed };
  Poll try_receive(std::optional<T>& out) {
    std::unique_lock lock(mutex_);
    if (queue_.empty()) return closed_ ? Poll::closed : Poll::waiting;
    out = take(lock);
    return Poll::received;
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  // Until `ready`; false when the flag was set first, which is looked at every 50 ms.
  template <class Ready>
  bool wait(std::unique_lock<std::mutex>& lock, const grundlage::CancelState* cancel, Ready ready) {
    if (!cancel) {
      changed_.wait(lock, ready);
      return true;
    }
    while (!changed_.wait_for(lock, std::chrono::milliseconds(50), ready))
      if (cancel->cancelled.load()) return false;
    return true;
  }
  std::optional<T> take(std::unique_lock<std::mutex>&) {
    if (queue_.empty()) return std::nullopt;
    T value = std::move(queue_.front());
    queue_.pop_front();
    changed_.notify_all();
    return value;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<T> queue_;
  std::size_t capacity_;
  bool closed_ = false;
};

struct TileStream {
  std::shared_ptr<const TileView> cloud;
  SharedTile overview;
  CloudBounds bounds;
  std::optional<StreamView> selection_view, seen_view;
  std::shared_ptr<TileQueue<TileRequest>> requests;
  std::shared_ptr<TileQueue<TileResult>> results;
  std::optional<std::string> error;
  std::chrono::steady_clock::time_point moved_at;
  std::shared_ptr<std::atomic<std::uint64_t>> generation;
  std::map<std::size_t, SharedTile> loaded;
  std::set<std::size_t> wanted;
  std::uint64_t received{};
  grundlage::Job<> loader;  // ends only with the stream, or when it breaks off

  TileStream() = default;
  TileStream(const TileStream&) = delete;
  TileStream& operator=(const TileStream&) = delete;
  // Closes both queues and stops the loader; the runner joins it.
  ~TileStream();
};

// The stream of an opened file with its loader started; its error says why none could start.
std::unique_ptr<TileStream> open_tile_stream(std::shared_ptr<const TileView> cloud, CloudUi ui);
// Once per frame before drawing; true while the view moves (the draw budget applies).
bool update_cloud_tiles(TileStream& stream, const CloudProjection& projection, const StreamView& view,
                        const CloudUi& ui);
std::vector<SharedTile> collect_drawn_tiles(const TileStream& stream, const CloudProjection& projection,
                                            bool budget);

}  // namespace ortval::laserscan

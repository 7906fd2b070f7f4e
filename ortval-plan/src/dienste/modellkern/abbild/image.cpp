#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"

#include <deque>
#include <span>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "Grundlage/jobs/cores.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/project_row.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/streamed.hpp"
#include "ortval-plan/src/dienste/modellkern/pruefung/model_check.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/beside.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/token_order.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::modellkern::abbild {
namespace {

using gebaeude::Frame;
using gebaeude::Kind;
using gebaeude::Opening;
using grundlage::fail;
using grundlage::Result;

constexpr double min_axis_m = 9.9999e-4;
constexpr double tol_m = 1e-8;

const char* const text_axis = "Für den lokalen Bezug ist eine gültige Wandachse nötig.";
const char* const text_params = "Die Bauteilparameter passen nicht zum Objekttyp.";
const char* const text_inconsistent = "Objektkennung, Typ oder Geschoss ist widersprüchlich.";
const char* const text_invalid = "Ungültige Parameter in der Projektdatei. ";

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

double along(const Frame& f, gebaeude::Pt p) {
  return (p.x - f.origin.x) * f.tangent.x + (p.y - f.origin.y) * f.tangent.y;
}

// The parameters and host token of one item of a storey list whose walls are indexed by id. `tokens`,
// when given, are the item tokens of the list in its order.
struct Encoded {
  gebaeude::Parameters parameters;
  std::optional<std::string> host;
};
Result<Encoded> parameters_of(const Item& item, const Items& list,
                              const std::unordered_map<std::uint32_t, std::size_t>& walls,
                              const projekt::Book& model, std::span<const std::string> tokens) {
  if (item.kind == Kind::wall) {
    auto f = wall_frame_of(item);
    if (!f) return std::unexpected(f.error());
    return Encoded{*f, std::nullopt};
  }
  if (!is_opening(item.kind)) return Encoded{gebaeude::NoParameters{}, std::nullopt};
  auto w = walls.find(item.host);
  if (w == walls.end()) return fail("Der Wandbezug der Öffnung ist ungültig.");
  std::string token = tokens.empty() ? item_token(model.identities, item.host) : tokens[w->second];
  auto o = place_opening_on_wall(list[w->second], item, {model.meta.uid, token});
  if (!o) return std::unexpected(o.error());
  return Encoded{*o, token};
}

std::unordered_map<std::uint32_t, std::size_t> walls_by_id(const Items& list) {
  std::unordered_map<std::uint32_t, std::size_t> out;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].kind == Kind::wall) out.emplace(list[i].id, i);
  return out;
}

Result<ObjectRow> encode_row(const Item& item, std::uint32_t storey, const Items& list,
                             const std::unordered_map<std::uint32_t, std::size_t>& walls,
                             const projekt::Book& model, std::span<const std::string> tokens = {}) {
  auto p = parameters_of(item, list, walls, model, tokens);
  if (!p) return std::unexpected(p.error());
  auto body = gebaeude::encode_object_body(speicher::Object{item, std::move(p->parameters)});
  if (!body) return std::unexpected(body.error());
  if (body->size() > speicher::max_object_body) return fail("Die Objektparameter sind zu groß.");
  return ObjectRow{storey, item.id, std::string(kind_text(item.kind)), std::move(p->host), std::move(*body)};
}

bool same_values(const Item& a, const Item& b) {
  auto eq = [](double x, double y) { return !(x < y) && !(x > y) && !std::isnan(x) && !std::isnan(y); };
  return eq(a.a.x, b.a.x) && eq(a.a.y, b.a.y) && eq(a.b.x, b.b.x) && eq(a.b.y, b.b.y) &&
         eq(a.thick, b.thick) && eq(a.height, b.height) && eq(a.sill, b.sill) && a.back_swing == b.back_swing;
}

}  // namespace

std::string_view kind_text(Kind kind) {
  return identitaet::item_kind_label(kind);
}

std::string item_token(const identitaet::Identities& identities, std::uint32_t id) {
  if (auto it = identities.find("item/" + std::to_string(id)); it != identities.end()) return it->second;
  return std::to_string(id);
}

Result<Frame> wall_frame_of(const Item& wall) {
  double dx = wall.b.x - wall.a.x, dy = wall.b.y - wall.a.y;
  double len = std::hypot(dx, dy);
  if (!std::isfinite(len) || len < min_axis_m) return fail(text_axis);
  Frame f;
  f.origin = wall.a;
  f.tangent = {dx / len, dy / len};
  f.normal = {-f.tangent.y, f.tangent.x};
  f.length = len;
  return f;
}

Result<Opening> place_opening_on_wall(const Item& wall, const Item& opening, identitaet::ObjectRef host) {
  if (!is_opening(opening.kind) || wall.id != opening.host)
    return fail("Der Wandbezug der Öffnung ist ungültig.");
  if (wall.kind != Kind::wall) return fail(text_axis);
  auto f = wall_frame_of(wall);
  if (!f) return std::unexpected(f.error());
  auto off = [&](gebaeude::Pt p) {
    return std::fabs((p.x - f->origin.x) * f->normal.x + (p.y - f->origin.y) * f->normal.y);
  };
  if (!(off(opening.a) <= tol_m) || !(off(opening.b) <= tol_m))
    return fail("Die Öffnung verläuft außerhalb der Achse.");
  double sa = along(*f, opening.a), sb = along(*f, opening.b);
  return Opening{std::move(host),
                 (sa + sb) / 2,
                 std::fabs(sa - sb),
                 opening.sill,
                 opening.height,
                 sa > sb,
                 opening.back_swing};
}

// Runs fn(begin, end) over [0, n) in chunks on threads made for this call and joined before it returns:
// no pool outlives the call, so a process forked later (a crash test's child) can run it again.
template <class F>
void in_parallel(std::size_t n, const F& fn) {
  std::size_t cores = std::min<std::size_t>(grundlage::usable_cores(), 16);
  std::size_t parts = std::min(cores, (n + 1023) / 1024);
  if (parts <= 1) {
    fn(std::size_t(0), n);
    return;
  }
  std::size_t step = (n + parts - 1) / parts;
  std::vector<std::thread> threads;
  for (std::size_t b = step; b < n; b += step) {
    std::size_t e = std::min(n, b + step);
    try {
      threads.emplace_back([&fn, b, e] { fn(b, e); });
    } catch (const std::system_error&) {
      fn(b, e);
    }
  }
  fn(std::size_t(0), step);
  for (auto& t : threads) t.join();
}

namespace {

const char* const text_token_twice = "Eine Objektkennung ist im Gebäude doppelt belegt.";

Result<void> check_model_and_storeys(const Items& items, const projekt::Book& model) {
  if (auto r = check_project_data(model); !r) return r;
  if (auto r = pruefung::check_model(items, model); !r) return r;
  if (!model.house) return kern::check_storey_items(items);
  return gebaeude::validate_house(*model.house, items);
}

std::vector<std::string> tokens_of(const Items& items, const projekt::Book& model) {
  std::vector<std::string> tokens;
  tokens.reserve(model.house ? gebaeude::house_item_count(*model.house, items) : items.size());
  std::size_t n = gebaeude::storey_count(model);
  for (std::size_t s = 0; s < n; ++s)
    if (const Items* list = gebaeude::model_storey_items(model, items, s))
      for (const Item& it : *list) tokens.push_back(item_token(model.identities, it.id));
  return tokens;
}

std::vector<std::size_t> order_of(const std::vector<std::string>& tokens) {
  const std::vector<std::string_view> views(tokens.begin(), tokens.end());
  return speicher::token_order(views);
}

ItemTokens item_tokens(const Items& items, const projekt::Book& model) {
  ItemTokens out{tokens_of(items, model), {}};
  out.order = order_of(out.tokens);
  return out;
}

}  // namespace

Result<ItemTokens> check_image_model(const Items& items, const projekt::Book& model) {
  // The tokens are put in order beside the model check; a token taken twice leaves fewer positions than
  // there are tokens.
  ItemTokens out{tokens_of(items, model), {}};
  speicher::Beside<std::vector<std::size_t>> order;
  order.start([&out] { return order_of(out.tokens); });
  if (auto r = check_model_and_storeys(items, model); !r) return std::unexpected(r.error());
  out.order = order.take();
  if (out.order.size() != out.tokens.size()) return fail(text_token_twice);
  return out;
}

Result<ModelImage> build_model_image(Items items, projekt::Book model) {
  if (auto r = check_model_and_storeys(items, model); !r) return std::unexpected(r.error());
  ModelImage image;
  image.model = std::move(model);
  image.working = std::move(items);
  std::size_t n = gebaeude::storey_count(image.model);
  for (std::size_t s = 0; s < n; ++s) {
    const Items* list = gebaeude::model_storey_items(image.model, image.working, s);
    if (!list) continue;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Item& it = (*list)[i];
      if (!image.token_index.emplace(item_token(image.model.identities, it.id), Place{s, i}).second)
        return fail(text_token_twice);
      if (is_opening(it.kind)) image.openings_by_host[it.host].push_back({s, i});
    }
  }
  return image;
}

namespace {

// The project row's body: the compact writer of the project document, every section included.
Result<std::string> encode_project_header(const speicher::Header& header) {
  auto text = grundlage::json::write(header);
  if (!text) return fail("Projektparameter konnten nicht geschrieben werden. " + text.error().text);
  // Sorted keys and no whitespace, so an unchanged model gives identical bytes.
  auto value = grundlage::json::parse_value(*text);
  if (!value) return fail(text_invalid + value.error().text);
  return gebaeude::encode_json_value(*value);
}

}  // namespace

Result<StoreImage> encode_store_image(const ModelImage& image) {
  return encode_store_image(image.working, image.model, item_tokens(image.working, image.model));
}

namespace {

// The project row's document without its book: the storey lists by id and the non-item identities, taken
// from the book with empty storey plans, which is returned.
projekt::Book header_of(const Items& working, const projekt::Book& model, speicher::Header& header) {
  projekt::Book copy = gebaeude::clone_model(model);
  if (copy.house)
    for (auto& floor : copy.house->levels) gebaeude::store_plan(floor, {});
  for (const auto& [slot, kind] : gebaeude::model_element_keys(copy, {}))
    if (!slot.starts_with("item/"))
      header.other.push_back({slot, kind, identitaet::lookup_identity_key(copy.identities, slot)});
  std::size_t n = gebaeude::storey_count(model);
  header.levels.resize(n);
  for (std::size_t s = 0; s < n; ++s)
    if (const Items* list = gebaeude::model_storey_items(model, working, s)) {
      header.levels[s].reserve(list->size());
      for (const Item& it : *list) header.levels[s].push_back(it.id);
    }
  return copy;
}

}  // namespace

Result<StoreImage> encode_store_image(const Items& working, const projekt::Book& model, ItemTokens tokens) {
  speicher::Header header;
  projekt::Book copy = header_of(working, model, header);

  std::size_t n = gebaeude::storey_count(model);
  std::size_t count = 0;
  for (std::size_t s = 0; s < n; ++s)
    if (const Items* list = gebaeude::model_storey_items(model, working, s)) count += list->size();
  if (tokens.tokens.size() != count || tokens.order.size() > count) tokens = item_tokens(working, model);
  std::vector<std::vector<Result<ObjectRow>>> encoded(n);
  std::vector<ObjectRow*> by_item;  // the rows in storey order, as the tokens are
  by_item.reserve(count);
  std::uint64_t sum = 0;
  for (std::size_t s = 0, at = 0; s < n; ++s) {
    const Items* list = gebaeude::model_storey_items(model, working, s);
    if (!list) continue;
    auto walls = walls_by_id(*list);
    std::span<const std::string> own(tokens.tokens.data() + at, list->size());
    at += list->size();
    // Rows are encoded on all cores and taken in drawing order, so the first failing item still decides.
    auto& rows = encoded[s];
    rows.resize(list->size());
    in_parallel(list->size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i != end; ++i)
        rows[i] = encode_row((*list)[i], std::uint32_t(s), *list, walls, model, own);
    });
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto& row = rows[i];
      if (!row) return std::unexpected(row.error());
      sum += row->body.size();
      if (sum > speicher::max_body_total) return fail("Die Objektparameter sind zu groß.");
      by_item.push_back(&*row);
    }
  }
  // The rows in token order, each moved once; of a token given twice the later row stays.
  std::vector<ObjectRows::value_type> sorted;
  sorted.reserve(tokens.order.size());
  for (std::size_t k : tokens.order) sorted.emplace_back(std::move(tokens.tokens[k]), std::move(*by_item[k]));
  StoreImage out;
  out.rows = ObjectRows(std::move(sorted));
  encoded.clear();
  header.book = std::move(copy);
  auto body = encode_project_header(header);
  if (!body) return std::unexpected(body.error());
  out.body = std::move(*body);
  if (out.body.size() > speicher::max_project_body || out.body.size() + sum > speicher::max_body_total)
    return fail("Die Projektdaten überschreiten das Formatlimit.");
  return out;
}

struct StreamedEncode::State {
  const Items& working;
  const projekt::Book& model;
  ItemTokens tokens;
  StoreImage image;
  // The storey lists, their walls by id and where each list starts among the tokens.
  std::vector<const Items*> lists;
  std::vector<std::unordered_map<std::uint32_t, std::size_t>> walls;
  std::vector<std::size_t> starts;

  static constexpr std::size_t chunk = 2048;
  std::size_t chunks = 0;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> ready{0};  // rows let through
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable made;
  std::vector<char> done;  // per chunk
  std::size_t done_prefix = 0;
  std::uint64_t sum = 0;
  bool failed = false;
  std::once_flag told;
  grundlage::Message failure;
  std::vector<std::thread> team;
  speicher::Beside<Result<std::string>> header;  // the project row's body

  State(const Items& w, const projekt::Book& m) : working(w), model(m) {
    header.start([this]() -> Result<std::string> {
      speicher::Header h;
      h.book = header_of(working, model, h);
      return encode_project_header(h);
    });
  }

  Result<ObjectRow> encode_at(std::size_t k) const {
    std::size_t s = std::size_t(std::upper_bound(starts.begin(), starts.end(), k) - starts.begin()) - 1;
    const Items& list = *lists[s];
    std::span<const std::string> own(tokens.tokens.data() + starts[s], list.size());
    return encode_row(list[k - starts[s]], std::uint32_t(s), list, walls[s], model, own);
  }

  void work() {
    const std::size_t n = image.rows.size();
    auto rows = image.rows.begin();
    while (!stop.load(std::memory_order_relaxed)) {
      std::size_t c = next.fetch_add(1);
      if (c >= chunks) return;
      bool ok = true;
      std::uint64_t bytes = 0;
      for (std::size_t j = c * chunk, e = std::min(n, j + chunk); j < e && ok; ++j) {
        auto row = encode_at(tokens.order[j]);
        if (!row) {
          ok = false;
          break;
        }
        bytes += row->body.size();
        rows[std::ptrdiff_t(j)].second = std::move(*row);
      }
      {
        std::lock_guard lock(mutex);
        if (!ok) {
          failed = true;
          stop = true;
        } else {
          done[c] = 1;
          sum += bytes;
          while (done_prefix < chunks && done[done_prefix]) ++done_prefix;
          if (done_prefix < chunks)
            ready.store(done_prefix * chunk, std::memory_order_release);
          else if (sum > speicher::max_body_total || image.body.size() + sum > speicher::max_body_total)
            failed = true;
          else
            ready.store(n, std::memory_order_release);
        }
      }
      made.notify_all();
    }
  }

  void join() {
    stop = true;
    for (auto& t : team) t.join();
    team.clear();
  }
};

StreamedEncode::StreamedEncode(const Items& working, const projekt::Book& model)
    : state_(std::make_unique<State>(working, model)) {}

Result<void> StreamedEncode::start(ItemTokens tokens) {
  State* st = state_.get();
  const Items& working = st->working;
  const projekt::Book& model = st->model;
  st->tokens = std::move(tokens);
  // Where the rows cannot be made in token order from the tokens given, or the project row already fails,
  // the image is encoded here at once, which also finds the message of a failure.
  auto sequential = [&]() -> Result<void> {
    auto full = encode_store_image(working, model, std::move(st->tokens));
    if (!full) return std::unexpected(full.error());
    st->image = std::move(*full);
    st->ready = st->image.rows.size();
    return {};
  };
  std::size_t n = gebaeude::storey_count(model), count = 0;
  for (std::size_t s = 0; s < n; ++s) {
    // A storey without a list takes no tokens; a token's storey is the last one starting at or before it.
    const Items* list = gebaeude::model_storey_items(model, working, s);
    st->starts.push_back(count);
    st->lists.push_back(list);
    st->walls.push_back(list ? walls_by_id(*list) : std::unordered_map<std::uint32_t, std::size_t>{});
    count += list ? list->size() : 0;
  }
  if (st->tokens.tokens.size() != count || st->tokens.order.size() != count) return sequential();

  auto body = st->header.take();
  if (!body || body->size() > speicher::max_project_body || body->size() > speicher::max_body_total)
    return sequential();
  st->image.body = std::move(*body);
  {
    std::vector<ObjectRows::value_type> rows;
    rows.reserve(count);
    for (std::size_t k : st->tokens.order) rows.emplace_back(st->tokens.tokens[k], ObjectRow{});
    st->image.rows = ObjectRows(std::move(rows));
  }
  st->chunks = (count + State::chunk - 1) / State::chunk;
  st->done.assign(st->chunks, 0);
  // Two threads keep ahead of one writer; without any thread the rows are made here and now.
  std::size_t cores = std::min<std::size_t>(grundlage::usable_cores(), 16);
  std::size_t wanted = std::clamp<std::size_t>(cores - 1, 1, 2);
  for (std::size_t w = 0; w < wanted && w < st->chunks; ++w) {
    try {
      st->team.emplace_back([st] { st->work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (st->team.empty()) st->work();
  return {};
}

StreamedEncode::~StreamedEncode() {
  state_->join();
}

Result<void> StreamedEncode::wait(std::size_t n) {
  State& s = *state_;
  if (n <= s.ready.load(std::memory_order_acquire)) return {};
  {
    std::unique_lock lock(s.mutex);
    s.made.wait(lock, [&] { return s.failed || s.ready.load(std::memory_order_relaxed) >= n; });
    if (!s.failed) return {};
  }
  // The message of a failed encoding is the one of the encoding in drawing order.
  std::call_once(s.told, [&] {
    s.join();
    auto full = encode_store_image(s.working, s.model, {});
    s.failure = full ? grundlage::Message{text_invalid} : full.error();
  });
  return std::unexpected(s.failure);
}

const StoreImage& StreamedEncode::image() const {
  return state_->image;
}

StoreImage StreamedEncode::take_image() {
  state_->join();
  return std::move(state_->image);
}

namespace {
// Item ids to positions, id 0 included: a damaged file may hold it, and the model checks name it later.
// Ids below `dense` sit in a table indexed by id, which rows in token order and storey lists in drawing
// order walk nearly in sequence; other ids go to a hash index made when the first of them comes.
class Positions {
 public:
  Positions(std::size_t n, std::size_t dense) : n_(n), table_(dense, none) {}
  bool insert(std::uint32_t id, std::size_t at) {
    if (id < table_.size()) {
      if (table_[id] != none) return false;
      table_[id] = static_cast<std::uint32_t>(at);
      return true;
    }
    if (id == 0) {
      if (zero_) return false;
      zero_ = static_cast<std::uint32_t>(at);
      return true;
    }
    if (!index_) index_.emplace(n_);
    return index_->insert(id, at);
  }
  std::optional<std::uint32_t> find(std::uint32_t id) const {
    if (id < table_.size()) {
      if (table_[id] == none) return std::nullopt;
      return table_[id];
    }
    if (id == 0) return zero_;
    return index_ ? index_->find(id) : std::nullopt;
  }

 private:
  static constexpr std::uint32_t none = 0xffffffff;  // positions count rows, at most max_object_rows
  std::size_t n_;
  std::vector<std::uint32_t> table_;
  std::optional<kern::IdIndex> index_;
  std::optional<std::uint32_t> zero_;
};

// Parses the row bodies block by block on one team of threads made for the load and joined before it
// returns: a block is started, parsed while the caller takes the block before, and taken once done, so at
// most two blocks of parsed rows are held. Without threads the caller parses each block as it starts it.
class BlockParser {
 public:
  static constexpr std::size_t block = 16384;
  using Row = speicher::RowRef;
  using Parsed = std::vector<Result<speicher::Object>>;
  // `rows` is the number expected in all, which sizes the team.
  explicit BlockParser(std::size_t rows) {
    std::size_t cores = std::min<std::size_t>(grundlage::usable_cores(), 16);
    std::size_t wanted = std::min({cores, block / 1024, (rows + 1023) / 1024});
    if (wanted <= 1) return;
    team_.reserve(wanted);
    for (std::size_t w = 0; w < wanted; ++w) {
      try {
        team_.emplace_back([this, w] { work(w); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  BlockParser(const BlockParser&) = delete;
  BlockParser& operator=(const BlockParser&) = delete;
  ~BlockParser() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : team_) t.join();
  }
  // The block of n rows at `rows`; the block taken before stays untouched.
  void start(const Row* rows, std::size_t n) {
    next_.assign(n, Result<speicher::Object>{});
    if (team_.empty()) {
      parse(rows, 0, n);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      rows_ = rows;
      pending_ = team_.size();
      ++generation_;
    }
    wake_.notify_all();
  }
  // The rows of the block started last, parsed.
  Parsed& take() {
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return pending_ == 0; });
    }
    std::swap(current_, next_);
    return current_;
  }

 private:
  void parse(const Row* rows, std::size_t begin, std::size_t stop) {
    for (std::size_t i = begin; i < stop; ++i)
      next_[i] = grundlage::json::read<speicher::Object>(rows[i].body);
  }
  void work(std::size_t w) {
    std::uint64_t seen = 0;
    for (;;) {
      const Row* rows = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        rows = rows_;
      }
      std::size_t n = next_.size(), step = (n + team_.size() - 1) / team_.size();
      parse(rows, std::min(n, w * step), std::min(n, (w + 1) * step));
      bool last = false;
      {
        std::lock_guard lock(mutex_);
        last = --pending_ == 0;
      }
      if (last) done_.notify_one();
    }
  }
  Parsed current_, next_;
  std::vector<std::thread> team_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const Row* rows_ = nullptr;
  std::size_t pending_ = 0;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

// decode_project_store, fed one parsed row at a time in token order. Its messages keep their order: the
// header, then the storey structure (row count included, known only at the end when the rows still come
// in), then the first failing row, then what the rows say together.
class RowDecoder {
 public:
  // `rows`, when known, is the row count of the store.
  RowDecoder(std::string_view body, std::optional<std::uint64_t> rows, const grundlage::CancelFlag& cancel)
      : cancel_(cancel) {
    auto header = grundlage::json::read<speicher::Header>(body);
    if (!header) {
      failure_ = fail(text_invalid + header.error().text).error();
      return;
    }
    model_ = std::move(header->book);
    n_ = model_.house ? model_.house->levels.size() : 1;
    bool ok = n_ >= 1 && n_ <= gebaeude::max_storeys && header->levels.size() == n_;
    for (const auto& l : header->levels) {
      ok = ok && l.size() <= kern::max_storey_items;
      total_ += l.size();
    }
    ok = ok && (!rows || total_ == *rows);
    if (ok && model_.house) {
      ok = model_.house->active < n_;
      for (const auto& f : model_.house->levels) ok = ok && f.plan->items.empty();
    }
    if (!ok) {
      structure_broken_ = true;
      return;
    }
    levels_ = std::move(header->levels);
    held_.reserve(total_);
    // The table covers the ids of the storey lists while they are dense enough (four slots a row at most).
    std::size_t dense = 0;
    for (const auto& l : levels_)
      for (std::uint32_t id : l) dense = std::max(dense, std::size_t(id) + 1);
    if (dense > 4 * total_ + 1024) dense = 0;
    by_id_.emplace(total_, dense);
    frame_of_.emplace(total_, dense);
    entries_ = std::move(header->other);
    entries_.reserve(entries_.size() + total_);
  }

  // The rows the storey lists name; rows are taken while this is true.
  std::uint64_t listed() const { return total_; }
  bool running() const { return !failure_ && !structure_broken_; }

  void take(const speicher::RowRef& row, Result<speicher::Object>& object) {
    if (!running()) return;
    if (auto r = take_row(row, object); !r) failure_ = r.error();
  }

  Result<Decoded> finish(std::uint64_t rows) {
    if (failure_ && !by_id_) return std::unexpected(*failure_);  // the header
    if (structure_broken_ || total_ != rows)
      return fail("Die Geschossstruktur der Projektdatei ist beschädigt.");
    if (failure_) return std::unexpected(*failure_);
    for (const auto& [id, o] : openings_) {
      const Item& item = held_[*by_id_->find(id)].item;
      auto w = frame_of_->find(item.host);
      if (!w) return fail("Die Bezugswand einer Öffnung fehlt.");
      const Frame& f = frames_[*w].first;
      double sa = along(f, item.a), sb = along(f, item.b);
      bool fits = frames_[*w].second == o.host.token && std::fabs(o.center - (sa + sb) / 2) <= tol_m &&
                  std::fabs(std::fabs(sa - sb) - o.width) <= tol_m && (sa > sb) == o.reversed &&
                  o.back_swing == item.back_swing && o.sill == item.sill && o.height == item.height;
      if (!fits)
        return fail("Die lokalen Maße der Öffnung " + std::to_string(id) +
                    " stimmen nicht mit der Wand überein.");
    }
    Items working;
    std::size_t active = projekt::active_storey(model_);
    for (std::size_t s = 0; s < n_; ++s) {
      Items list;
      list.reserve(levels_[s].size());
      for (std::uint32_t id : levels_[s]) {
        auto at = by_id_->find(id);
        if (!at || held_[*at].listed)
          return fail("Die Zeichenreihenfolge verweist auf ein fehlendes Objekt.");
        Held& h = held_[*at];
        if (h.storey != s) return fail("Ein Objekt steht im falschen Geschoss.");
        list.push_back(std::move(h.item));
        h.listed = true;
      }
      if (s == active)
        working = std::move(list);
      else
        gebaeude::store_plan(model_.house->levels[s], std::move(list));
    }
    if (auto r = speicher::cancel_requested(cancel_); !r) return std::unexpected(r.error());
    if (auto r = apply_identities(working, model_, entries_); !r) return std::unexpected(r.error());
    return Decoded{std::move(working), std::move(model_)};
  }

 private:
  Result<void> take_row(const speicher::RowRef& row, Result<speicher::Object>& object) {
    std::string_view token = row.token;
    if (taken_++ % 1024 == 0)
      if (auto r = speicher::cancel_requested(cancel_); !r) return std::unexpected(r.error());
    if (!object) return fail(text_invalid + object.error().text);
    const Item& item = object->item;
    if (item.id != row.local_id || kind_text(item.kind) != row.kind || row.storey >= n_)
      return fail(text_inconsistent);
    if (auto* f = std::get_if<Frame>(&object->parameters)) {
      if (item.kind != Kind::wall || row.host) return fail(text_params);
      auto c = wall_frame_of(item);
      if (!c) return std::unexpected(c.error());
      bool same = f->origin == c->origin && std::fabs(f->tangent.x - c->tangent.x) <= 1e-12 &&
                  std::fabs(f->tangent.y - c->tangent.y) <= 1e-12 &&
                  std::fabs(f->normal.x - c->normal.x) <= 1e-12 &&
                  std::fabs(f->normal.y - c->normal.y) <= 1e-12 && std::fabs(f->length - c->length) <= 1e-8;
      if (!same) return fail("Die gespeicherte Wandachse ist widersprüchlich.");
      if (!frame_of_->insert(item.id, frames_.size())) return fail("Doppelte Kennung in den Objektzeilen.");
      frames_.push_back({*f, std::string(token)});
    } else if (auto* o = std::get_if<Opening>(&object->parameters)) {
      if (!is_opening(item.kind) || !row.host || o->host.token != *row.host ||
          o->host.project != model_.meta.uid)
        return fail(text_params);
      openings_.emplace_back(item.id, *o);
    } else if (item.kind == Kind::wall || is_opening(item.kind) || row.host) {
      return fail(text_params);
    }
    // An unmapped item's token is its number; its entry then names the slot itself.
    char digits[16];
    std::string_view number(digits,
                            std::size_t(std::to_chars(digits, digits + sizeof digits, item.id).ptr - digits));
    identitaet::Entry& entry = entries_.emplace_back();
    entry.slot.reserve(5 + number.size());
    entry.slot.append("item/").append(number);
    entry.kind = row.kind;
    if (token == number)
      entry.token = entry.slot;
    else
      entry.token = token;
    if (!by_id_->insert(item.id, held_.size())) return fail("Doppelte Kennung in den Objektzeilen.");
    held_.push_back(Held{std::move(object->item), row.storey});
    return {};
  }

  struct Held {
    Item item;
    std::uint32_t storey;
    bool listed = false;
  };
  grundlage::CancelFlag cancel_;
  std::optional<grundlage::Message> failure_;
  bool structure_broken_ = false;
  projekt::Book model_;
  std::size_t n_ = 0;
  std::uint64_t total_ = 0, taken_ = 0;
  std::vector<std::vector<std::uint32_t>> levels_;
  // The items in row order, found by id through flat tables (no allocation per row).
  std::vector<Held> held_;
  std::optional<Positions> by_id_, frame_of_;
  std::vector<std::pair<Frame, std::string>> frames_;
  std::vector<std::pair<std::uint32_t, Opening>> openings_;
  std::vector<identitaet::Entry> entries_;
};

// The rows of one run through the decoder, parsed block by block while the block before is taken.
void decode_run(RowDecoder& d, BlockParser& parser, std::span<const BlockParser::Row> rows) {
  constexpr std::size_t block = BlockParser::block;
  if (rows.empty() || !d.running()) return;
  parser.start(rows.data(), std::min(rows.size(), block));
  for (std::size_t k = 0; k < rows.size(); k += block) {
    auto& parsed = parser.take();
    if (k + block < rows.size())
      parser.start(rows.data() + k + block, std::min(block, rows.size() - k - block));
    for (std::size_t i = 0; i < parsed.size() && d.running(); ++i) d.take(rows[k + i], parsed[i]);
  }
}
}  // namespace

Result<Decoded> decode_project_store(const StoreImage& store, const grundlage::CancelFlag& cancel) {
  RowDecoder d(store.body, store.rows.size(), cancel);
  if (d.running()) {
    std::vector<speicher::RowRef> rows;
    rows.reserve(store.rows.size());
    for (const auto& row : store.rows) rows.push_back(speicher::row_ref(row));
    BlockParser parser(rows.size());
    decode_run(d, parser, rows);
  }
  return d.finish(store.rows.size());
}

struct StreamedDecode::State {
  std::string body;
  std::optional<RowDecoder> decoder;
  std::mutex mutex;
  std::condition_variable handed;
  bool keep_rows = true;
  std::deque<speicher::RowBlock> queue;
  std::vector<speicher::RowBlock> spares;  // taken blocks for the scan to fill again
  std::uint64_t rows = 0;
  bool closed = false, abandoned = false, complete = false;
  std::thread worker;

  // The next run handed over; none once the scan has stopped and every run is taken.
  std::optional<speicher::RowBlock> next() {
    std::unique_lock lock(mutex);
    handed.wait(lock, [this] { return closed || !queue.empty(); });
    if (abandoned || queue.empty()) return std::nullopt;
    auto block = std::move(queue.front());
    queue.pop_front();
    return block;
  }
  void work() {
    // A decoder that has failed takes no more rows, but the blocks are still let go as they come.
    decoder.emplace(body, std::nullopt, nullptr);
    BlockParser parser(decoder->running() ? decoder->listed() : 0);
    // A block's bytes go back to the scan once its rows are taken; a few are kept, the rest let go.
    while (auto block = next()) {
      decode_run(*decoder, parser, block->rows);
      block->rows.clear();
      block->oversize.clear();
      std::lock_guard lock(mutex);
      if (spares.size() < 4) spares.push_back(std::move(*block));
    }
  }
  void close(bool whole) {
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      closed = true;
      complete = whole;
      abandoned = !whole;
    }
    handed.notify_one();
    if (worker.joinable()) worker.join();
  }
};

StreamedDecode::StreamedDecode(bool keep_rows) : state_(std::make_unique<State>()) {
  state_->keep_rows = keep_rows;
}

bool StreamedDecode::keeps_rows() const {
  return state_->keep_rows;
}

StreamedDecode::~StreamedDecode() {
  state_->close(false);
}

void StreamedDecode::begin(std::string_view body) {
  state_->body.assign(body);
  try {
    state_->worker = std::thread([s = state_.get()] { s->work(); });
  } catch (const std::system_error&) {
    // No thread: the scan keeps the rows, and finish decodes the image.
    state_->keep_rows = true;
    state_->closed = true;
  }
}

void StreamedDecode::rows(speicher::RowBlock block) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;
    state_->rows += block.rows.size();
    state_->queue.push_back(std::move(block));
  }
  state_->handed.notify_one();
}

speicher::RowBlock StreamedDecode::spare() {
  std::lock_guard lock(state_->mutex);
  if (state_->spares.empty()) return {};
  auto block = std::move(state_->spares.back());
  state_->spares.pop_back();
  return block;
}

void StreamedDecode::stop(bool complete) {
  state_->close(complete);
}

Result<Decoded> StreamedDecode::finish(const StoreImage& verified) {
  state_->close(false);
  if (!state_->complete || !state_->decoder) return decode_project_store(verified, nullptr);
  return state_->decoder->finish(state_->rows);
}

Result<void> decode_model_image(const StoreImage& store, const ModelImage& image) {
  return decode_model_image(store, image.working, image.model);
}

Result<void> decode_model_image(const StoreImage& store, const Items& working, const projekt::Book& model) {
  auto d = decode_project_store(store, nullptr);
  if (!d) return std::unexpected(d.error());
  if (!gebaeude::same_items(d->items, working) || !gebaeude::models_equal(d->model, model))
    return fail(
        "Die Rückprüfung hat eine Abweichung im Modell gefunden. Der vorherige Stand bleibt erhalten.");
  return {};
}

Result<ModelImage> roundtrip_model_image(const Items& items, const projekt::Book& model) {
  auto image = build_model_image(items, gebaeude::clone_model(model));
  if (!image) return image;
  auto store = encode_store_image(*image);
  if (!store) return std::unexpected(store.error());
  if (auto r = decode_model_image(*store, *image); !r) return std::unexpected(r.error());
  image->content_digest = speicher::content_digest(*store);
  return image;
}

Result<std::variant<FullEncodingNeeded, ChangedRows>> encode_changed_rows(const ObjectRows& stored_rows,
                                                                          const Items& stored_items,
                                                                          const Items& items,
                                                                          const projekt::Book& model,
                                                                          std::uint64_t project_body_bytes) {
  if (stored_items.size() != items.size()) return FullEncodingNeeded{};
  std::unordered_set<std::uint32_t> changed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item &a = stored_items[i], &b = items[i];
    if (a.id != b.id || a.kind != b.kind || a.host != b.host) return FullEncodingNeeded{};
    if (!same_values(a, b)) changed.insert(b.id);
  }
  ChangedRows out;
  if (changed.empty()) return out;
  if (auto r = check_changed_items(items, model); !r) return std::unexpected(r.error());

  auto walls = walls_by_id(items);
  std::uint32_t active = std::uint32_t(projekt::active_storey(model));
  bool grown = false;  // the stored rows were verified within the limit; only growth can pass it
  for (const Item& it : items) {
    if (!changed.contains(it.id) && !(is_opening(it.kind) && changed.contains(it.host))) continue;
    std::string token = item_token(model.identities, it.id);
    auto old = stored_rows.find(token);
    if (old == stored_rows.end() || old->second.storey != active || old->second.local_id != it.id)
      return fail("Das Ausgangsobjekt ist nicht mehr vorhanden.");
    if (is_opening(it.kind) && !walls.contains(it.host)) return fail("Die Bezugswand fehlt.");
    auto row = encode_row(it, active, items, walls, model);
    if (!row) return std::unexpected(row.error());
    if (*row == old->second) continue;
    auto back = grundlage::json::read<speicher::Object>(row->body);
    auto again = back ? gebaeude::encode_object_body(*back) : grundlage::Result<std::string>{};
    if (!back || !(back->item == it) || !again || *again != row->body || row->host != old->second.host)
      return fail("Die Zeilenprüfung für das geänderte Bauteil ist fehlgeschlagen.");
    grown = grown || row->body.size() > old->second.body.size();
    out.emplace_back(std::move(token), std::move(*row));
  }
  if (grown) {
    // The project row counts as it does when the file is read: a file past the limit could not be opened.
    std::uint64_t total = project_body_bytes;
    for (const auto& [t, row] : stored_rows) total += row.body.size();
    for (const auto& [t, row] : out) total = total - stored_rows.at(t).body.size() + row.body.size();
    if (total > speicher::max_body_total) return fail("Die Projektdaten überschreiten das Formatlimit.");
  }
  return out;
}

}  // namespace ortval::modellkern::abbild

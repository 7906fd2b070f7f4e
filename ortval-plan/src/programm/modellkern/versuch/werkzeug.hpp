#pragma once
// The toolkit of the store trial runs: a millisecond stopwatch, pass checks, a bounded source reader,
// fingerprints of files and element keys, the JSON forms of store results, wall and slab quantities, the
// comparison of two item lists and the window a run moves. Nothing here keeps state between calls.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::modellkern::versuch {

namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;

inline constexpr std::uint64_t source_limit = 268435456;

// Milliseconds since `start` on the monotonic clock, rounded to two decimals (halves away from zero).
double elapsed_ms(Clock::time_point start);
double rounded_ms(std::chrono::nanoseconds elapsed);

grundlage::Result<void> check_or_fail(bool condition, std::string_view message);

// The whole file; "Die Quelldatei ist größer als 256 MiB." above 256 MiB, checked before reading.
grundlage::Result<std::string> read_source_file(const std::string& path);
std::string sha256_hex(std::string_view bytes);
std::string io_error_text(const std::error_code& error);

// The number of element keys and the SHA-256 of their compact JSON array of {slot, kind, token}.
grundlage::Result<std::pair<std::uint64_t, std::string>> element_key_fingerprint(
    const gebaeude::Items& working, const projekt::Book& model);

// A table cell: the member as compact JSON with every "." a ","; "null" when missing.
std::string case_value_text(const json::Object& object, std::string_view key);

json::Value write_save_summary_json(const speicher::SaveSummary& summary);
json::Value write_object_ref_json(const identitaet::ObjectRef& ref);
json::Value write_outline_json(const std::array<gebaeude::Pt, 4>& outline);
json::Value optional_text_json(const std::optional<std::string>& text);
json::Value opening_value(const gebaeude::Opening& opening);

// Wall quantities of a wall with its openings: L · H · t, the openings' area and the net volume.
double gross_volume(const transaktion::WallFrame& wall);
double opening_area(const transaktion::WallFrame& wall);
double net_volume(const transaktion::WallFrame& wall);

// A slab outline with its rectangular cut-outs and thickness.
struct SlabQuantities {
  std::vector<gebaeude::Pt> outline;
  std::vector<std::array<double, 4>> cutouts;  // x1, y1, x2, y2 as stored
  double z{}, thickness{};
};
double slab_net_area(const SlabQuantities& slab);
double slab_volume(const SlabQuantities& slab);

// The lists equal pairwise by position; with `allow`, the item `id` may differ except in kind and host.
bool only_item_changed(const gebaeude::Items& before, const gebaeude::Items& after, bool allow,
                       std::uint32_t id);
bool same_object_ref(const identitaet::ObjectRef& a, const identitaet::ObjectRef& b);

// The last horizontal window of the list (|a.y − b.y| < 1e-8); its position.
std::optional<std::size_t> reference_window(const gebaeude::Items& working);

}  // namespace ortval::modellkern::versuch

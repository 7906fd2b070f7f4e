/*
 * Turns timings, a source file, model items and store results into the numbers, texts and JSON
 * values that a trial run can compare or report. Failures come back as a Result carrying a
 * message, so the caller decides whether to stop. The hashing helper also finishes the element key
 * fingerprint, and the net volumes build on the area functions beside them. Apart from the clock
 * and the file that is read, results follow from the arguments alone.
 */
#include "ortval-plan/src/programm/modellkern/versuch/werkzeug.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/codec.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::modellkern::versuch {

namespace fs = std::filesystem;

double rounded_ms(std::chrono::nanoseconds elapsed) {
  // Whole seconds and the remainder are converted separately because a count above 2^53
  // nanoseconds no longer fits a double exactly, while both parts do.
  const double seconds = double(elapsed.count() / 1000000000) + double(elapsed.count() % 1000000000) / 1e9;
  // Scaling seconds by 100000 gives hundredths of a millisecond, which are rounded and then
  // divided back: 1234567 ns is 123.4567 hundredths, rounds to 123 and returns 1.23.
  return std::round(seconds * 100000.0) / 100.0;
}

double elapsed_ms(Clock::time_point start) {
  return rounded_ms(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start));
}

grundlage::Result<void> check_or_fail(bool condition, std::string_view message) {
  if (condition) return {};
  return grundlage::fail(std::string(message));
}

std::string io_error_text(const std::error_code& error) {
  return error.message();
}

grundlage::Result<std::string> read_source_file(const std::string& path) {
  using Reason = plattform::ReadFailure::Reason;
  // The source named on the command line may be a link; a named pipe is refused without waiting.
  auto bytes = plattform::read_regular_file(path, source_limit, plattform::LastLink::followed);
  if (!bytes) {
    const auto why = bytes.error().reason;
    // Both reasons mean the size limit was hit, whether seen up front or while reading, so they
    // share one sentence and must be tested before the general texts below.
    if (why == Reason::too_large || why == Reason::grew)
      return grundlage::fail("Die Quelldatei ist größer als 256 MiB.");
    // A file that cannot be opened or examined gives the system's text alone; a failed read names the file.
    if (why == Reason::system && !bytes.error().opened) return grundlage::fail(bytes.error().text);
    return grundlage::fail(path + " · " + bytes.error().text);
  }
  return std::move(*bytes);
}

std::string sha256_hex(std::string_view bytes) {
  return grundlage::hashing::sha256_hex(bytes);
}

grundlage::Result<std::pair<std::uint64_t, std::string>> element_key_fingerprint(
    const gebaeude::Items& working, const projekt::Book& model) {
  // The hash covers the entries in the order this call returns them, so the same keys in another
  // order give another fingerprint. No entries give the count 0 and the hash of "[]".
  const std::vector<identitaet::Entry> entries = projekt::identity_entries(model, working);
  // Members in the order slot, kind, token: written by hand, since an object sorts its keys.
  std::string text = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) text += ',';
    text += "{\"slot\":" + json::write(json::Value(entries[i].slot)) +
            ",\"kind\":" + json::write(json::Value(entries[i].kind)) +
            ",\"token\":" + json::write(json::Value(entries[i].token)) + "}";
  }
  text += ']';
  return std::pair<std::uint64_t, std::string>{entries.size(), sha256_hex(text)};
}

std::string case_value_text(const json::Object& object, std::string_view key) {
  auto it = object.find(key);
  // A missing member and a member holding JSON null both end up as "null" and cannot be told apart
  // in the table.
  std::string text = it == object.end() ? std::string("null") : json::write(it->second);
  // Runs over the whole written text, so 12.5 becomes 12,5 and a dot inside a string value changes
  // too; the result is for display and is no longer JSON to parse.
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

json::Value write_save_summary_json(const speicher::SaveSummary& s) {
  return json::Object{
      {"revision", json::Object{{"number", s.revision.number}, {"digest", s.revision.digest}}},
      {"objects", s.objects},
      {"written", s.written},
      {"removed", s.removed}};
}

json::Value write_object_ref_json(const identitaet::ObjectRef& ref) {
  return json::Object{{"project", ref.project}, {"token", ref.token}};
}

json::Value write_outline_json(const std::array<gebaeude::Pt, 4>& outline) {
  json::Array points;
  for (const gebaeude::Pt& p : outline) points.emplace_back(json::Object{{"x", p.x}, {"y", p.y}});
  return points;
}

// An absent text becomes an explicit null, whereas an empty text stays an empty JSON string.
json::Value optional_text_json(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value(nullptr);
}

json::Value opening_value(const gebaeude::Opening& opening) {
  return json::to_value(opening);
}

double gross_volume(const transaktion::WallFrame& w) {
  return w.length * w.height * w.thickness;
}

double opening_area(const transaktion::WallFrame& w) {
  double area = 0;
  for (const gebaeude::Opening& o : w.openings) area += o.width * o.height;
  return area;
}

double net_volume(const transaktion::WallFrame& w) {
  // Openings are taken off the wall face before multiplying by the thickness: 5 × 2.5 with 2 of
  // openings and thickness 0.3 gives 10.5 × 0.3 = 3.15. The lower bound keeps openings larger than
  // the face from yielding a negative volume.
  return std::max(0.0, (w.length * w.height - opening_area(w)) * w.thickness);
}

double slab_net_area(const SlabQuantities& slab) {
  // The sign of the polygon area depends on the direction the outline runs, so the absolute value
  // makes both directions count alike.
  double area = std::abs(platte::polygon_signed_area(slab.outline));
  // Each cut-out is read as x1, y1, x2, y2. A 4 × 3 outline with the cut-out 1, 1, 2, 2.5 leaves
  // 12 − 1.5 = 10.5.
  for (const auto& c : slab.cutouts) area -= (c[2] - c[0]) * (c[3] - c[1]);
  return area;
}

double slab_volume(const SlabQuantities& slab) {
  return slab_net_area(slab) * slab.thickness;
}

bool only_item_changed(const gebaeude::Items& before, const gebaeude::Items& after, bool allow,
                       std::uint32_t id) {
  // Items are paired by position, so an added, removed or reordered item already counts as a
  // change that is not permitted.
  if (before.size() != after.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const gebaeude::Item &x = before[i], &y = after[i];
    if (x.id != y.id) return false;
    // Coordinates and sizes are compared exactly, without a tolerance, so even a rounding
    // difference in the last digit marks the item as changed.
    const bool same = x.a.x == y.a.x && x.a.y == y.a.y && x.b.x == y.b.x && x.b.y == y.b.y &&
                      x.thick == y.thick && x.height == y.height && x.sill == y.sill && x.host == y.host &&
                      x.kind == y.kind && x.back_swing == y.back_swing;
    if (same) continue;
    // A differing item passes only when it is the permitted one and keeps its kind and host.
    // Nothing demands that it really differs, so two equal lists also return true.
    if (!allow || x.id != id || x.kind != y.kind || x.host != y.host) return false;
  }
  return true;
}

bool same_object_ref(const identitaet::ObjectRef& a, const identitaet::ObjectRef& b) {
  return a.project == b.project && a.token == b.token;
}

std::optional<std::size_t> reference_window(const gebaeude::Items& working) {
  // The index is tested and then decremented, which visits the last item first, ends after
  // position 0 and skips an empty list without the unsigned index wrapping into the loop body.
  for (std::size_t i = working.size(); i-- > 0;) {
    const gebaeude::Item& it = working[i];
    if (it.kind == gebaeude::Kind::window && std::abs(it.a.y - it.b.y) < 1e-8) return i;
  }
  return std::nullopt;
}

}  // namespace ortval::modellkern::versuch

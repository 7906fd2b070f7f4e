/*
 * Measures and verifies the drawing of one model size. One scene feeds three paths: the navigation
 * view derived from it, the detail preview, and the check preview, whose checksums alone decide
 * the comparison. The reference entry is looked up before anything is drawn, and the result file
 * is written before a mismatch is reported, so a failed comparison still leaves its measurements.
 * The recording draws the same scene at the same angles, which keeps its checksums comparable.
 */
#include "ortval-plan/src/modell/raum/profil/reference_check.hpp"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Grundlage/json/json.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/navigation_view.hpp"
#include "ortval-plan/src/modell/raum/preview.hpp"

namespace ortval::raum::profil {

namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Four bytes per pixel in memory order, as the picture leaves the renderer with its opaque alpha.
std::vector<std::uint8_t> rgba_of(const RgbImage& image) {
  // The fill value 255 supplies the alpha, since the loop overwrites only three bytes of each
  // four. Two pixels: 6 bytes in, 8 out, with bytes 3 and 7 left at 255.
  std::vector<std::uint8_t> out(image.rgb.size() / 3 * 4, 255);
  for (std::size_t i = 0, n = image.rgb.size() / 3; i < n; ++i)
    std::copy_n(image.rgb.begin() + std::ptrdiff_t(3 * i), 3, out.begin() + std::ptrdiff_t(4 * i));
  return out;
}

// Upper-case hex padded to eight digits, so 0x1A2B becomes "00001A2B"; the ninth char is the
// terminator. References are compared as text, so another case or padding would no longer match
// them.
std::string crc_text(const std::vector<std::uint8_t>& bytes) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size()));
  char text[9];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(crc));
  return text;
}

// The scene both the check and the recording draw: roof on, no section.
SceneSource reference_scene(const gebaeude::Items& items, const projekt::Book& model) {
  SceneOptions options;
  options.roof = true;
  return build_model_scene(items, model, options, storey_scene_content);
}

constexpr int detail_frames = 11;
// Runs from −0.65 at j = 0 to −0.10 at j = 10. Check and recording both take their angles here, so
// a changed start, step or count calls for newly recorded references.
float detail_yaw(int j) {
  return -0.65f + float(j) * 0.055f;
}

void write_picture(const std::filesystem::path& file, const RgbImage& image) {
  // The check's result does not depend on its pictures.
  (void)plattform::bild::write_png(file, {int(image.width), int(image.height), rgba_of(image)});
}

}  // namespace

json::Value summarize_times(std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  const std::size_t n = ms.size();
  json::Object o;
  // The run passes even counts: 60 motion times average ms[29] and ms[30], 10 detail times ms[4]
  // and ms[5].
  o["median_ms"] = n >= 2 ? json::Value((ms[n / 2 - 1] + ms[n / 2]) / 2) : json::Value(nullptr);
  // The rank counts from 1, hence the − 1 on access: 60 values give rank 57, 10 values give
  // ceil(9.5) = 10, the slowest.
  const double r = std::ceil(0.95 * double(n));
  o["p95_ms"] = n >= 1 && r >= 1 ? json::Value(ms[std::size_t(r) - 1]) : json::Value(nullptr);
  o["ms"] = json::Array(ms.begin(), ms.end());
  return o;
}

grundlage::Result<void> run_reference_image_check(const std::filesystem::path& folder, std::string_view size,
                                                  const gebaeude::Items& items, const projekt::Book& model,
                                                  std::uint64_t total) {
  auto text = plattform::read_regular_file((folder / "referenz.json").string(), 16 * 1048576);
  if (!text) return grundlage::fail(text.error().text);
  auto parsed = json::read<json::Value>(*text);
  if (!parsed) return std::unexpected(parsed.error());
  const json::Array* list = parsed->get<json::Array>();
  if (!list) return grundlage::fail("referenz.json ist keine JSON-Liste.");
  const json::Value* reference = nullptr;
  // Elements that are no object, lack "modell" or hold no string there are passed over; the first
  // match wins. Only an object can be chosen, which the dereference after the loop relies on.
  for (const json::Value& e : *list) {
    const json::Object* o = e.get<json::Object>();
    if (!o || !o->contains("modell")) continue;
    const std::string* name = o->at("modell").get<std::string>();
    if (name && *name == size) {
      reference = &e;
      break;
    }
  }
  if (!reference) return grundlage::fail("Referenz fehlt");
  const json::Object& ref = *reference->get<json::Object>();

  auto t = Clock::now();
  const SceneSource scene = reference_scene(items, model);
  const double build_ms = ms_since(t);
  t = Clock::now();
  const NavigationScene navigation = derive_navigation_scene(scene, true);
  const double navigation_ms = ms_since(t);

  const std::string stem(size);
  json::Array motion;
  for (auto [w, h] : {std::pair<std::uint64_t, std::uint64_t>{720, 450}, {960, 600}}) {
    // Drawn ahead of the timed loop and left out of its times; the 960-pixel one also becomes the
    // motion picture.
    const RgbImage warm = render_navigation_view(navigation, -0.65f, 0.69f, w, h, 1, 0, 0);
    if (w == 960) write_picture(folder / (stem + "-bewegung.png"), warm);
    std::vector<double> times;
    for (int k = 1; k <= 60; ++k) {
      t = Clock::now();
      const RgbImage frame =
          render_navigation_view(navigation, -0.65f + float(k) * 0.027f, 0.69f, w, h, 1, 0, 0);
      times.push_back(ms_since(t));
    }
    json::Object entry;
    entry["px"] = json::Array{w, h};
    entry["zeit"] = summarize_times(times);
    motion.push_back(std::move(entry));
  }

  json::Array crcs, old_crcs, corrected;
  std::vector<double> detail_times;
  for (int j = 0; j < detail_frames; ++j) {
    const float yaw = detail_yaw(j);
    t = Clock::now();
    const RgbImage a = render_cpu_preview(scene, yaw, 0.69f, 960, 600, 1, 0, 0);
    // Taken before the check preview is drawn, so the time covers the detail preview alone.
    const double took = ms_since(t);
    const RgbImage b = render_check_preview(scene, yaw, 0.69f, 960, 600, 1, 0, 0);
    const std::vector<std::uint8_t> pa = rgba_of(a), pb = rgba_of(b);
    crcs.push_back(crc_text(pa));
    old_crcs.push_back(crc_text(pb));
    std::uint64_t differing = 0;
    // Counts a pixel once however many of its bytes differ; the smaller size bounds the loop, so
    // neither buffer is read past its end.
    for (std::size_t i = 0, n = std::min(pa.size(), pb.size()) / 4; i < n; ++i)
      differing += !std::equal(pa.begin() + std::ptrdiff_t(4 * i),
                               pa.begin() + std::ptrdiff_t(4 * i + 4),
                               pb.begin() + std::ptrdiff_t(4 * i));
    corrected.push_back(differing);
    // The first frame gives the picture instead of a time, which leaves ten durations from eleven
    // frames.
    if (j == 0)
      write_picture(folder / (stem + "-detail.png"), a);
    else
      detail_times.push_back(took);
  }
  // Compares the complete list, so order and length count too, and a missing "crc32" means no
  // match. Must stay ahead of the move of old_crcs into the result.
  const bool same = ref.contains("crc32") && ref.at("crc32") == json::Value(old_crcs);

  json::Object result;
  result["aufbau_ms"] = build_ms;
  result["bewegung"] = std::move(motion);
  result["crc32"] = std::move(crcs);
  result["crc32_mit_alten_symbolen"] = std::move(old_crcs);
  result["detail"] = summarize_times(detail_times);
  result["gesamt"] = total;
  result["korrigierte_pixel"] = std::move(corrected);
  result["modell"] = stem;
  result["vergleich_ohne_dachkorrektur"] = same;
  result["version"] = std::string("0.9.9");
  result["vorschau_aufbau_ms"] = navigation_ms;
  {
    // Written beside and renamed, so an older result is replaced whole or kept.
    const std::filesystem::path file = folder / (stem + ".json"), part = folder / (stem + ".json.teil");
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << json::write_pretty(json::Value(std::move(result))) << "\n";
      // Closing flushes the buffer, so a write that fails only then still shows in the stream
      // state tested next.
      out.close();
      if (!out) {
        // Read before the removal, which may change errno.
        const std::string why = std::generic_category().message(errno);
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return grundlage::fail(why);
      }
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) return grundlage::fail(ec.message());
  }
  if (!same) return grundlage::fail("Detailvergleich " + stem + " fehlgeschlagen");
  return {};
}

json::Value record_reference_entry(std::string_view size, const gebaeude::Items& items,
                                   const projekt::Book& model) {
  const SceneSource scene = reference_scene(items, model);
  json::Array crcs;
  for (int j = 0; j < detail_frames; ++j)
    crcs.push_back(crc_text(rgba_of(render_check_preview(scene, detail_yaw(j), 0.69f, 960, 600, 1, 0, 0))));
  json::Object entry;
  entry["crc32"] = std::move(crcs);
  entry["modell"] = std::string(size);
  return entry;
}

}  // namespace ortval::raum::profil

/*
 * Turns a small JSON file into a project by loading the sample study and overwriting selected
 * values. The format text picks one of two routes: a variant file changes window and uw of the
 * second case, while a pilot file must first match the sample's references and may then also
 * change the acoustic target, site and notes. Edits go straight into the loaded copy, which is
 * dropped on failure, so a half-applied file does not reach the caller. Value ranges that the
 * routes leave open are covered by the project validation at the end.
 */
#include "ortval-study/src/model/pilot.hpp"

#include <charconv>
#include <string>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/rules/packages.hpp"

namespace studie::model {

namespace json = grundlage::json;
using grundlage::fail;

namespace {

// Id of the opening in the sample study that both file kinds resize.
constexpr std::uint32_t pilot_window = 21;
// The position is the topic number, from THERMAL = 0 to GLAZING = 12, and note keys are stored by
// it. Reordering would attach existing notes to other topics; a longer list would also need the
// limit of 12 changed here and in validate_project.
constexpr const char* topics[] = {"THERMAL",
                                  "BRIDGE",
                                  "MOISTURE",
                                  "ENERGY",
                                  "SUMMER",
                                  "VENT",
                                  "LIGHT",
                                  "RT",
                                  "AIR",
                                  "IMPACT",
                                  "HVAC",
                                  "NOISE",
                                  "GLAZING"};

// Yields null both for a missing member and for a value that is no object, so callers can look
// into a value without testing its type first.
const json::Value* member(const json::Value& v, std::string_view name) {
  const auto* o = v.get<json::Object>();
  if (!o) return nullptr;
  auto it = o->find(name);
  return it == o->end() ? nullptr : &it->second;
}

const std::string* text_member(const json::Value& v, std::string_view name) {
  const json::Value* m = member(v, name);
  return m ? m->get<std::string>() : nullptr;
}

// A JSON number may be held as a double or as either integer type, so all three are tried. A
// member of another type counts as absent.
std::optional<double> number_member(const json::Value& v, std::string_view name) {
  const json::Value* m = member(v, name);
  if (!m) return std::nullopt;
  if (const auto* d = m->get<double>()) return *d;
  if (const auto* u = m->get<std::uint64_t>()) return static_cast<double>(*u);
  if (const auto* i = m->get<std::int64_t>()) return static_cast<double>(*i);
  return std::nullopt;
}

// A topic number 0 to 12 in decimal (a leading "+" allowed) or one of the thirteen names.
std::optional<std::uint64_t> topic_of(std::string_view name) {
  // Names must match exactly, including case. Otherwise the whole text has to be a number: "7",
  // "07" and "+7" give 7, while "+", "7x", "-1" and "13" give nothing.
  for (std::uint64_t t = 0; t < std::size(topics); ++t)
    if (name == topics[t]) return t;
  std::string_view digits = name.starts_with('+') ? name.substr(1) : name;
  if (digits.empty()) return std::nullopt;
  std::uint64_t t = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), t);
  if (ec != std::errc() || end != digits.data() + digits.size() || t > 12) return std::nullopt;
  return t;
}

// Accepts loose input: absent or non-text members become empty, and include is true only for a
// JSON true. If no source is given, a plain string becomes the source, and another value is kept
// there as its JSON text so that its content is not lost.
records::Note note_of(const json::Value& v) {
  records::Note n;
  auto text = [&](std::string_view name) {
    const std::string* t = text_member(v, name);
    return t ? *t : std::string();
  };
  n.source = text("source");
  n.edition = text("edition");
  n.clause = text("clause");
  n.contact = text("contact");
  n.question = text("question");
  n.reference = text("reference");
  const json::Value* include = member(v, "include");
  n.include = include && include->get<bool>() && *include->get<bool>();
  if (n.source.empty()) {
    if (const auto* s = v.get<std::string>())
      n.source = *s;
    else
      n.source = json::write(v);
  }
  return n;
}

grundlage::Result<void> resize_window(records::Project& p, double width_mm, double sill_mm) {
  // File sizes are in millimetres, the model's in metres: 1200 becomes 1.2. Index 1 relies on the
  // caller having confirmed at least two cases.
  return resize_opening(p.cases[1].model, pilot_window, width_mm / 1000, sill_mm / 1000);
}

// The file must name the sample study's own uid, since its numbers only make sense against that
// building.
grundlage::Result<void> apply_variant(records::Project& p, const json::Value& file) {
  const std::string* uid = text_member(file, "uid");
  if (!uid || *uid != p.uid) return fail("Projekt / Progetto");
  // Stands in for a missing "b", so that the lookup below fails with the name "width" like any
  // other missing number.
  const json::Value empty;
  const json::Value* b = member(file, "b");
  const json::Value& variant = b ? *b : empty;
  auto width = require_number(number_member(variant, "width"), "width");
  if (!width) return std::unexpected(width.error());
  auto sill = require_number(number_member(variant, "sill"), "sill");
  if (!sill) return std::unexpected(sill.error());
  if (auto ok = resize_window(p, *width, *sill); !ok) return ok;
  auto uw = require_number(number_member(variant, "uw"), "uw");
  if (!uw) return std::unexpected(uw.error());
  // Not range-checked here; the final project validation refuses a value that is not above zero.
  p.cases[1].fabric.uw = *uw;
  return {};
}

grundlage::Result<void> apply_pilot(records::Project& p, const json::Value& file) {
  const json::Value empty;
  const json::Value* found = member(file, "context");
  const json::Value& context = found ? *found : empty;
  // The file must quote the plan it was made for. The fingerprint is that of the first case,
  // whereas the resize below alters the second, so the reference model itself is left as loaded.
  const std::pair<const char*, std::string> reference[] = {{"plan", p.uid},
                                                           {"revision", "A"},
                                                           {"sha256", p.cases.front().model.fingerprint},
                                                           {"opening", "item/21"},
                                                           {"host", "item/5"},
                                                           {"room", "room/0/5-6-8-11/1"}};
  for (const auto& [name, want] : reference) {
    const std::string* have = text_member(context, name);
    if (!have || *have != want) return fail("Referenz / Riferimento");
  }
  auto width = require_number(number_member(file, "widthMm"), "widthMm");
  if (!width) return std::unexpected(width.error());
  auto sill = require_number(number_member(file, "sillMm"), "sillMm");
  if (!sill) return std::unexpected(sill.error());
  if (auto ok = resize_window(p, *width, *sill); !ok) return ok;
  // Optional: if absent or not a number, the sample's target stays. The upper limit is 30000 ms,
  // and the value is stored in seconds, so 450 becomes 0.45.
  if (auto target = number_member(file, "targetMs")) {
    if (!(*target > 0 && *target <= 30000)) return fail("Ziel / Obiettivo");
    p.cases[1].sound.target_s = *target / 1000;
  }

  records::Site& site = p.site;
  const std::string* region = text_member(context, "region");
  const std::string* country = text_member(context, "country");
  // Unlike the fields below, a missing region is cleared instead of keeping the sample's value.
  site.region = region ? *region : std::string();
  if (site.region == "Südtirol / Alto Adige" && country && *country == "IT")
    site.region = "Provincia autonoma di Dadoruv";
  // Pairs of member name and target field; a member the file lacks leaves the sample's value in
  // place.
  for (const auto& [name, field] : {std::pair{"town", &site.city},
                                    std::pair{"asOf", &site.date},
                                    std::pair{"work", &site.kind},
                                    std::pair{"use", &site.use_case}})
    if (const std::string* t = text_member(context, name)) *field = *t;
  if (country) site.country = *country;
  // Must follow the site changes above, because the fingerprint is computed from the project as it
  // then stands.
  if (site.country == "IT" && site.city.find("Dadoruv") != std::string::npos)
    p.weather_site = weather_site_fingerprint(p);

  if (const json::Value* notes = member(file, "notes"))
    if (const auto* o = notes->get<json::Object>()) {
      // The key is derived from the site, so the notes have to wait until region and country are
      // set.
      const std::string scope = rules::scope_key_of_site(site);
      // If several names mean the same topic, the last in name order wins: "+4", then "4", then
      // "SUMMER". Unknown names are skipped, and the scope entry is created only once a topic is
      // recognised.
      for (const auto& [name, value] : *o)  // the map holds them in ascending name order
        if (auto topic = topic_of(name)) p.notes[scope][*topic] = note_of(value);
    }
  return {};
}

}  // namespace

// Tests presence only, not range or finiteness.
grundlage::Result<double> require_number(std::optional<double> value, std::string_view member) {
  if (!value) return fail(std::string(member));
  return *value;
}

grundlage::Result<records::Project> read_pilot_plan(const json::Value& file) {
  records::Project p = load_sample_study();
  const std::string* format = text_member(file, "format");
  if (!format) return fail("Dateiformat / Formato file");
  // Checked before either route runs, since both write to the second case.
  if (p.cases.size() < 2) return fail("Dateiformat / Formato file");
  if (*format == "ORTVAL.kelvora-Studie/1" || *format == "ORTVAL.kelvora-Studie/2") {
    if (auto ok = apply_variant(p, file); !ok) return std::unexpected(ok.error());
  } else if (*format == pilot_format) {
    if (auto ok = apply_pilot(p, file); !ok) return std::unexpected(ok.error());
  } else {
    return fail("Dateiformat / Formato file");
  }
  // The compact text with members in name order: equal content gives the same digest however it was laid out.
  p.source = *format + " · " + grundlage::hashing::sha256_hex(json::write(file));
  // Judges the combined result, so a pilot date or country that was copied in unchecked is refused
  // here.
  if (auto ok = validate_project(p); !ok) return std::unexpected(ok.error());
  return p;
}

}  // namespace studie::model

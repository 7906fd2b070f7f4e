/*
 * Turns a list of issues into a BCF 2.1 package and reads such a package back. Writing validates
 * the issues, builds the XML by joining strings and hands the named entries to the ZIP writer.
 * Reading unpacks the archive, checks bcf.version, then follows each markup file to its viewpoint
 * and picture, and validates the result as a whole. Around these two paths stand merging of
 * incoming issues, a round-trip check, and the making of ids and timestamps. The only state kept
 * between calls is the atomic counter in new_bcf_guid.
 */
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/grund/names.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/xml.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"

namespace ortval::referenzen {
namespace {

using grundlage::fail;

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string trimmed(std::string_view s) {
  return trim_unicode_space(s);
}

// Takes the first child of that name. A missing element and an empty one both give an empty
// string, so callers cannot tell them apart.
std::string child_text(const XmlElement& e, std::string_view name) {
  for (const auto& c : e.children)
    if (c.name == name) return trimmed(c.text);
  return {};
}

const XmlElement* first_child(const XmlElement& e, std::string_view name) {
  for (const auto& c : e.children)
    if (c.name == name) return &c;
  return nullptr;
}

// An optional sign, digits with optional point and fraction, an optional exponent; or the words for
// infinity and not-a-number.
std::optional<double> read_number(std::string_view t) {
  // The form is checked by hand because strtod alone would also take leading space, hexadecimal,
  // or just the "12" of "12x". "-1.5e3" gives -1500, while "." has no digit and "5e" no exponent
  // digit, so neither yields a value.
  std::string lower;
  for (char c : t) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  std::string_view body = lower;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (body == "inf" || body == "infinity" || body == "nan") return std::strtod(lower.c_str(), nullptr);
  std::size_t i = 0, digits = 0;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < body.size() && body[i] == 'e') {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++exp;
    if (exp == 0) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;
  return std::strtod(lower.c_str(), nullptr);
}

// The content goes in unescaped, since it may itself be markup; callers escape free text first.
std::string tag(std::string_view name, std::string_view content) {
  return "<" + std::string(name) + ">" + std::string(content) + "</" + std::string(name) + ">";
}

std::string xyz(std::string_view name, const Point& p) {
  return tag(name, tag("X", bcf_number(p[0])) + tag("Y", bcf_number(p[1])) + tag("Z", bcf_number(p[2])));
}

// Free text is escaped, while ids go in as they are, after write_bcf_zip has run validate_issues.
// The two file names must match the entry names used there, because read_bcf_zip finds the files
// through them. A picture is named only along with a camera.
std::string markup_of(const Issue& i) {
  std::string m = std::string(declaration) + "<Markup><Topic Guid=\"" + i.id +
                  "\" TopicType=\"Issue\" TopicStatus=\"" + escape_xml_markup(i.status) + "\">" +
                  tag("Title", escape_xml_markup(i.title)) + tag("CreationDate", escape_xml_markup(i.date)) +
                  tag("CreationAuthor", escape_xml_markup(i.author)) +
                  tag("Description", escape_xml_markup(i.description)) + "</Topic>";
  for (const Note& n : i.notes)
    m += "<Comment Guid=\"" + n.id + "\">" + tag("Date", escape_xml_markup(n.date)) +
         tag("Author", escape_xml_markup(n.author)) + tag("Comment", escape_xml_markup(n.text)) +
         "</Comment>";
  if (i.camera) {
    m += "<Viewpoints Guid=\"" + i.view + "\">" + tag("Viewpoint", "viewpoint.bcfv");
    if (!i.png.empty()) m += tag("Snapshot", "snapshot.png");
    m += "</Viewpoints>";
  }
  return m + "</Markup>";
}

// i.camera must be set, and write_bcf_zip calls this only then. The component ids are written
// nowhere else, so an issue without a camera is exported without them.
std::string viewpoint_of(const Issue& i) {
  std::string v(declaration);
  v += "<VisualizationInfo Guid=\"";
  v += i.view;
  v += "\"><Components>";
  if (!i.ids.empty()) {
    v += "<Selection>";
    for (const auto& g : i.ids) v += "<Component IfcGuid=\"" + g + "\"/>";
    v += "</Selection>";
  }
  v += "<Visibility DefaultVisibility=\"true\"/></Components>";
  const Camera& c = *i.camera;
  v += tag("OrthogonalCamera",
           xyz("CameraViewPoint", c.pos) + xyz("CameraDirection", c.direction) + xyz("CameraUpVector", c.up) +
               tag("ViewToWorldScale", bcf_number(c.scale)));
  return v + "</VisualizationInfo>";
}

// The digits are checked before (validate_issues): '0'-'9' keep their low four bits, 'a'-'f' and 'A'-'F'
// (bit 6 set) add nine to them. Eight digits at a time in one 64-bit word, as pictures make up nearly all
// of a package.
std::string bytes_of_hex(std::string_view hex) {
  // '7' is 0x37: 7 + 9 * 0 = 7. 'a' is 0x61: 1 + 9 * 1 = 10. 'F' is 0x46: 6 + 9 * 1 = 15.
  auto nibble = [](unsigned char c) { return static_cast<unsigned char>((c & 0x0F) + 9 * (c >> 6)); };
  std::string out(hex.size() / 2, '\0');
  const char* src = hex.data();
  char* dst = out.data();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= out.size(); i += 4) {
      std::uint64_t x;
      std::memcpy(&x, src + 2 * i, 8);
      // The same sum for eight bytes at once. No byte exceeds 15, so nothing carries into its
      // neighbour.
      const std::uint64_t n = (x & 0x0F0F0F0F0F0F0F0Full) + 9 * ((x >> 6) & 0x0101010101010101ull);
      // Each 16-bit lane holds one pair, its first digit in the low byte.
      std::uint64_t t = ((n & 0x000F000F000F000Full) << 4) | ((n >> 8) & 0x000F000F000F000Full);
      // The digits "1f" stand in their lane as 0x0F01 and have just become 0x001F. This step and
      // the next close the gaps between the four bytes, leaving the first one lowest, which is
      // first in memory on a little-endian machine.
      t = (t | (t >> 8)) & 0x0000FFFF0000FFFFull;
      t = (t | (t >> 16)) & 0x00000000FFFFFFFFull;
      const auto four = static_cast<std::uint32_t>(t);
      std::memcpy(dst + i, &four, 4);
    }
  }
  // Converts the up to three bytes left over, or the whole input where the word method does not
  // apply.
  for (; i < out.size(); ++i)
    dst[i] = static_cast<char>(nibble(static_cast<unsigned char>(src[2 * i])) << 4 |
                               nibble(static_cast<unsigned char>(src[2 * i + 1])));
  return out;
}

std::string hex_of_bytes(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Ignores the case of ASCII letters, so the folder "AB-1" belongs to the id "ab-1".
bool same_folder(std::string_view folder, std::string_view id) {
  if (folder.size() != id.size()) return false;
  for (std::size_t k = 0; k < id.size(); ++k) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(folder[k]) != lower(id[k])) return false;
  }
  return true;
}

grundlage::Result<Point> read_point(const XmlElement& camera, std::string_view name) {
  const XmlElement* e = first_child(camera, name);
  if (!e) return fail("XML-Element " + std::string(name) + " fehlt.");
  Point p{};
  const char* axes[] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    const XmlElement* a = first_child(*e, axes[k]);
    auto v = a ? read_number(trimmed(a->text)) : std::nullopt;
    if (!v) return fail("Ungültige BCF-Koordinate.");
    p[k] = *v;
  }
  return p;
}

}  // namespace

std::string bcf_number(double value) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

// Validation comes first because markup_of inserts ids unescaped and bytes_of_hex does not check
// its digits. An issue with camera and picture takes three entries beside the one for the version,
// so the limit of 600 entries admits 199 such issues: 1 + 3 * 199 = 598.
grundlage::Result<std::string> write_bcf_zip(const std::vector<Issue>& issues) {
  if (auto ok = validate_issues(issues); !ok) return std::unexpected(ok.error());
  if (issues.empty()) return fail("Zuerst einen Prüfpunkt anlegen.");
  ZipEntries entries;
  entries.emplace_back("bcf.version",
                       std::string(declaration) +
                           "<Version VersionId=\"2.1\"><DetailedVersion>2.1</DetailedVersion></Version>");
  for (const Issue& i : issues) {
    if (i.camera) {
      entries.emplace_back(i.id + "/viewpoint.bcfv", viewpoint_of(i));
      if (!i.png.empty()) entries.emplace_back(i.id + "/snapshot.png", bytes_of_hex(i.png));
    }
    entries.emplace_back(i.id + "/markup.bcf", markup_of(i));
  }
  return write_zip_stored(entries);
}

grundlage::Result<std::vector<Issue>> read_bcf_zip(std::string_view package) {
  auto entries = read_zip_entries(package);
  if (!entries) return std::unexpected(entries.error());
  auto version_entry = entries->find("bcf.version");
  if (version_entry == entries->end()) return fail("bcf.version fehlt.");
  auto version = read_xml_document(version_entry->second);
  if (!version) return std::unexpected(version.error());
  if (version->name != "Version" || !version->attributes.contains("VersionId") ||
      version->attributes.at("VersionId") != "2.1")
    return fail("Unterstützt wird BCF 2.1.");

  // Entries come from a std::map, so the issues are sorted by entry name, not by their order in
  // the archive. Files that no markup refers to are ignored.
  std::vector<Issue> out;
  static constexpr std::string_view suffix = "/markup.bcf";
  for (const auto& [name, content] : *entries) {
    if (name.size() <= 10 || !name.ends_with(suffix)) continue;
    std::string folder = name.substr(0, name.size() - suffix.size());
    auto markup = read_xml_document(content);
    if (!markup) return std::unexpected(markup.error());
    const XmlElement* topic = first_child(*markup, "Topic");
    if (!topic) return fail("XML-Element Topic fehlt.");
    Issue issue;
    issue.id = xml_attribute(*topic, "Guid");
    issue.status = xml_attribute(*topic, "TopicStatus");
    issue.title = child_text(*topic, "Title");
    issue.description = child_text(*topic, "Description");
    issue.author = child_text(*topic, "CreationAuthor");
    issue.date = child_text(*topic, "CreationDate");
    // Serves issues without a viewpoint; the Guid of a Viewpoints element replaces it below.
    issue.view = new_bcf_guid();
    if (!same_folder(folder, issue.id)) return fail("BCF-Verzeichnis und Thema stimmen nicht überein.");
    std::size_t viewpoints = 0;
    for (const auto& c : markup->children) {
      if (c.name == "Comment")
        issue.notes.push_back(Note{xml_attribute(c, "Guid"),
                                   child_text(c, "Date"),
                                   child_text(c, "Author"),
                                   child_text(c, "Comment")});
      if (c.name == "Viewpoints") ++viewpoints;
    }
    if (const XmlElement* vps = first_child(*markup, "Viewpoints")) {
      if (viewpoints > 1) return fail("Mehr als ein Blickpunkt je Thema wird noch nicht unterstützt.");
      // Built from the folder as the archive spells it, not from issue.id, because the two may
      // differ in case and this lookup is exact.
      auto vp_entry = entries->find(folder + "/" + child_text(*vps, "Viewpoint"));
      if (vp_entry == entries->end()) return fail("Blickpunktdatei fehlt.");
      auto vp = read_xml_document(vp_entry->second);
      if (!vp) return std::unexpected(vp.error());
      issue.view = xml_attribute(*vps, "Guid");
      // Components and Selection may be absent; the issue then simply has no ids.
      if (const XmlElement* comps = first_child(*vp, "Components"))
        if (const XmlElement* sel = first_child(*comps, "Selection"))
          for (const auto& c : sel->children)
            if (c.name == "Component")
              if (std::string g = xml_attribute(c, "IfcGuid"); !g.empty()) issue.ids.push_back(g);
      const XmlElement* cam = first_child(*vp, "OrthogonalCamera");
      if (!cam) return fail("Nur orthogonale BCF-Kameras unterstützt.");
      Camera camera;
      auto pos = read_point(*cam, "CameraViewPoint");
      if (!pos) return std::unexpected(pos.error());
      auto dir = read_point(*cam, "CameraDirection");
      if (!dir) return std::unexpected(dir.error());
      auto up = read_point(*cam, "CameraUpVector");
      if (!up) return std::unexpected(up.error());
      const XmlElement* scale_el = first_child(*cam, "ViewToWorldScale");
      auto scale = scale_el ? read_number(trimmed(scale_el->text)) : std::nullopt;
      if (!scale) return fail("Ungültiges BCF-Sichtfeld.");
      camera.pos = *pos;
      camera.direction = *dir;
      camera.up = *up;
      camera.scale = *scale;
      issue.camera = camera;
      if (std::string snap = child_text(*vps, "Snapshot"); !snap.empty()) {
        auto png = entries->find(folder + "/" + snap);
        if (png == entries->end()) return fail("BCF-Momentaufnahme fehlt.");
        static constexpr std::string_view signature("\x89PNG\r\n\x1A\n", 8);
        // Only signature and size are tested; the picture itself is not decoded.
        if (png->second.size() < 8 || !png->second.starts_with(signature) || png->second.size() > 1048576)
          return fail("PNG-Momentaufnahme bis 1 MiB erforderlich.");
        // An issue holds its picture as lower-case hex digits, which bytes_of_hex turns back when
        // writing.
        issue.png = hex_of_bytes(png->second);
      }
    }
    out.push_back(std::move(issue));
  }
  if (out.empty()) return fail("Kein BCF-Thema gefunden.");
  if (auto ok = validate_issues(out); !ok) return std::unexpected(ok.error());
  grund::drop_bidi_controls(out);
  return out;
}

// An unknown id brings in the whole issue. For a known one, a non-empty status replaces the old,
// notes are replaced or added by their id, and new component ids are appended: A, B merged with B,
// C gives A, B, C. Title, description, camera and picture of the known issue stay. The search runs
// over the growing copy, so an id repeated in incoming merges into its first occurrence.
grundlage::Result<void> merge_issues(std::vector<Issue>& project, const std::vector<Issue>& incoming) {
  std::vector<Issue> copy = project;
  for (const Issue& in : incoming) {
    auto it = std::find_if(copy.begin(), copy.end(), [&](const Issue& i) { return i.id == in.id; });
    if (it == copy.end()) {
      copy.push_back(in);
      continue;
    }
    if (!in.status.empty()) it->status = in.status;
    for (const Note& n : in.notes) {
      auto known =
          std::find_if(it->notes.begin(), it->notes.end(), [&](const Note& m) { return m.id == n.id; });
      if (known != it->notes.end())
        *known = n;
      else
        it->notes.push_back(n);
    }
    for (const auto& g : in.ids)
      if (std::find(it->ids.begin(), it->ids.end(), g) == it->ids.end()) it->ids.push_back(g);
  }
  // Only a copy that validates replaces project, so a refused merge leaves it untouched.
  if (auto ok = validate_issues(copy); !ok) return ok;
  project = std::move(copy);
  return {};
}

// Hashes time, process id and a counter, and cuts the hex digits into the 8-4-4-4-12 form. The
// counter keeps calls apart that see the same clock value, also across threads. Digits 12 and 16
// of the hash are skipped in favour of the fixed 4 and 8, which mark version and variant of a
// UUID.
std::string new_bcf_guid() {
  static std::atomic<std::uint64_t> counter{0};
  auto now = std::chrono::system_clock::now().time_since_epoch();
  std::string seed = std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + ":" +
                     std::to_string(::getpid()) + ":" + std::to_string(counter.fetch_add(1));
  std::string h = grundlage::hashing::to_hex(grundlage::hashing::sha256(seed));
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-4" + h.substr(13, 3) + "-8" + h.substr(17, 3) + "-" +
         h.substr(20, 12);
}

// Counts whole years and then months off the days since 1970; negative times become the epoch. For
// 951782400 there are 11016 days. The years 1970 to 1999 take 10957 and leave 59, January takes 31
// and leaves 28, which is less than the 29 of that February, so the date is 2000-02-29.
std::string utc_timestamp_text(std::int64_t t) {
  if (t < 0) t = 0;
  std::int64_t days = t / 86400, rest = t % 86400;
  int year = 1970;
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  while (days >= (leap(year) ? 366 : 365)) days -= leap(year++) ? 366 : 365;
  // Set up after the year loop, because the length of February needs the final year.
  int lengths[] = {31, leap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (days >= lengths[month]) days -= lengths[month++];
  auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return std::to_string(year) + "-" + two(month + 1) + "-" + two(days + 1) + "T" + two(rest / 3600) + ":" +
         two(rest / 60 % 60) + ":" + two(rest % 60) + "Z";
}

std::string utc_timestamp_text() {
  auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return utc_timestamp_text(now.count());
}

// Reads the package back and looks for a partner with equal id, component ids and status for each
// expected issue. The search goes by content, not position, because read_bcf_zip returns issues in
// entry-name order. The component ids must agree in order too. Title, notes, camera and picture
// are not compared.
grundlage::Result<void> verify_bcf_roundtrip(std::string_view package, const std::vector<Issue>& expected) {
  auto read = read_bcf_zip(package);
  if (!read) return std::unexpected(read.error());
  bool same = read->size() == expected.size();
  for (const Issue& e : expected) {
    if (!same) break;
    same = std::any_of(read->begin(), read->end(), [&](const Issue& r) {
      return r.id == e.id && r.ids == e.ids && r.status == e.status;
    });
  }
  if (!same) return grundlage::fail("BCF-Rückprüfung fehlgeschlagen.");
  return {};
}

}  // namespace ortval::referenzen

// E57 files: the paged container with a CRC-32C per 1024-byte page, the XML tree of the stations, and the
// bit-packed point sections, read station by station with the station pose applied.
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Duzurazoruz/src/wolke/e57_pages.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;
using grundlage::Result;

// Each physical page of 1024 bytes carries 1020 bytes of payload and then its four checksum bytes.
// A logical offset counts payload bytes only, a physical one counts all bytes.
constexpr std::uint64_t kPage = 1024;
constexpr std::uint64_t kPayload = 1020;
// Decoded values that wait for the other fields of their records. Writers interleave the streams of a
// station packet by packet, so a few packets' worth suffices; a stream that runs further ahead of another
// would otherwise make memory grow with the file.
constexpr std::size_t kMaxWaitingValues = 8'388'608;

std::unexpected<grundlage::Message> facility(const std::string& text) {
  return std::unexpected(read_failure(text));
}

// Logical reads through the checked pages; sequential pages are read without positioning again.
class PagedReader {
 public:
  // `length` is the physical size. The source must stand at its start here, because `next_` begins
  // at 0 and page 0 is then read without a seek.
  PagedReader(BufferedSource& source, std::uint64_t length) : source_(source), length_(length) {}

  // Copies page by page, so a range may span checksums: 48 bytes from logical 1000 are 20 bytes of
  // page 0 and 28 of page 1.
  Result<void> read(std::uint64_t logical, std::uint8_t* out, std::size_t n) {
    while (n > 0) {
      const std::uint64_t page = logical / kPayload, at = logical % kPayload;
      if (auto ok = load(page); !ok) return ok;
      const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, kPayload - at));
      std::memcpy(out, page_.data() + at, k);
      out += k, n -= k, logical += k;
    }
    return {};
  }

 private:
  // Keeps one page, so many small reads within it cost one checksum. A page that is not wholly
  // inside the file is refused.
  Result<void> load(std::uint64_t page) {
    if (page == current_) return {};
    if ((page + 1) * kPage > length_) return facility("E57-Seite liegt hinter dem Dateiende");
    if (page != next_)
      if (auto ok = source_.seek(page * kPage); !ok) return ok;
    if (auto ok = source_.read_exact(page_.data(), kPage); !ok) return ok;
    // Set before the checksum test, since the source has moved past this page whatever the result;
    // `current_` follows only once the page has passed.
    next_ = page + 1;
    if (!e57_page_checksum_ok(page_.data()))
      return facility("Prüfsumme der E57-Seite " + std::to_string(page) + " stimmt nicht");
    current_ = page;
    return {};
  }

  BufferedSource& source_;
  std::uint64_t length_;
  std::array<std::uint8_t, kPage> page_{};
  std::uint64_t current_{UINT64_MAX}, next_{0};
};

// Offsets stored in the file are physical and must pass through here before `PagedReader::read`.
// Example: physical 2100 is page 2, byte 52, so logical 2 * 1020 + 52 = 2092.
std::uint64_t logical_of(std::uint64_t physical) {
  return physical / kPage * kPayload + physical % kPage;
}

// Copies the bytes because fields in a packet need not be aligned; the result is right on
// little-endian machines only.
template <class T>
T le(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The float kinds are stored as whole numbers. The other two are stored as bit-packed distances
// from the minimum, and `scaled` then applies scale and offset.
enum class Kind { float32, float64, integer, scaled };

// A prototype entry together with the decoding state of its byte stream: packet bytes go into
// `pending`, and `decode_values` turns them into `values`, which the record loop takes from the
// front.
struct Field {
  std::string name;
  Kind kind{};
  std::int64_t minimum{}, maximum{};
  double scale{1}, offset{0};
  // Zero for a constant integer field, but also for the float kinds, so a test for "stores
  // nothing" has to look at `kind` too.
  unsigned bits{};  // integer kinds
  // Undecoded bits of this field's byte stream, carried across packets.
  std::vector<std::uint8_t> pending;
  // Next unread bit, counted from the start of `pending`; 0 to 7 between calls of `decode_values`.
  std::uint64_t bit{0};
  std::deque<double> values;
};

// `offset` is the physical position of the point section. `fields` keeps the prototype's order,
// which is the order of the streams in a packet. The defaults are an identity pose and colour
// limits of 0 to 1 per channel.
struct Station {
  std::uint64_t records{}, offset{};
  std::vector<Field> fields;
  std::array<double, 4> q{1, 0, 0, 0};
  std::array<double, 3> t{0, 0, 0};
  std::array<double, 6> colour_limits{0, 1, 0, 1, 0, 1};
};

// The fallback serves both a missing element and one without text.
double child_number(const pugi::xml_node& n, const char* name, double fallback) {
  const pugi::xml_node c = n.child(name);
  if (!c) return fallback;
  return c.text().as_double(fallback);
}

// Returns nothing for a type other than the three handled here or for a maximum below the minimum;
// the caller then refuses the whole file.
std::optional<Field> field_of(const pugi::xml_node& n) {
  Field f;
  f.name = n.name();
  const std::string type = n.attribute("type").as_string();
  if (type == "Float") {
    f.kind =
        std::string(n.attribute("precision").as_string("double")) == "single" ? Kind::float32 : Kind::float64;
    return f;
  }
  if (type != "Integer" && type != "ScaledInteger") return std::nullopt;
  f.kind = type == "Integer" ? Kind::integer : Kind::scaled;
  f.minimum = n.attribute("minimum").as_llong(INT64_MIN);
  f.maximum = n.attribute("maximum").as_llong(INT64_MAX);
  if (f.kind == Kind::scaled) {
    f.scale = n.attribute("scale").as_double(1.0);
    f.offset = n.attribute("offset").as_double(0.0);
  }
  if (f.maximum < f.minimum) return std::nullopt;
  // Subtracted unsigned, so the full 64-bit range does not overflow. The width is the smallest
  // that holds the span: -10 to 10 gives 20 and thus 5 bits. The loop stops at 64 because a shift
  // by 64 is undefined.
  const auto span = static_cast<std::uint64_t>(f.maximum) - static_cast<std::uint64_t>(f.minimum);
  while (f.bits < 64 && (f.bits == 0 ? span > 0 : (span >> f.bits) != 0)) ++f.bits;
  return f;
}

// Values out of the field's accumulated bytes: whole IEEE numbers, or `bits`-wide integers packed from the
// lowest bit of each byte upwards.
void decode_values(Field& f) {
  // A number split between two packets stays in `pending`: of 10 bytes of float32, 8 become two
  // values and 2 wait.
  if (f.kind == Kind::float32 || f.kind == Kind::float64) {
    const std::size_t size = f.kind == Kind::float32 ? 4 : 8;
    std::size_t at = 0;
    for (; at + size <= f.pending.size(); at += size)
      f.values.push_back(size == 4 ? static_cast<double>(le<float>(f.pending.data() + at))
                                   : le<double>(f.pending.data() + at));
    f.pending.erase(f.pending.begin(), f.pending.begin() + static_cast<std::ptrdiff_t>(at));
    return;
  }
  // A field whose minimum equals its maximum stores no bits; its records take the minimum.
  if (f.bits == 0) return;
  const std::uint64_t available = f.pending.size() * 8;
  // Values cross byte borders freely; one whose last bits have not arrived is left for the next
  // packet.
  while (f.bit + f.bits <= available) {
    std::uint64_t raw = 0;
    for (unsigned k = 0; k < f.bits; ++k) {
      const std::uint64_t b = f.bit + k;
      raw |= std::uint64_t{(f.pending[b / 8] >> (b % 8)) & 1u} << k;
    }
    f.bit += f.bits;
    // The unsigned sum wraps back to the right signed value: raw 15 with minimum -10 gives 5.
    const double v =
        static_cast<double>(static_cast<std::int64_t>(raw + static_cast<std::uint64_t>(f.minimum)));
    f.values.push_back(f.kind == Kind::scaled ? v * f.scale + f.offset : v);
  }
  // Only fully used bytes go. Three 5-bit values out of two bytes use 15 bits, so one byte is
  // dropped and `bit` becomes 7.
  const std::size_t whole = static_cast<std::size_t>(f.bit / 8);
  f.pending.erase(f.pending.begin(), f.pending.begin() + static_cast<std::ptrdiff_t>(whole));
  f.bit -= whole * 8;
}

// The first match wins if a name occurs twice; -1 means the station lacks the field.
int find_field(const Station& s, const char* name) {
  for (std::size_t i = 0; i < s.fields.size(); ++i)
    if (s.fields[i].name == name) return static_cast<int>(i);
  return -1;
}

std::uint8_t colour_byte(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::clamp(std::round(c * 255.0), 0.0, 255.0));
}

}  // namespace

// Expects `info.bytes` and `info.unit` to be set. Every station's description is checked before
// the first point is delivered, whereas poses, sections and packets are checked station by
// station, so an error there can follow points already handed on.
Result<void> read_e57_points(BufferedSource& source, CloudReadContext& c) {
  if (c.info.unit != PointUnit::metre) return fail("Für E57 gilt die Einheit Meter.");
  std::array<std::uint8_t, 48> header{};
  if (auto ok = source.read_exact(header.data(), header.size()); !ok) return ok;
  if (std::memcmp(header.data(), "ASTM-E57", 8) != 0) return facility("keine E57-Kennung ASTM-E57");
  const auto physical = le<std::uint64_t>(&header[16]);
  const auto xml_at = le<std::uint64_t>(&header[24]);
  const auto xml_length = le<std::uint64_t>(&header[32]);
  const auto page_size = le<std::uint64_t>(&header[40]);
  // The header's length must equal the real size, which refuses a cut-off file. `xml_at` is tested
  // first so that the subtraction cannot wrap.
  if (physical != c.info.bytes || xml_at >= physical || xml_length > physical - xml_at ||
      xml_length > 33'554'432)
    return fail("Ungültige E57-Länge oder zu große XML-Daten.");
  if (page_size != kPage)
    return facility("E57-Seitengröße " + std::to_string(page_size) + " wird nicht unterstützt");
  // The header was read directly; `PagedReader` needs the source back at page 0.
  if (auto ok = source.seek(0); !ok) return ok;
  PagedReader pages(source, physical);
  std::vector<std::uint8_t> xml(static_cast<std::size_t>(xml_length));
  if (auto ok = pages.read(logical_of(xml_at), xml.data(), xml.size()); !ok) return ok;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) return facility(std::string("E57-XML: ") + parsed.description());
  const pugi::xml_node data3d = doc.child("e57Root").child("data3D");
  if (!data3d) return facility("E57-XML ohne data3D");

  std::vector<Station> stations;
  for (pugi::xml_node scan = data3d.first_child(); scan; scan = scan.next_sibling()) {
    // Lets one station too many in, so that the check after the loop can see the excess.
    if (stations.size() > 4096) break;
    Station s;
    const pugi::xml_node points = scan.child("points");
    s.records = points.attribute("recordCount").as_ullong(0);
    // A missing offset becomes a value that the check against the file size refuses; a missing
    // record count simply means an empty station.
    s.offset = points.attribute("fileOffset").as_ullong(UINT64_MAX);
    std::size_t count = 0;
    for (pugi::xml_node f = points.child("prototype").first_child(); f; f = f.next_sibling()) {
      if (++count > 256) break;
      auto field = field_of(f);
      if (!field) {
        s.fields.clear();
        count = 257;  // an unusable field makes the description invalid
        break;
      }
      s.fields.push_back(std::move(*field));
    }
    // No remaining allowance can hold this count, so both an overlong and an unusable prototype
    // end in the same refusal.
    if (count > 256) s.records = UINT64_MAX;  // refused below
    if (const pugi::xml_node pose = scan.child("pose")) {
      const pugi::xml_node r = pose.child("rotation"), t = pose.child("translation");
      if (r)
        s.q = {child_number(r, "w", 1),
               child_number(r, "x", 0),
               child_number(r, "y", 0),
               child_number(r, "z", 0)};
      if (t) s.t = {child_number(t, "x", 0), child_number(t, "y", 0), child_number(t, "z", 0)};
    }
    if (const pugi::xml_node l = scan.child("colorLimits"))
      s.colour_limits = {child_number(l, "colorRedMinimum", 0),
                         child_number(l, "colorRedMaximum", 1),
                         child_number(l, "colorGreenMinimum", 0),
                         child_number(l, "colorGreenMaximum", 1),
                         child_number(l, "colorBlueMinimum", 0),
                         child_number(l, "colorBlueMaximum", 1)};
    stations.push_back(std::move(s));
  }
  if (stations.empty() || stations.size() > 4096) return fail("Keine passende Anzahl von E57-Stationen.");
  std::uint64_t total = 0;
  for (const Station& s : stations) {
    const bool cartesian = find_field(s, "cartesianX") >= 0 && find_field(s, "cartesianY") >= 0 &&
                           find_field(s, "cartesianZ") >= 0;
    const bool spherical = find_field(s, "sphericalRange") >= 0 && find_field(s, "sphericalAzimuth") >= 0 &&
                           find_field(s, "sphericalElevation") >= 0;
    // `total` never exceeds `kMaxRecords`, so the subtraction cannot wrap and the sum cannot
    // overflow.
    if (s.records > kMaxRecords - total || s.fields.size() > 256 || s.offset >= c.info.bytes ||
        !(cartesian || spherical))
      return fail("Ungültige E57-Punktbeschreibung.");
    total += s.records;
  }
  c.declared = total;

  for (std::size_t i = 0; i < stations.size(); ++i) {
    Station& s = stations[i];
    c.station = static_cast<std::uint16_t>(i);
    // The matrix below is a pure rotation only for a unit quaternion. NaN fails the comparison and
    // is refused as well.
    bool pose_ok = std::abs(s.q[0] * s.q[0] + s.q[1] * s.q[1] + s.q[2] * s.q[2] + s.q[3] * s.q[3] - 1) < 1e-6;
    for (double v : s.t) pose_ok = pose_ok && std::isfinite(v) && std::abs(v) <= kCoordinateLimit;
    if (!pose_ok) return fail("Ungültige E57-Stationslage.");
    // Added for empty stations too, so the index in `poses` equals the station number of the
    // points.
    c.info.poses.push_back(Pose{s.records, s.t, s.q});
    const auto [w, qx, qy, qz] = s.q;
    // Rotation matrix of the quaternion w, x, y, z. A quarter turn about z (w = qz = √0.5) takes
    // (1, 0, 0) to (0, 1, 0).
    const double r[3][3] = {{1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - w * qz), 2 * (qx * qz + w * qy)},
                            {2 * (qx * qy + w * qz), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - w * qx)},
                            {2 * (qx * qz - w * qy), 2 * (qy * qz + w * qx), 1 - 2 * (qx * qx + qy * qy)}};
    // Cartesian fields win if both sets exist. The check above ensures that one set is complete,
    // so `a`, `b` and `e` are valid indices; the state and colour fields may be -1.
    const bool cartesian = find_field(s, "cartesianX") >= 0 && find_field(s, "cartesianY") >= 0 &&
                           find_field(s, "cartesianZ") >= 0;
    const int a = find_field(s, cartesian ? "cartesianX" : "sphericalRange");
    const int b = find_field(s, cartesian ? "cartesianY" : "sphericalAzimuth");
    const int e = find_field(s, cartesian ? "cartesianZ" : "sphericalElevation");
    const int invalid = find_field(s, cartesian ? "cartesianInvalidState" : "sphericalInvalidState");
    const int red = find_field(s, "colorRed"), green = find_field(s, "colorGreen"),
              blue = find_field(s, "colorBlue");
    const int colour_invalid = find_field(s, "isColorInvalid");
    const bool has_colour = red >= 0 && green >= 0 && blue >= 0;

    // The section header, then packets until every record is decoded.
    std::uint8_t section[32];
    const std::uint64_t section_at = logical_of(s.offset);
    if (auto ok = pages.read(section_at, section, 32); !ok) return ok;
    if (section[0] != 1) return facility("E57-Abschnitt ist kein komprimierter Vektor");
    // The length counts logical bytes from the section header, while the data start at +16 is a
    // physical offset and has to be converted.
    const auto section_length = le<std::uint64_t>(section + 8);
    std::uint64_t at = logical_of(le<std::uint64_t>(section + 16));
    const std::uint64_t section_end = section_at + section_length;
    if (section_length < 32 || section_end > logical_of(c.info.bytes) || at < section_at + 32)
      return facility("E57-Abschnitt liegt außerhalb der Datei");
    std::uint64_t added = 0;
    std::vector<std::uint8_t> packet;
    std::vector<double> record(s.fields.size());
    // An empty station skips the loop, but its section header has been checked all the same.
    while (added < s.records && at + 6 <= section_end) {
      std::uint8_t head[6];
      if (auto ok = pages.read(at, head, 6); !ok) return ok;
      // Stored as length minus one: 1023 means 1024 bytes. Refusing less than 6 also guarantees
      // that `at` advances.
      const std::uint64_t length = std::uint64_t{le<std::uint16_t>(head + 2)} + 1;
      if (at + length > section_end || length < 6) return facility("E57-Paket ist abgeschnitten");
      // Only type 1 carries point data; other packets are stepped over by their length.
      if (head[0] == 1) {
        packet.resize(static_cast<std::size_t>(length));
        if (auto ok = pages.read(at, packet.data(), packet.size()); !ok) return ok;
        const std::size_t streams = le<std::uint16_t>(packet.data() + 4);
        if (streams != s.fields.size() || 6 + 2 * streams > length)
          return facility("E57-Paket passt nicht zur Punktbeschreibung");
        // A table of 16-bit stream lengths follows the 6-byte head, then the streams in the same
        // order. With three fields the data begin at byte 12.
        std::size_t pos = 6 + 2 * streams;
        for (std::size_t k = 0; k < streams; ++k) {
          const std::size_t n = le<std::uint16_t>(packet.data() + 6 + 2 * k);
          if (pos + n > length) return facility("E57-Paket ist abgeschnitten");
          Field& f = s.fields[k];
          f.pending.insert(f.pending.end(),
                           packet.begin() + static_cast<std::ptrdiff_t>(pos),
                           packet.begin() + static_cast<std::ptrdiff_t>(pos + n));
          pos += n;
          decode_values(f);
        }
        // Emits each record for which all fields have a value. Fields without stored bits never
        // hold it up, and the record count stops it before any padding at the end is read as
        // points.
        for (;;) {
          bool ready = added < s.records;
          for (const Field& f : s.fields)
            ready = ready &&
                    (f.bits == 0 && f.kind != Kind::float32 && f.kind != Kind::float64 ? true
                                                                                       : !f.values.empty());
          if (!ready) break;
          auto take = [&](int k) {
            if (k < 0) return 0.0;
            Field& f = s.fields[static_cast<std::size_t>(k)];
            if (f.values.empty())
              return static_cast<double>(f.minimum) * (f.kind == Kind::scaled ? f.scale : 1.0) +
                     (f.kind == Kind::scaled ? f.offset : 0.0);
            const double v = f.values.front();
            f.values.pop_front();
            return v;
          };
          // Takes from every field, also unused ones and those of invalid points; otherwise the
          // streams would slip against each other.
          for (std::size_t k = 0; k < s.fields.size(); ++k) record[k] = take(static_cast<int>(k));
          added += 1;
          const auto value = [&](int k) { return k < 0 ? 0.0 : record[static_cast<std::size_t>(k)]; };
          if (invalid >= 0 && value(invalid) != 0) {
            // Still counted, so the record numbers of later points stay true to the file.
            if (auto ok = count_cloud_record(c); !ok) return ok;
            continue;
          }
          double p[3];
          if (cartesian) {
            p[0] = value(a), p[1] = value(b), p[2] = value(e);
          } else {
            const double range = value(a), azimuth = value(b), elevation = value(e);
            // Angles are in radians: azimuth runs from x towards y, elevation rises from the xy
            // plane.
            p[0] = range * std::cos(elevation) * std::cos(azimuth);
            p[1] = range * std::cos(elevation) * std::sin(azimuth);
            p[2] = range * std::sin(elevation);
          }
          double world[3];
          for (int row = 0; row < 3; ++row)
            world[row] = r[row][0] * p[0] + r[row][1] * p[1] + r[row][2] * p[2] + s.t[row];
          std::uint32_t colour = 0;
          // A record with invalid colour keeps its point and gets colour 0, without the colour
          // bit.
          if (has_colour && !(colour_invalid >= 0 && value(colour_invalid) != 0)) {
            const int channels[3] = {red, green, blue};
            std::uint32_t bytes[3];
            for (int ch = 0; ch < 3; ++ch) {
              const Field& f = s.fields[static_cast<std::size_t>(channels[ch])];
              double lo = s.colour_limits[2 * ch], hi = s.colour_limits[2 * ch + 1];
              // Integer channels are scaled by their own range instead of the station's limits: 51
              // in 0 to 255 gives 0.2 and byte 51. Without a usable range the value itself counts
              // as the fraction.
              if (f.kind == Kind::integer)
                lo = static_cast<double>(f.minimum), hi = static_cast<double>(f.maximum);
              const double v = value(channels[ch]);
              bytes[ch] = colour_byte(hi > lo ? (v - lo) / (hi - lo) : v);
            }
            colour = 1u + 256u * bytes[0] + 65536u * bytes[1] + 16777216u * bytes[2];
          }
          if (auto ok = add_cloud_point(c, world[0], world[1], world[2], colour); !ok) return ok;
        }
        // Counted after complete records have left, so this is what waits for a lagging stream.
        std::size_t waiting = 0;
        for (const Field& f : s.fields) waiting += f.values.size();
        if (waiting > kMaxWaitingValues)
          return facility("E57-Datenströme der Station " + std::to_string(i + 1) +
                          " laufen zu weit auseinander");
      }
      at += length;
    }
    // Reached with too few records when the section ends early or a stream runs short.
    if (added != s.records) return fail("E57-Station " + std::to_string(i + 1) + " ist unvollständig.");
  }
  return {};
}

}  // namespace duzurazoruz::wolke

// E57: a writer here builds files from the published layout (48-byte header, 1024-byte pages with a CRC-32C,
// XML tree, compressed-vector sections with bit-packed streams); the reader's checks and values against it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/e57_pages.hpp"
#include "Duzurazoruz/tests/wolke/cloud_support.hpp"

namespace {
using namespace duzurazoruz::wolke;
using duzurazoruz::testing::read_cloud;

// One prototype field: its XML and how a value is written.
struct FieldSpec {
  std::string name;
  std::string type;  // "double", "single", or an integer kind "Integer"/"ScaledInteger"
  // Raw bounds of an integer kind, before scale and offset; they also fix how many bits a value
  // takes. The two float kinds ignore them.
  std::int64_t minimum = 0, maximum = 0;
  double scale = 1, offset = 0;
  std::string xml() const {
    if (type == "double" || type == "single")
      return "<" + name + " type=\"Float\" precision=\"" + type + "\"/>";
    std::string s = "<" + name + " type=\"" + type + "\" minimum=\"" + std::to_string(minimum) +
                    "\" maximum=\"" + std::to_string(maximum) + "\"";
    if (type == "ScaledInteger") {
      char buf[128];
      // Seventeen significant digits bring a double back exactly, so the reader works with the
      // same scale as the test's own arithmetic.
      std::snprintf(buf, sizeof buf, " scale=\"%.17g\" offset=\"%.17g\"", scale, offset);
      s += buf;
    }
    return s + "/>";
  }
  // Smallest width that holds maximum - minimum. 0 to 255 gives 8 bits, 0 to 2 gives 2, -500000 to
  // 500000 (a range of 1000000) gives 20, and equal bounds give 0.
  unsigned bits() const {
    unsigned b = 0;
    while ((static_cast<std::uint64_t>(maximum - minimum) >> b) != 0) ++b;
    return b;
  }
};

struct StationSpec {
  std::vector<FieldSpec> fields;
  std::vector<std::vector<double>>
      records;                    // values per field in field order (raw integers for integer kinds)
  // Set apart from the true count to make a station promise more records than its packets hold.
  std::uint64_t announced = 0;    // 0: the number of records
  std::string pose;               // XML of the pose, empty for none
  // Each stream's share of a packet must fit a 16-bit length: 1000 doubles are 8000 bytes.
  std::size_t per_packet = 1000;  // records per data packet
  // Instead of `records`: this many records whose values `value(record, field)` gives.
  std::size_t generated = 0;
  // When set, it takes precedence over `records`, so millions of records need no memory for their
  // values.
  double (*value)(std::size_t, std::size_t) = nullptr;
  // May be shorter than `fields`; fields past its end deliver as usual.
  std::vector<bool> silent;  // fields whose stream never delivers a byte
};

// Appends values as a bit stream, lowest bit first.
struct Bits {
  std::string bytes;
  std::uint64_t bit = 0;
  // Takes the low n bits of v and opens a new zero byte whenever the position reaches a byte
  // boundary. put(5, 3) and then put(1, 1) leave the single byte 13: bits 0 and 2 from the 5, bit
  // 3 from the 1. With n = 0 nothing is written.
  void put(std::uint64_t v, unsigned n) {
    for (unsigned k = 0; k < n; ++k, ++bit) {
      if (bit % 8 == 0) bytes.push_back(0);
      if ((v >> k) & 1) bytes.back() = static_cast<char>(bytes.back() | (1 << (bit % 8)));
    }
  }
};

// Turns an offset in the content into an offset in the file, where every 1020 content bytes are
// followed by 4 checksum bytes. 48 stays 48, 1020 becomes 1024, and 2050 becomes 2 * 1024 + 10 =
// 2058.
std::uint64_t physical_of(std::uint64_t logical) {
  return logical / 1020 * 1024 + logical % 1020;
}

// Overwrites bytes that must already exist, as the string is not grown. T sets the width of the
// field, so callers name it explicitly. Copying bytes also works at unaligned offsets.
template <class T>
void put_at(std::string& s, std::size_t at, T v) {
  std::memcpy(s.data() + at, &v, sizeof v);
}

// Lays out the whole content first as one string without checksums: header, one section per
// station, then the XML. Only at the end is it cut into pages. Offsets stored inside it can still
// be final at once, because physical_of depends on nothing but the logical position.
// `length_error` is added to the file length in the header and leaves the real size alone.
std::string e57_file(const std::vector<StationSpec>& stations, std::int64_t length_error = 0) {
  // Room for the header, which is filled in last because it needs the place and size of the XML.
  std::string logical(48, '\0');
  std::string scans;
  for (const StationSpec& st : stations) {
    while (logical.size() % 4) logical.push_back('\0');
    const std::size_t section_at = logical.size();
    // The section header: its first packet starts right behind these 32 bytes, and the section
    // length at offset 8 follows once all packets are in.
    std::string section(32, '\0');
    section[0] = 1;
    put_at<std::uint64_t>(section, 16, physical_of(section_at + 32));
    // Values are split into packets; a bit stream may end inside a byte and continue in the next packet.
    std::vector<Bits> streams(st.fields.size());
    // Bytes of each stream already sent. The streams keep all their bytes, and a packet takes the
    // part from here on.
    std::vector<std::size_t> flushed(st.fields.size(), 0);
    // Emits one data packet: a 6-byte head, a 16-bit length per stream, the stream parts in field
    // order, then zeros up to a multiple of 4.
    auto packet = [&](bool last) {
      std::string p(6 + 2 * st.fields.size(), '\0');
      p[0] = 1;
      put_at<std::uint16_t>(p, 4, static_cast<std::uint16_t>(st.fields.size()));
      for (std::size_t k = 0; k < st.fields.size(); ++k) {
        // Before the last packet, only complete bytes go out. 333 values of 20 bits are 6660 bits,
        // so 832 bytes are sent and 4 bits wait in a byte that is still being filled. The last
        // packet takes that byte too.
        const std::size_t end = last ? streams[k].bytes.size() : streams[k].bit / 8;
        const std::string chunk = streams[k].bytes.substr(flushed[k], end - flushed[k]);
        flushed[k] = end;
        put_at<std::uint16_t>(p, 6 + 2 * k, static_cast<std::uint16_t>(chunk.size()));
        p += chunk;
      }
      while (p.size() % 4) p.push_back('\0');
      // The packet length is stored less one, padding included: a packet of 24012 bytes says
      // 24011.
      put_at<std::uint16_t>(p, 2, static_cast<std::uint16_t>(p.size() - 1));
      section += p;
    };
    const std::size_t count = st.value ? st.generated : st.records.size();
    for (std::size_t r = 0; r < count; ++r) {
      for (std::size_t k = 0; k < st.fields.size(); ++k) {
        // The record still counts, but this stream stays empty and has length 0 in every packet.
        if (k < st.silent.size() && st.silent[k]) continue;
        const FieldSpec& f = st.fields[k];
        const double v = st.value ? st.value(r, k) : st.records[r][k];
        if (f.type == "double") {
          std::uint64_t w;
          std::memcpy(&w, &v, 8);
          // The bit pattern of the double goes in as it is, without conversion to an integer.
          streams[k].put(w, 64);
        } else if (f.type == "single") {
          const float g = static_cast<float>(v);
          std::uint32_t w;
          std::memcpy(&w, &g, 4);
          streams[k].put(w, 32);
        } else {
          // Integers are stored as their distance from the minimum, which is never negative for a
          // value in range: -50000 with a minimum of -500000 is stored as 450000. Scale and offset
          // are left to the reader.
          streams[k].put(static_cast<std::uint64_t>(static_cast<std::int64_t>(v) - f.minimum), f.bits());
        }
      }
      // No packet is cut after the last record. The call after the loop sends the remainder, which
      // would be empty if the count were a multiple of `per_packet`.
      if ((r + 1) % st.per_packet == 0 && r + 1 < count) packet(false);
    }
    packet(true);
    put_at<std::uint64_t>(section, 8, section.size());
    logical += section;
    std::string proto;
    for (const FieldSpec& f : st.fields) proto += f.xml();
    const std::uint64_t announced = st.announced ? st.announced : count;
    scans += "<vectorChild type=\"Structure\">" + st.pose +
             "<points type=\"CompressedVector\" fileOffset=\"" + std::to_string(physical_of(section_at)) +
             "\" recordCount=\"" + std::to_string(announced) + "\"><prototype type=\"Structure\">" + proto +
             "</prototype><codecs type=\"Vector\"/></points></vectorChild>";
  }
  const std::string xml = "<?xml version=\"1.0\"?><e57Root type=\"Structure\"><data3D type=\"Vector\">" +
                          scans + "</data3D><images2D type=\"Vector\"/></e57Root>";
  const std::size_t xml_at = logical.size();
  logical += xml;
  const std::size_t pages = (logical.size() + 1019) / 1020;
  // The header has to be complete before the pages are cut, since the first page's checksum covers
  // it.
  std::memcpy(logical.data(), "ASTM-E57", 8);
  put_at<std::uint32_t>(logical, 8, 1);
  put_at<std::uint64_t>(
      logical, 16, static_cast<std::uint64_t>(static_cast<std::int64_t>(pages * 1024) + length_error));
  put_at<std::uint64_t>(logical, 24, physical_of(xml_at));
  put_at<std::uint64_t>(logical, 32, xml.size());
  put_at<std::uint64_t>(logical, 40, 1024);
  // Fills the last page with zeros, so that every page has 1020 bytes to check.
  logical.resize(pages * 1020, '\0');
  std::string file;
  for (std::size_t p = 0; p < pages; ++p) {
    std::string page = logical.substr(p * 1020, 1020);
    const std::uint32_t crc = crc32c(reinterpret_cast<const std::uint8_t*>(page.data()), 1020);
    // The checksum is appended with its highest byte first, unlike the numbers above, which are
    // copied in the machine's own order.
    for (int k = 3; k >= 0; --k) page.push_back(static_cast<char>(crc >> (8 * k)));
    file += page;
  }
  return file;
}

const std::vector<FieldSpec> kXyz = {
    {"cartesianX", "double"}, {"cartesianY", "double"}, {"cartesianZ", "double"}};

// n points on a line: point i is (base + i, -i / 2, 2). The different bases keep stations apart in
// the checks.
StationSpec station(int n, double base) {
  StationSpec s;
  s.fields = kXyz;
  for (int i = 0; i < n; ++i) s.records.push_back({base + i, -i * 0.5, 2.0});
  return s;
}

TEST(E57Read, ChecksumFunction) {
  const char* text = "123456789";
  // The usual check value of CRC-32C. The writer above calls the same function as the reader's
  // side, so a mistake in it could cancel out in the other tests; this fixed number would still
  // show it.
  EXPECT_EQ(crc32c(reinterpret_cast<const std::uint8_t*>(text), 9), 0xE3069283u);
}

TEST(E57Read, TwoStationsWithPose) {
  auto second = station(100, 1000);
  // A quarter turn about z, then a shift.
  second.pose =
      "<pose type=\"Structure\"><rotation type=\"Structure\"><w type=\"Float\">0.70710678118654757</w>"
      "<x type=\"Float\">0</x><y type=\"Float\">0</y><z type=\"Float\">0.70710678118654757</z></rotation>"
      "<translation type=\"Structure\"><x type=\"Float\">10</x><y type=\"Float\">20</y><z "
      "type=\"Float\">30</z>"
      "</translation></pose>";
  const auto r = read_cloud(e57_file({station(100, 0), second}), PointFormat::e57);
  ASSERT_TRUE(r.info) << r.error();
  EXPECT_EQ(r.info->records, 200u);
  ASSERT_EQ(r.info->poses.size(), 2u);
  // A station without a pose is reported with no shift and the identity rotation, w first.
  EXPECT_EQ(r.info->poses[0], (Pose{100, {0, 0, 0}, {1, 0, 0, 0}}));
  EXPECT_EQ(r.info->poses[1].count, 100u);
  EXPECT_EQ(r.info->poses[1].t, (std::array<double, 3>{10, 20, 30}));
  ASSERT_EQ(r.points.size(), 200u);
  EXPECT_EQ(r.points[99].record, 100u);
  EXPECT_EQ(r.points[99].station, 0u);
  // Record numbers start at 1 and run on across stations, while station numbers start at 0.
  EXPECT_EQ(r.points[100].record, 101u);
  EXPECT_EQ(r.points[100].station, 1u);
  // (1001, -0.5, 2) turned a quarter about z: (0.5, 1001, 2), then shifted.
  EXPECT_NEAR(r.points[101].x, 10.5, 1e-9);
  EXPECT_NEAR(r.points[101].y, 1021, 1e-9);
  EXPECT_NEAR(r.points[101].z, 32, 1e-12);
}

TEST(E57Read, BitPackedFieldsAcrossPacketsAndPages) {
  StationSpec s;
  s.fields = {{"cartesianX", "ScaledInteger", -500000, 500000, 0.001, 0},
              {"cartesianY", "ScaledInteger", 0, 1000, 0.01, 5},
              {"cartesianZ", "single"},
              {"cartesianInvalidState", "Integer", 0, 2},
              {"colorRed", "Integer", 0, 255},
              {"colorGreen", "Integer", 0, 255},
              {"colorBlue", "Integer", 0, 255}};
  for (int i = 0; i < 3000; ++i)
    s.records.push_back({static_cast<double>(i * 37 - 50000),
                         static_cast<double>(i % 1001),
                         0.25 * (i % 8),
                         i % 10 == 9 ? 2.0 : 0.0,
                         255,
                         static_cast<double>(i % 256),
                         0});
  s.per_packet = 333;  // odd sizes leave streams ending inside bytes
  const std::string file = e57_file({s});
  // Makes sure the data really crosses several page boundaries; a smaller file would pass without
  // testing that.
  ASSERT_GT(file.size(), 8u * 1024);
  const auto r = read_cloud(file, PointFormat::e57);
  ASSERT_TRUE(r.info) << r.error();
  EXPECT_EQ(r.info->records, 3000u);
  EXPECT_EQ(r.info->points, 2700u);  // every tenth record is marked invalid
  EXPECT_EQ(r.info->colors, 2700u);
  for (const CloudPoint& p : r.points) {
    const auto i = static_cast<int>(p.record - 1);
    ASSERT_NE(i % 10, 9);
    EXPECT_DOUBLE_EQ(p.x, (i * 37 - 50000) * 0.001);
    EXPECT_DOUBLE_EQ(p.y, (i % 1001) * 0.01 + 5);
    // Exact, because multiples of 0.25 this small lose nothing as single precision.
    EXPECT_EQ(p.z, 0.25 * (i % 8));
    // The lowest byte is 1 when a colour is present; red, green and blue follow in the next three
    // bytes.
    EXPECT_EQ(p.colour, 1u + 256u * 255 + 65536u * static_cast<std::uint32_t>(i % 256));
  }
}

TEST(E57Read, SphericalAndFloatColour) {
  StationSpec s;
  s.fields = {{"sphericalRange", "double"},
              {"sphericalAzimuth", "double"},
              {"sphericalElevation", "double"},
              {"colorRed", "single"},
              {"colorGreen", "single"},
              {"colorBlue", "single"}};
  // Range 2 at a quarter turn of azimuth is (0, 2, 0). Range 4 raised by 30 degrees has height 4 *
  // 0.5 = 2.
  s.records = {{2, M_PI / 2, 0, 1.0, 0.5, 0.0}, {4, 0, M_PI / 6, 0, 0, 0}};
  const auto r = read_cloud(e57_file({s}), PointFormat::e57);
  ASSERT_TRUE(r.info) << r.error();
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_NEAR(r.points[0].x, 0, 1e-12);
  EXPECT_NEAR(r.points[0].y, 2, 1e-12);
  // Float colours run from 0 to 1: 0.5 * 255 = 127.5 is expected as 128.
  EXPECT_EQ(r.points[0].colour, 1u + 256u * 255 + 65536u * 128);
  EXPECT_NEAR(r.points[1].x, 4 * std::cos(M_PI / 6), 1e-12);
  EXPECT_NEAR(r.points[1].z, 2, 1e-12);
}

TEST(E57Read, Refusals) {
  EXPECT_EQ(read_cloud(e57_file({station(3, 0)}), PointFormat::e57, PointUnit::millimetre).error(),
            "Für E57 gilt die Einheit Meter.");
  EXPECT_EQ(read_cloud(e57_file({station(3, 0)}, 1), PointFormat::e57).error(),
            "Ungültige E57-Länge oder zu große XML-Daten.");
  StationSpec colour_only;
  colour_only.fields = {{"colorRed", "Integer", 0, 255}};
  colour_only.records = {{3}};
  EXPECT_EQ(read_cloud(e57_file({colour_only}), PointFormat::e57).error(),
            "Ungültige E57-Punktbeschreibung.");
  auto tilted = station(3, 0);
  // A rotation must have length one, and w = 0.9 alone does not.
  tilted.pose =
      "<pose type=\"Structure\"><rotation type=\"Structure\"><w type=\"Float\">0.9</w></rotation></pose>";
  EXPECT_EQ(read_cloud(e57_file({tilted}), PointFormat::e57).error(), "Ungültige E57-Stationslage.");
  auto short_station = station(3, 0);
  // One record more than the three written. A complete station follows, so the count has to fail
  // per station; the message numbers stations from 1.
  short_station.announced = 4;
  EXPECT_EQ(read_cloud(e57_file({short_station, station(3, 0)}), PointFormat::e57).error(),
            "E57-Station 1 ist unvollständig.");
  std::string damaged = e57_file({station(3, 0)});
  // Byte 60 lies behind the header in the first page. It changes after the checksum was computed,
  // and pages are numbered from 0.
  damaged[60] ^= 1;
  EXPECT_EQ(read_cloud(damaged, PointFormat::e57).error(),
            "Punktdatei · Prüfsumme der E57-Seite 0 stimmt nicht");
  std::string no_magic = e57_file({station(3, 0)});
  // This breaks the checksum of page 0 as well, so the expected message also shows that the
  // signature is checked first.
  no_magic[0] = 'X';
  EXPECT_EQ(read_cloud(no_magic, PointFormat::e57).error(), "Punktdatei · keine E57-Kennung ASTM-E57");
  const std::string empty_root = e57_file({});
  EXPECT_EQ(read_cloud(empty_root, PointFormat::e57).error(), "Keine passende Anzahl von E57-Stationen.");
}

// A field whose minimum equals its maximum has no bits in the file: every record takes that value.
TEST(E57Read, ConstantIntegerField) {
  StationSpec s = station(2500, 0);
  s.fields.push_back({"cartesianInvalidState", "Integer", 0, 0});
  s.fields.push_back({"cartesianZ", "ScaledInteger", 7, 7, 0.5, 1});
  // Takes out the double z, so the order is now x, y, invalid state, constant z. The records are
  // rearranged to match in the next line.
  s.fields.erase(s.fields.begin() + 2);  // z from the constant field
  for (auto& r : s.records) r = {r[0], r[1], 0, 7};
  const auto r = read_cloud(e57_file({s}), PointFormat::e57);
  ASSERT_TRUE(r.info) << r.error();
  ASSERT_EQ(r.points.size(), 2500u);
  EXPECT_EQ(r.points[2499].x, 2499);
  EXPECT_EQ(r.points[2499].z, 7 * 0.5 + 1);
}

// Streams of one-bit coordinates (a small file for many records) where y and z never deliver: the values of
// x may not pile up until the file ends.
TEST(E57Read, StreamThatNeverDeliversEndsTheRead) {
  StationSpec s;
  s.fields = {
      {"cartesianX", "Integer", 0, 1}, {"cartesianY", "Integer", 0, 1}, {"cartesianZ", "Integer", 0, 1}};
  // One bit per record makes the x stream 1,125,000 bytes long.
  s.generated = 9'000'000;
  s.value = [](std::size_t r, std::size_t) { return double(r % 2); };
  // 100,000 bits are 12,500 bytes, which still fits the 16-bit stream length.
  s.per_packet = 100'000;
  s.silent = {false, true, true};
  EXPECT_EQ(read_cloud(e57_file({s}), PointFormat::e57).error(),
            "Punktdatei · E57-Datenströme der Station 1 laufen zu weit auseinander");
  // The same streams all delivering read completely.
  s.silent.clear();
  s.generated = 200'000;
  const auto r = read_cloud(e57_file({s}), PointFormat::e57);
  ASSERT_TRUE(r.info) << r.error();
  EXPECT_EQ(r.points.size(), 200'000u);
}

}  // namespace

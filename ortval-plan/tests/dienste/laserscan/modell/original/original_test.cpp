// Proving originals against their record: both digests over 1 MiB pieces, the capture record of a new
// original, depot originals with changed size or content, growing and shrinking files, cancel and progress.
#include "ortval-plan/src/dienste/laserscan/modell/original/original.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
namespace fs = std::filesystem;
namespace h = grundlage::hashing;
using namespace ortval::laserscan::modell;
using ortval::aufnahme::Capture;

// Every piece boundary below is placed with this value, and pieces_digest cuts at it too. If the
// code under test hashed in other steps, the expected checksums would differ for any content
// longer than one step.
constexpr std::uint64_t MiB = 1048576;
constexpr std::uint64_t limit = kOriginalSizeCeiling;

// Gives the same bytes on every call, so no sample data has to be stored. i * 131 alone would
// repeat every 256 bytes and make all full pieces alike; i / 977 shifts the pattern slowly. Byte i
// of the second piece is thus 49 or 50 higher (mod 256) than byte i of the first, and a swapped or
// repeated piece shows up in the digest.
std::string bytes_of(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 131 + i / 977) & 0xff);
  return s;
}

// The expected checksum, computed apart from the code under test: each piece is hashed to 32 raw
// bytes, these are joined in order and the joined string is hashed to hex. For 3 MiB - 5 bytes
// that makes three pieces, the last one 5 bytes short, and 96 bytes for the final hash. substr
// clamps the last piece by itself.
std::string pieces_digest(const std::string& bytes) {
  std::string concatenated;
  for (std::size_t i = 0; i < bytes.size(); i += MiB) {
    auto d = h::sha256(std::string_view(bytes).substr(i, MiB));
    concatenated.append(reinterpret_cast<const char*>(d.data()), d.size());
  }
  return h::sha256_hex(concatenated);
}

// Success gives an empty string, so comparing with an expected message also fails when a source
// that must be refused is accepted.
std::string error_of(const grundlage::Result<VerifiedOriginal>& r) {
  return r ? std::string() : r.error().text;
}

// The stream is a temporary and is closed at the end of the statement, so the bytes are in the
// file before the caller reads it. Opening truncates: a second put on the same path replaces the
// whole content.
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Each test works in a folder of its own, holding the depot folder "Haus.oplan.Daten" that belongs
// to the project path "Haus.oplan".
class Originals : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name goes into the folder name, which tells the folders of different
    // tests apart.
    dir = ortval::test_files::make_temp_folder(
        std::string("ortval-original-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "Haus.oplan.Daten");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Stores the bytes in the depot and gives the capture the project recorded for them.
  Capture store(const std::string& bytes) {
    // The depot file is named after the SHA-256 of the whole content, while the record below keeps
    // the digest over pieces. A depot original therefore has to satisfy two different digests.
    put(dir / "Haus.oplan.Daten" / (h::sha256_hex(bytes) + ".bin"), bytes);
    Capture c;
    c.id = "c1";
    c.name = "Scan 1.PLY";
    c.ext = "ply";
    c.bytes = bytes.size();
    c.checksum = pieces_digest(bytes);
    // Neither the time nor the width can be worked out from these bytes. They mark the record, so
    // a comparison of whole captures shows whether it was handed through or built anew.
    c.captured = 1'700'000'000'000;
    c.width = 4;
    return c;
  }
  // Only the path counts: the fixture creates the depot folder beside it, not a project file.
  std::string project() const { return (dir / "Haus.oplan").string(); }

  fs::path dir;
};

TEST_F(Originals, NewOriginalGetsBothDigestsAndItsCaptureRecord) {
  // Sizes around the piece boundary: a single byte, exactly one piece, one byte into a second
  // piece, and three pieces with a short last one.
  for (std::size_t n : {std::size_t{1}, std::size_t{MiB}, std::size_t{MiB + 1}, std::size_t{3 * MiB - 5}}) {
    SCOPED_TRACE(n);
    const std::string bytes = bytes_of(n);
    // A new flag for each size, because done and total are compared with this size alone.
    auto flag = grundlage::new_cancel_flag();
    auto v = verify_original(original_source_from_bytes("Scan.PLY", bytes), flag, limit);
    ASSERT_TRUE(v) << v.error().text;
    EXPECT_EQ(v->digest, h::sha256_hex(bytes));
    EXPECT_EQ(v->capture.checksum, pieces_digest(bytes));
    // The id depends on the content only: the first 32 hex digits of a hash over a fixed prefix
    // and the content digest. The same bytes under another name get the same id.
    EXPECT_EQ(v->capture.id, h::sha256_hex("aufnahme:" + v->digest).substr(0, 32));
    EXPECT_EQ(v->capture.name, "Scan.PLY");
    EXPECT_EQ(v->capture.ext, "ply");
    EXPECT_EQ(v->capture.bytes, n);
    // Bytes in memory come without a file time, so the test asks only for a time other than zero.
    EXPECT_GT(v->capture.captured, 0u);
    EXPECT_TRUE(v->capture.area.empty() && v->capture.motion.empty() && !v->capture.sharpness);
    EXPECT_EQ(v->capture.width + v->capture.height, 0u);
    EXPECT_EQ(v->capture.source, ortval::aufnahme::CaptureSource::file);
    EXPECT_EQ(v->capture.side, ortval::aufnahme::CaptureSide::unknown);
    EXPECT_EQ(flag->done.load(), n);
    EXPECT_EQ(flag->total.load(), n);
    // Must be an ASSERT: std::get on the next line throws if the source no longer holds its bytes
    // in memory.
    ASSERT_TRUE(std::holds_alternative<MemoryOriginal>(v->source.where));
    EXPECT_EQ(*std::get<MemoryOriginal>(v->source.where).bytes, bytes);
  }
  // One piece: the chunk digest is the SHA-256 of the content's 32-byte digest.
  const std::string one = bytes_of(MiB);
  // A lone piece takes no short cut. Its checksum is a hash of the raw digest and so differs from
  // the content digest.
  auto d = h::sha256(one);
  auto v = verify_original(original_source_from_bytes("a", one), nullptr, limit);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->capture.checksum,
            h::sha256_hex(std::string_view(reinterpret_cast<const char*>(d.data()), 32)));
}

TEST_F(Originals, SizeLimitsAndCancelRefuseBeforeReading) {
  // One message covers both ends of the size range, so the cases below differ in size and limit
  // only.
  const std::string empty_or_large =
      "„Scan.ply“ ist leer oder überschreitet die Dateigröße für diese Prüfung.";
  {
    auto flag = grundlage::new_cancel_flag();
    EXPECT_EQ(error_of(verify_original(original_source_from_bytes("Scan.ply", ""), flag, limit)),
              empty_or_large);
    EXPECT_EQ(flag->done.load(), 0u);
  }
  // The limit is inclusive: 4,000,001 bytes are refused at a limit of 4,000,000, and exactly
  // 4,000,000 pass.
  EXPECT_EQ(error_of(verify_original(
                original_source_from_bytes("Scan.ply", bytes_of(4'000'001)), nullptr, 4'000'000)),
            empty_or_large);
  EXPECT_TRUE(
      verify_original(original_source_from_bytes("Scan.ply", bytes_of(4'000'000)), nullptr, 4'000'000));

  auto flag = grundlage::new_cancel_flag();
  // Cancelled before the call. The total is already set to the full size while done stays 0, so
  // the size is announced first and no piece is counted after a cancel.
  flag->cancel();
  EXPECT_EQ(error_of(verify_original(original_source_from_bytes("Scan.ply", bytes_of(2 * MiB)), flag, limit)),
            "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_EQ(flag->done.load(), 0u);
  EXPECT_EQ(flag->total.load(), 2 * MiB);
}

TEST_F(Originals, DepotOriginalMustBeTheRecordedOne) {
  const std::string bytes = bytes_of(MiB + 17);
  const Capture capture = store(bytes);
  const std::string sha = h::sha256_hex(bytes);

  auto v = verify_original(depot_original_source(capture, project(), sha), nullptr, limit);
  ASSERT_TRUE(v) << v.error().text;
  // Compares the whole record, including the time and width no digest could supply: a depot
  // original keeps its capture instead of getting a new one.
  EXPECT_EQ(v->capture, capture);
  EXPECT_EQ(v->digest, sha);
  // The name comes from the capture, not from the depot file, which is called after its digest.
  EXPECT_EQ(v->source.name, "Scan 1.PLY");

  // Each altered record differs from the valid one in a single field, so the message can be traced
  // to that field.
  Capture other_checksum = capture;
  other_checksum.checksum = h::sha256_hex("x");
  Capture other_size = capture;
  other_size.bytes += 1;
  struct Case {
    const char* what;
    Capture capture;
    std::string sha;
    std::string message;
  };
  // The stored file is intact in all four cases; only the record or the digest passed in is wrong.
  // The third digest still has 64 characters but starts with a capital letter, the fourth has 63.
  const Case cases[] = {
      {"chunk digest", other_checksum, sha, "Der Inhalt stimmt nicht mit dem Projektbeleg überein."},
      {"recorded size", other_size, sha, "Die Beleggröße weicht vom Projekt ab."},
      {"upper-case digest", capture, "A" + sha.substr(1), "Ungültige Kennung im Mediendepot."},
      {"short digest", capture, sha.substr(1), "Ungültige Kennung im Mediendepot."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(verify_original(depot_original_source(c.capture, project(), c.sha), nullptr, limit)),
              c.message);
  }

  // One byte changed in place: same size, other content.
  std::string changed = bytes;
  // Index MiB + 3 lies in the second piece, which is 17 bytes long. The first piece still hashes
  // as recorded, so a check that stopped after it would miss the change.
  changed[MiB + 3] ^= 1;
  put(dir / "Haus.oplan.Daten" / (sha + ".bin"), changed);
  auto flag = grundlage::new_cancel_flag();
  EXPECT_EQ(error_of(verify_original(depot_original_source(capture, project(), sha), flag, limit)),
            "Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  // All bytes are counted although the result is an error: the mismatch is only known once the
  // last piece has been hashed.
  EXPECT_EQ(flag->done.load(), bytes.size());

  // With the file gone, only the start of the message is compared, as the rest depends on the
  // reason given for the failed access.
  fs::remove(dir / "Haus.oplan.Daten" / (sha + ".bin"));
  EXPECT_TRUE(error_of(verify_original(depot_original_source(capture, project(), sha), nullptr, limit))
                  .starts_with("Lokales Mediendepot · "));
}

TEST_F(Originals, LocalFileKeepsItsNameAndWriteTime) {
  const fs::path path = dir / "Aufnahme.E57";
  put(path, bytes_of(300));
  // The first entry is the access time, left alone by UTIME_OMIT; the second is the write time.
  const timespec times[2] = {{0, UTIME_OMIT}, {-86400, 0}};  // a day before 1970
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  auto v = verify_original(file_original_source(path.string()), nullptr, limit);
  ASSERT_TRUE(v) << v.error().text;
  EXPECT_EQ(v->capture.name, "Aufnahme.E57");
  EXPECT_EQ(v->capture.ext, "e57");
  // A time before 1970 would be negative in milliseconds and is raised to 1, the smallest time a
  // record carries.
  EXPECT_EQ(v->capture.captured, 1u);

  const timespec later[2] = {{0, UTIME_OMIT}, {1'700'000'000, 987'654'321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  v = verify_original(file_original_source(path.string()), nullptr, limit);
  ASSERT_TRUE(v);
  // Nanoseconds are cut, not rounded: 987,654,321 ns are 987 ms, where rounding would give 988.
  EXPECT_EQ(v->capture.captured, 1'700'000'000'987u);

  // A folder or a link is no original.
  fs::create_symlink(path, dir / "Verweis.e57");
  // The link points to the very file that has just passed, so its refusal is about being a link
  // and not about the content.
  for (const fs::path& p : {dir, dir / "Verweis.e57"})
    EXPECT_FALSE(verify_original(file_original_source(p.string()), nullptr, limit)) << p;
}

TEST(OriginalSourceNames, ExtensionIsTheLowerCasedTail) {
  // Without a dot the whole name counts as the tail, and a dot at the end leaves an empty one.
  // Only ASCII letters are lowered: in "ÄB" the B changes and the Ä stays.
  const std::pair<const char*, const char*> cases[] = {
      {"Scan.PLY", "ply"}, {"README", "readme"}, {"a.b.XyZ", "xyz"}, {"Ende.", ""}, {"Größe.ÄB", "Äb"}};
  for (const auto& [name, ext] : cases) {
    OriginalSource s = original_source_from_bytes(name, "x");
    EXPECT_EQ(s.name, name);
    EXPECT_EQ(s.ext, ext) << name;
  }
}

TEST(OriginalTime, MillisecondsSince1970NeverZero) {
  struct Case {
    std::int64_t s, ns;
    std::uint64_t ms;
  };
  // Results below 1 become 1: 999,999 ns are 0 ms, and -1 s plus 999 ms is -1 ms. At the upper end
  // INT64_MAX seconds times 1000 does not fit into 64 bits, so the cap has to take effect before
  // the product is formed.
  const Case cases[] = {{0, 0, 1},
                        {0, 999'999, 1},
                        {0, 1'000'000, 1},
                        {1, 500'000'000, 1500},
                        {-1, 999'000'000, 1},
                        {8'640'000'000'000, 1, kLatestOriginalTime},
                        {INT64_MAX, 0, kLatestOriginalTime}};
  for (const Case& c : cases) EXPECT_EQ(original_time_ms(c.s, c.ns), c.ms) << c.s << " " << c.ns;
}

// A reader over bytes whose file changed after it was opened: more bytes, or fewer.
class ChangedReader final : public OriginalReader {
 public:
  explicit ChangedReader(std::string bytes) : bytes_(std::move(bytes)) {}
  // Hands out what is left, up to n bytes, and 0 at the end; a short count is no error here, so
  // digest_original has to judge it. at_ never passes the size, which keeps the unsigned
  // subtraction from wrapping.
  grundlage::Result<std::uint64_t> read(char* out, std::uint64_t n) override {
    const std::uint64_t k = std::min<std::uint64_t>(n, bytes_.size() - at_);
    std::copy_n(bytes_.data() + at_, k, out);
    at_ += k;
    return k;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

TEST(DigestOriginal, GrowingAndShrinkingFilesFail) {
  const std::string bytes = bytes_of(MiB + 1);
  // The first MiB + 1 bytes are as announced; the extra one is found only by trying to read past
  // the expected size.
  ChangedReader grown(bytes + "x");
  auto g = digest_original(grown, bytes.size(), nullptr);
  ASSERT_FALSE(g);
  EXPECT_EQ(g.error().text, "Die Aufnahme änderte sich beim Einlesen.");

  // Leaves exactly MiB bytes: the first piece is complete, and the one-byte second piece gets
  // nothing.
  ChangedReader shrunk(bytes.substr(0, MiB + 1 - 1));
  auto flag = grundlage::new_cancel_flag();
  auto s = digest_original(shrunk, bytes.size(), flag);
  ASSERT_FALSE(s);
  EXPECT_TRUE(s.error().text.starts_with("Lokales Mediendepot · ")) << s.error().text;
  EXPECT_EQ(flag->done.load(), MiB);  // the first piece was counted

  // The unchanged bytes through the same reader show that the two failures come from the length
  // and not from the reader.
  ChangedReader same(bytes);
  auto d = digest_original(same, bytes.size(), nullptr);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->content, h::sha256_hex(bytes));
  EXPECT_EQ(d->pieces, pieces_digest(bytes));
}

}  // namespace

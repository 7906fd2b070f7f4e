// BCF 2.1 review packages, their ZIP layer and the XML reader beneath. The first byte picks the mode:
//   0  a package as it stands: the ZIP entries, then the topics (`read_bcf_zip`)
//   1  the same with every entry's CRC-32 recomputed in the directory and the local header, so the
//      fuzzer reaches the entries behind the check
//   2  entries given as name 0x1F content, separated by 0x1E, stored by the project's ZIP writer
//   3  the same entries deflated by the harness
//   4  one XML document (`read_xml_document`)
// A package read gives topics that write and read again as the same topics.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/text/utf8.hpp"
#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/xml.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"

using fuzzing::require;
namespace r = ortval::referenzen;

namespace {

// A result that holds a value passes untouched. A refusal must carry a message of 1 to 1024 bytes
// in valid UTF-8, otherwise the run stops.
template <class R>
void sound(const R& res) {
  if (!res)
    require(!res.error().text.empty() && res.error().text.size() <= 1024 &&
            grundlage::text::valid_utf8(res.error().text));
}

// Little-endian, with no bounds check: the caller must know that `at + 1` lies inside `s`. The
// cast to `uint8_t` comes first because a signed char 0xFF would otherwise widen to 0xFFFFFFFF and
// swamp the other byte.
std::uint32_t get16(std::string_view s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8;
}
std::uint32_t get32(std::string_view s, std::size_t at) {
  return get16(s, at) | get16(s, at + 2) << 16;
}
void put16(std::string& out, std::uint32_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8 & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Overwrites four bytes in place, so the length and every offset already read stay valid.
void set32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

std::uint32_t crc_of(std::string_view data) {
  return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// Raw Deflate into at most `limit` bytes; whatever came out before an error.
std::string inflated(std::string_view in, std::size_t limit) {
  // Negative window bits mean raw Deflate without a zlib header, the form ZIP entries use.
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return {};
  std::string out(limit, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(limit);
  // Ends when the output is full or on any code but Z_OK: the stream's end, a data error, or
  // Z_BUF_ERROR once the input runs out. Truncated input therefore cannot loop forever.
  while (z.avail_out > 0 && inflate(&z, Z_NO_FLUSH) == Z_OK) {
  }
  out.resize(limit - z.avail_out);
  inflateEnd(&z);
  return out;
}

// Every entry the directory names gets the CRC-32 of its content, in the directory and in its local header.
void reseal(std::string& s) {
  const std::size_t n = s.size();
  // 22 bytes is an end record without a comment. The search starts there and walks back one byte
  // at a time, since a trailing comment pushes the record forward; without a signature the bytes
  // stay as they are.
  if (n < 22) return;
  std::size_t e = n - 22;
  while (get32(s, e) != 0x06054B50) {
    if (e == 0) return;
    --e;
  }
  std::size_t p = get32(s, e + 16);
  for (std::uint32_t k = 0, total = get16(s, e + 10); k < total && k < 600; ++k) {
    if (p + 46 > n || get32(s, p) != 0x02014B50) break;
    std::uint32_t method = get16(s, p + 10), packed = get32(s, p + 20), unpacked = get32(s, p + 24),
                  name = get16(s, p + 28), local = get32(s, p + 42);
    // Widened to 64 bits so that an offset near 0xFFFFFFFF cannot wrap round and pass the check.
    if (std::uint64_t{local} + 30 > n) break;
    // The content's start comes from the name and extra lengths in the local header, which may
    // differ from those in the directory.
    std::uint64_t at = std::uint64_t{local} + 30 + get16(s, local + 26) + get16(s, local + 28);
    if (at + packed > n) break;
    std::string_view raw = std::string_view(s).substr(std::size_t(at), packed);
    // Inflation gets one byte more than the declared size, itself capped at 4 MiB. A declared size
    // of 0 thus still has a one-byte buffer.
    std::uint32_t crc =
        method == 8 ? crc_of(inflated(raw, std::min<std::size_t>(unpacked, 4194304) + 1)) : crc_of(raw);
    set32(s, p + 16, crc);
    set32(s, local + 14, crc);
    // A directory record is 46 fixed bytes, then name, extra field and comment.
    p += 46 + name + get16(s, p + 30) + get16(s, p + 32);
  }
}

// "a", 0x1F, "xy", 0x1E, "b" gives ("a", "xy") and ("b", ""). Only the first 0x1F of an entry
// splits; later ones belong to the content. A closing 0x1E adds no entry. The list stops at 701
// entries.
r::ZipEntries entries_of(std::string_view bytes) {
  r::ZipEntries out;
  while (!bytes.empty() && out.size() <= 700) {
    auto end = bytes.find('\x1e');
    std::string_view one = bytes.substr(0, end);
    auto cut = one.find('\x1f');
    out.emplace_back(std::string(one.substr(0, cut)),
                     cut == std::string_view::npos ? std::string() : std::string(one.substr(cut + 1)));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return out;
}

// A ZIP of deflated entries in the layout of the project's stored writer.
std::string deflated_zip(const r::ZipEntries& entries) {
  std::string archive, directory;
  for (const auto& [name, content] : entries) {
    z_stream z{};
    require(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    // `deflateBound` makes the buffer big enough for the single Z_FINISH call below to reach the
    // end of the stream.
    std::string packed(deflateBound(&z, uLong(content.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    require(deflate(&z, Z_FINISH) == Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);
    const std::size_t offset = archive.size();
    // These 26 bytes are shared by both records: with its signature the local header comes to 30
    // bytes, and the directory record to 4 + 2 + 26 + 10 + 4 = 46, the sizes `reseal` steps by.
    std::string tail;
    put16(tail, 20);
    // Flag bit 11 marks the names as UTF-8.
    put16(tail, 0x0800);
    put16(tail, 8);
    put16(tail, 0);
    // 1 January 1980 in DOS form: year 0, month 1 << 5, day 1.
    put16(tail, 0x0021);
    put32(tail, crc_of(content));
    put32(tail, std::uint32_t(packed.size()));
    put32(tail, std::uint32_t(content.size()));
    put16(tail, std::uint32_t(name.size()));
    put16(tail, 0);
    put32(archive, 0x04034B50);
    archive += tail + name + packed;
    put32(directory, 0x02014B50);
    put16(directory, 20);
    directory += tail;
    // Comment length, disk number and file attributes, all zero.
    directory.append(10, '\0');
    put32(directory, std::uint32_t(offset));
    directory += name;
  }
  const std::size_t at = archive.size();
  archive += directory;
  put32(archive, 0x06054B50);
  put32(archive, 0);
  put16(archive, std::uint32_t(entries.size()));
  put16(archive, std::uint32_t(entries.size()));
  put32(archive, std::uint32_t(directory.size()));
  put32(archive, std::uint32_t(at));
  put16(archive, 0);
  return archive;
}

void check_entries(std::string_view package) {
  auto entries = r::read_zip_entries(package);
  sound(entries);
  if (!entries) return;
  require(entries->size() <= r::max_zip_entries);
  std::size_t total = 0;
  for (const auto& [name, content] : *entries) {
    require(!name.empty() && name.front() != '/' && name.find('\\') == std::string::npos &&
            name.find('\0') == std::string::npos && grundlage::text::valid_utf8(name));
    require(name != ".." && !name.starts_with("../") && name.find("/../") == std::string::npos &&
            !name.ends_with("/.."));
    require(content.size() <= 4194304);
    total += content.size();
  }
  require(total <= r::max_zip_bytes);
}

std::vector<r::Issue> by_id(std::vector<r::Issue> issues) {
  std::sort(issues.begin(), issues.end(), [](const r::Issue& a, const r::Issue& b) { return a.id < b.id; });
  return issues;
}

void check_package(std::string_view package) {
  // A refusal by the ZIP layer does not end the check; the topic reader must cope with the same
  // bytes.
  check_entries(package);
  auto issues = r::read_bcf_zip(package);
  sound(issues);
  if (!issues) return;
  require(!issues->empty() && r::validate_issues(*issues).has_value());
  // What was read writes as a package and reads back the same; a topic without viewpoint gets a new view id.
  auto again = r::write_bcf_zip(*issues);
  require(again.has_value());
  auto back = r::read_bcf_zip(*again);
  require(back.has_value() && back->size() == issues->size());
  // Sorted by id, so the order of topics in the package does not count.
  auto want = by_id(*issues), got = by_id(*back);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (!want[i].camera) got[i].view = want[i].view;
    require(got[i] == want[i]);
  }
}

void check_element(const r::XmlElement& e, std::size_t depth, std::size_t& count) {
  // The root has depth 1. `count` is shared by the whole recursion and so bounds the document, not
  // one branch.
  require(depth <= 49 && ++count <= 30000);
  require(!e.name.empty() && e.name.size() <= 512 && e.attributes.size() <= 80);
  require(grundlage::text::valid_utf8(e.text));
  for (const auto& [k, v] : e.attributes)
    require(k.size() <= 512 && v.size() <= 8192 && grundlage::text::valid_utf8(v));
  const std::string trimmed = r::trim_unicode_space(e.text);
  // Trimming may only cut at the ends, so the result must still occur in the text as one piece.
  require(trimmed.size() <= e.text.size() && e.text.find(trimmed) != std::string::npos);
  for (const auto& c : e.children) check_element(c, depth + 1, count);
  if (!e.children.empty()) {
    auto first = r::xml_child(e, e.children.front().name);
    // Compared by address: among children with the same name, the lookup must return the first
    // itself.
    require(first.has_value() && *first == &e.children.front());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (4u << 20)) return 0;
  const std::string_view bytes = fuzzing::text_of(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      check_package(bytes);
      break;
    case 1: {
      // `reseal` writes in place, and the fuzzer's input must not change.
      std::string copy(bytes);
      reseal(copy);
      check_package(copy);
      break;
    }
    case 2: {
      auto zip = r::write_zip_stored(entries_of(bytes));
      sound(zip);
      if (zip) check_package(*zip);
      break;
    }
    case 3: {
      auto entries = entries_of(bytes);
      // 701 entries mean the list was cut off, so the input is skipped.
      if (entries.size() <= 700) check_package(deflated_zip(entries));
      break;
    }
    default: {
      auto doc = r::read_xml_document(bytes);
      sound(doc);
      std::size_t count = 0;
      if (doc) check_element(*doc, 1, count);
    }
  }
  return 0;
}

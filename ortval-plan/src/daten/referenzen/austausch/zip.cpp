/*
 * Packs named byte strings into a ZIP archive and unpacks an archive again, both wholly in memory.
 * The writer lays down header, name and content per entry while it builds the central directory
 * alongside, then appends that directory and the end record. The reader goes the other way: it
 * finds the end record from the back, walks the directory, and checks an entry's local header,
 * bounds, size and CRC-32 before keeping the content. A failed check ends the call with an error,
 * not a partial result.
 */
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "Grundlage/text/utf8.hpp"

namespace ortval::referenzen {
namespace {

using grundlage::fail;

constexpr std::uint32_t local_signature = 0x04034B50, central_signature = 0x02014B50,
                        end_signature = 0x06054B50;
constexpr std::size_t max_name = 512;
constexpr std::size_t max_entry_unpacked = 4194304;

// Low byte first, as ZIP demands. Higher bits are dropped, so callers keep v below 65536.
void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Does no bounds check: at + 1 must lie inside s. The casts to unsigned char keep bytes from 0x80
// up from being sign-extended.
std::uint32_t get16(std::string_view s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8);
}
std::uint32_t get32(std::string_view s, std::size_t at) {
  return get16(s, at) | (get16(s, at + 2) << 16);
}

std::uint32_t crc_of(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t done = 0;
  while (done < data.size()) {
    // zlib takes the length as uInt, which may be narrower than size_t, hence pieces of at most 1
    // GiB.
    auto chunk = static_cast<uInt>(std::min<std::size_t>(data.size() - done, 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + done), chunk);
    done += chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

bool safe_name(std::string_view n) {
  if (n.empty() || n.size() > max_name || n.front() == '/') return false;
  if (n.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
  std::size_t start = 0;
  // Only a whole part equal to ".." is refused: "a/../b" fails, "a..b" passes.
  while (start <= n.size()) {
    auto slash = n.find('/', start);
    std::string_view part =
        n.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Raw Deflate into at most `limit` bytes; an overlong stream stops at limit so that the size check refuses
// it.
grundlage::Result<std::string> inflate_raw(std::string_view in, std::size_t limit) {
  z_stream z{};
  // Negative window bits select raw Deflate without zlib header or checksum, the form ZIP entries
  // use.
  if (inflateInit2(&z, -15) != Z_OK) return fail("Deflate-Fehler.");
  std::string out(limit, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(limit);
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) {
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  std::size_t produced = limit - z.avail_out;
  inflateEnd(&z);
  if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR)) return fail("Deflate-Fehler.");
  // The input ran out before the end of the stream while there was still room for output, so the
  // data is truncated.
  if (rc == Z_BUF_ERROR && z.avail_in == 0 && produced < limit) return fail("Deflate-Fehler.");
  out.resize(produced);
  return out;
}

}  // namespace

grundlage::Result<std::string> write_zip_stored(const ZipEntries& entries) {
  if (entries.size() > max_zip_entries) return fail("Zu viele BCF-Einträge.");
  // Sized once: the pictures make a package of megabytes, which appending would copy over and over.
  std::size_t local_bytes = 0, directory_bytes = 0;
  for (const auto& [name, content] : entries) {
    // The fixed parts are 30 bytes for a local header, 46 for a directory header and 22 for the
    // end record.
    local_bytes += 30 + name.size() + content.size();
    directory_bytes += 46 + name.size();
  }
  std::string archive, directory;
  archive.reserve(std::min(local_bytes + directory_bytes + 22, max_zip_bytes + 1));
  directory.reserve(std::min(directory_bytes, max_zip_bytes + 1));
  for (const auto& [name, content] : entries) {
    std::size_t offset = archive.size();
    // Tested before appending, so the offset and sizes written below fit in 32 bits. The directory
    // is left to the check at the end.
    if (offset + content.size() > max_zip_bytes || name.size() > max_name) return fail("BCF-Paket zu groß.");
    // These 26 bytes are the same in both headers. With the 4-byte signature they make the local
    // header of 30; the directory header adds a version before them, then 10 zero bytes and the
    // offset, 46 in all.
    std::string tail;
    put16(tail, 20);
    put16(tail, 0x0800);
    put16(tail, 0);
    put16(tail, 0);
    // The DOS date for 1 January 1980, beside a zero time, so equal entries give equal archive
    // bytes.
    put16(tail, 0x0021);
    put32(tail, crc_of(content));
    put32(tail, static_cast<std::uint32_t>(content.size()));
    put32(tail, static_cast<std::uint32_t>(content.size()));
    put16(tail, static_cast<std::uint32_t>(name.size()));
    put16(tail, 0);
    put32(archive, local_signature);
    archive += tail;
    archive += name;
    archive += content;
    put32(directory, central_signature);
    put16(directory, 20);
    directory += tail;
    directory.append(10, '\0');
    put32(directory, static_cast<std::uint32_t>(offset));
    directory += name;
  }
  std::size_t directory_offset = archive.size();
  archive += directory;
  put32(archive, end_signature);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, static_cast<std::uint32_t>(directory_offset));
  put16(archive, 0);
  if (archive.size() > max_zip_bytes) return fail("BCF-Paket größer als 32 MiB.");
  return archive;
}

grundlage::Result<std::map<std::string, std::string>> read_zip_entries(std::string_view s) {
  const std::size_t n = s.size();
  if (n < 22 || n > max_zip_bytes) return fail(std::string(zip_size_refusal));
  // The end record has 22 bytes and a comment of at most 65535, so it starts no earlier than 65557
  // bytes before the end.
  std::size_t lowest = n > 65557 ? n - 65557 : 0;
  std::size_t e = std::string_view::npos;
  for (std::size_t at = n - 22 + 1; at-- > lowest;) {
    if (get32(s, at) == end_signature) {
      e = at;
      break;
    }
  }
  if (e == std::string_view::npos) return fail("ZIP-Verzeichnis fehlt.");
  if (e + 22 > n) return fail("Unvollständiges ZIP-Paket.");
  std::uint32_t disks = get32(s, e + 4), on_disk = get16(s, e + 8), total = get16(s, e + 10);
  std::uint32_t dir_size = get32(s, e + 12), dir_offset = get32(s, e + 16), comment = get16(s, e + 20);
  // The directory must end where the end record starts, and the comment must reach the last byte.
  // disks spans two 16-bit disk numbers, so both must be zero. The sum is taken in 64 bits so that
  // it cannot wrap.
  if (total > max_zip_entries || disks != 0 || on_disk != total || e + 22 + comment != n ||
      std::uint64_t{dir_offset} + dir_size != e)
    return fail("Mehrteiliges oder ungültiges BCF-Paket.");

  std::map<std::string, std::string> out;
  std::size_t p = dir_offset;
  std::uint64_t declared_total = 0;
  for (std::uint32_t k = 0; k < total; ++k) {
    if (p + 46 > n) return fail("Unvollständiges ZIP-Paket.");
    if (get32(s, p) != central_signature || (get16(s, p + 8) & 1))
      return fail("Verschlüsseltes oder ungültiges ZIP-Paket.");
    std::uint32_t method = get16(s, p + 10), crc = get32(s, p + 16), packed = get32(s, p + 20),
                  unpacked = get32(s, p + 24), name_len = get16(s, p + 28), extra_len = get16(s, p + 30),
                  comment_len = get16(s, p + 32), local = get32(s, p + 42);
    if (p + 46 + name_len > n) return fail("Unvollständiges ZIP-Paket.");
    std::string_view name = s.substr(p + 46, name_len);
    if (!grundlage::text::valid_utf8(name)) return fail("Dateiname nicht lesbar.");
    if (!safe_name(name)) return fail("Ungültiger lokaler ZIP-Eintrag.");
    if (std::uint64_t{local} + 30 > n) return fail("Unvollständiges ZIP-Paket.");
    // The local header must repeat the directory's method and name. Its own sizes and CRC-32 are
    // not read; the directory's values count.
    if (get32(s, local) != local_signature || get16(s, local + 8) != method ||
        get16(s, local + 26) != name_len)
      return fail("Ungültiger lokaler ZIP-Eintrag.");
    if (std::uint64_t{local} + 30 + name_len > n) return fail("Unvollständiges ZIP-Paket.");
    if (s.substr(local + 30, name_len) != name) return fail("Ungültiger lokaler ZIP-Eintrag.");
    // Bounded before this entry is unpacked, so the inflate buffer never exceeds 4 MiB plus one
    // byte.
    declared_total += unpacked;
    if (unpacked > max_entry_unpacked || declared_total > max_zip_bytes)
      return fail("Entpackter BCF-Inhalt zu groß.");
    // The local extra field may differ in length from the directory's, so its length comes from
    // the local header.
    std::uint64_t data = std::uint64_t{local} + 30 + name_len + get16(s, local + 28);
    // p is the current directory header, and the data must end before it. This also keeps the
    // substr below in range.
    if (data + packed > p) return fail("Überlappende ZIP-Daten.");
    std::string content;
    std::string_view raw = s.substr(static_cast<std::size_t>(data), packed);
    if (method == 0) {
      if (packed != unpacked) return fail("Nur ZIP Store und Deflate werden unterstützt.");
      content = std::string(raw);
    } else if (method == 8) {
      // One byte more than declared: if 100 bytes are declared and the stream holds more, 101 come
      // back and the size check below refuses them.
      auto inflated = inflate_raw(raw, std::size_t{unpacked} + 1);
      if (!inflated) return std::unexpected(inflated.error());
      content = std::move(*inflated);
    } else {
      return fail("Nur ZIP Store und Deflate werden unterstützt.");
    }
    if (content.size() != unpacked || crc_of(content) != crc)
      return fail("BCF-Prüfsumme oder Dateiliste stimmt nicht.");
    if (!out.emplace(std::string(name), std::move(content)).second)
      return fail("BCF-Prüfsumme oder Dateiliste stimmt nicht.");
    p += 46 + name_len + extra_len + comment_len;
  }
  if (p != e) return fail("ZIP-Verzeichnis unvollständig.");
  return out;
}

}  // namespace ortval::referenzen

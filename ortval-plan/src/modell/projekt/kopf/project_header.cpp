/*
 * Builds the header data of a project made by this program. One HeaderClock supplies both the
 * identity and the date, so read_clock runs first and its result is passed through
 * new_project_meta into the default book. The last nanosecond value handed out is the only state
 * kept between calls, held in an atomic so that several threads can ask at once.
 */
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::messung {
namespace {

constexpr std::size_t title_limit = 54;

std::string hex(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string out;
  while (v != 0) {
    out.insert(out.begin(), "0123456789abcdef"[unsigned(v & 0xF)]);
    v >>= 4;
  }
  return out;
}

// The limit counts kept code points, not bytes, and dropped control characters do not use it up:
// "A\nB" becomes "AB" with two taken.
std::string clean_title(std::string_view title) {
  std::string out;
  std::size_t taken = 0;
  for (std::size_t pos = 0; pos < title.size() && taken < title_limit;) {
    char32_t cp;
    std::size_t n = grundlage::text::decode_utf8(title, pos, cp);
    if (n == 0) {  // a malformed byte stands for U+FFFD, as everywhere else in the program
      cp = U'\uFFFD';
      n = 1;
    }
    pos += n;
    if (grundlage::text::is_control_character(cp)) continue;
    grundlage::text::append_utf8(out, cp);
    ++taken;
  }
  return out;
}

HeaderClock read_clock() {
  HeaderClock c;
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  // Two projects made within one clock tick of this process still get identities of their own.
  static std::atomic<std::int64_t> last{0};
  std::int64_t seen = last.load();
  // A failed exchange reloads seen, so the next try starts from the value another thread stored.
  // With last at 1000, a clock of 1000 or 990 both store 1001.
  while (ns > 0 && !last.compare_exchange_weak(seen, std::max(ns, seen + 1))) {
  }
  // Success leaves seen at the value before the exchange, so this repeats the stored result
  // exactly.
  if (ns > 0) ns = std::max(ns, seen + 1);
  c.nanoseconds = ns > 0 ? static_cast<unsigned __int128>(ns) : 0;
  c.process = static_cast<std::uint32_t>(::getpid());
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  c.year = local.tm_year + 1900;
  c.month = local.tm_mon + 1;
  c.day = local.tm_mday;
  return c;
}

std::string project_identity(const HeaderClock& clock) {
  return "O-" + hex(clock.nanoseconds) + "-" + hex(clock.process);
}

}  // namespace

std::string new_project_identity() {
  return project_identity(read_clock());
}

ausgabe::Meta new_project_meta(std::string_view title, const HeaderClock& clock) {
  // Fields not set below keep the values of the sample header.
  ausgabe::Meta m = ausgabe::sample_project_header();
  m.project = clean_title(title);
  m.author = "\u2013";
  m.uid = project_identity(clock);
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", clock.year, clock.month, clock.day);
  m.date = date;
  m.door_mm = 0;
  m.sill_mm = 0;
  return m;
}

ausgabe::Meta new_project_meta(std::string_view title) {
  return new_project_meta(title, read_clock());
}

projekt::Book default_project_settings() {
  projekt::Book book = projekt::default_book();
  book.meta = new_project_meta("Unbenannt");
  return book;
}

}  // namespace ortval::messung

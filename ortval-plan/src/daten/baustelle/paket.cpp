/*
 * Checks site handover indexes and the replies to them, and adds both to the register held in a
 * Field. A reply finds its delivery by manifest and is then compared with that index and its
 * package fingerprint; the check of a single reply and the check of the whole register share these
 * rules. Each check stops at the first broken rule and returns its message. The two functions that
 * add entries change the Field only after their checks have passed. Reading a reply file tests
 * size and form, so its values still have to go through the reply checks.
 */
#include "ortval-plan/src/daten/baustelle/paket.hpp"

#include <algorithm>
#include <set>

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "ortval-plan/src/daten/grund/names.hpp"

namespace ortval::baustelle {
namespace {
namespace text = grundlage::text;
using grundlage::fail;

bool is_date(std::string_view s) {
  return grundlage::dates::is_iso_date(s);
}

// 64 hexadecimal digits of either case.
bool is_fingerprint(std::string_view s) {
  // Either case passes here, but fingerprints are later compared as plain text, so the same digest
  // in another case does not match.
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

bool is_reply_id(std::string_view s) {
  return s.size() >= 12 && s.size() <= 100 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
         });
}

bool index_head_valid(const Index& x) {
  // At least one page is required, while the list of points may be empty. A missing bcf passes;
  // one that is present must have the form of a fingerprint.
  return x.schema == 1 && is_single_line_text(x.project, 140) && is_single_line_text(x.label, 128) &&
         is_single_line_text(x.code, 80) && x.number >= 1 && x.number <= 256 && is_date(x.date) &&
         is_fingerprint(x.manifest) && is_fingerprint(x.model) && is_fingerprint(x.pdf) &&
         (!x.bcf || is_fingerprint(*x.bcf)) && !x.pages.empty() && x.pages.size() <= 48 &&
         x.points.size() <= 4096;
}

bool pages_valid(const std::vector<Page>& pages) {
  // Holds views into the pages' own strings, which stay unchanged while the set lives; insert
  // reports false for a repeated nr.
  std::set<std::string_view> seen;
  for (const Page& p : pages)
    if (!is_single_line_text(p.nr, 16) || !is_single_line_text(p.name, 64) ||
        !is_single_line_text(p.index, 12) || !seen.insert(p.nr).second)
      return false;
  return true;
}

bool points_valid(const Index& x) {
  std::set<std::string_view> seen;
  for (const Point& p : x.points) {
    if (!is_single_line_text(p.key, 180) || !seen.insert(p.key).second ||
        !is_single_line_text(p.title, 1024) || !is_multi_line_text(p.note, 32768) || p.objects.size() > 256)
      return false;
    for (const std::string& o : p.objects)
      if (!is_single_line_text(o, 160)) return false;
    // A point without a page passes; a named page must exist in this same index.
    if (p.page &&
        std::none_of(x.pages.begin(), x.pages.end(), [&](const Page& g) { return g.nr == *p.page; }))
      return false;
  }
  return true;
}

bool reply_fields_valid(const Reply& r) {
  // Dates of the form YYYY-MM-DD sort correctly as text, so due >= date needs no conversion:
  // "2026-12-12" comes after "2026-12-02". A deadline on the day of the entry itself is accepted.
  return is_reply_id(r.id) && is_date(r.date) && (r.due.empty() || (is_date(r.due) && r.due >= r.date)) &&
         is_single_line_text(r.author, 100) && is_single_line_text(r.place, 160) &&
         is_single_line_text(r.title, 160) && is_multi_line_text(r.text, 4000) && !text::is_blank(r.text) &&
         (r.owner.empty() || is_single_line_text(r.owner, 100));
}

}  // namespace

// The hash covers the written form of the whole index, so a change to as little as one point's
// title gives another fingerprint, and replies quoting the old one no longer fit. A failure to
// write is passed on as an error.
grundlage::Result<std::string> package_fingerprint(const Index& index) {
  auto compact = grundlage::json::write(index);
  if (!compact) return std::unexpected(compact.error());
  return grundlage::hashing::sha256_hex(*compact);
}

grundlage::Result<void> check_index(const Index& index) {
  if (!index_head_valid(index)) return fail("Übergabe unvollständig. Projekt und Ausgabe prüfen.");
  if (!pages_valid(index.pages)) return fail("Blatt ohne eindeutige Nummer, Name oder Index.");
  if (!points_valid(index)) return fail("Prüfpunkt oder Blattzuordnung ist ungültig.");
  return {};
}

namespace {

// The reply rules with the delivery's package fingerprint already made.
grundlage::Result<void> check_reply_against(const Reply& r, const Index& d,
                                            const grundlage::Result<std::string>& package) {
  // !package has to stand before *package, as there is no value to compare when the fingerprint
  // could not be made; such a reply is refused like one that does not match.
  if (r.schema != 1 || r.project != d.project || r.number != d.number || r.manifest != d.manifest ||
      r.pdf != d.pdf || !package || r.package != *package)
    return fail("Rückmeldung gehört nicht zu dieser Projektfassung.");
  // Number and index must match on one and the same page: a reply to sheet "A-101" with index "A"
  // is refused when the delivery holds that sheet with index "B".
  if (std::none_of(d.pages.begin(), d.pages.end(), [&](const Page& p) {
        return p.nr == r.page && p.index == r.index;
      }))
    return fail("Blattnummer oder Index stimmt nicht mit der Ausgabe überein.");
  if (r.point) {
    auto point =
        std::find_if(d.points.begin(), d.points.end(), [&](const Point& p) { return p.key == *r.point; });
    if (point == d.points.end()) return fail("Unbekannter Prüfpunkt.");
    // A point without a page fits whichever sheet the reply names. If the point lists objects, the
    // reply must name one of them; if it lists none, the reply must not name one. With objects
    // "T1" and "T2", a reply without an object is refused.
    bool fits =
        (!point->page || *point->page == r.page) &&
        (r.object ? std::find(point->objects.begin(), point->objects.end(), *r.object) != point->objects.end()
                  : point->objects.empty());
    if (!fits) return fail("Prüfpunkt, Bauteil und Blatt passen nicht zusammen.");
  } else if (r.object) {
    return fail("Bauteil ohne zugehörigen Prüfpunkt.");
  }
  if (!reply_fields_valid(r)) return fail("Kennung, Datum, Ort und Pflichtfelder der Rückmeldung prüfen.");
  return {};
}

// The delivery of the register whose manifest the reply names.
grundlage::Result<const Index*> find_reply_delivery(const std::vector<Index>& deliveries,
                                                    const Reply& reply) {
  const auto d = std::find_if(
      deliveries.begin(), deliveries.end(), [&](const Index& x) { return x.manifest == reply.manifest; });
  if (d == deliveries.end())
    return fail("Die zugehörige Übergabe fehlt im Projekt. Gesichertes Projekt mit Ausgaberegister öffnen.");
  // Points into the caller's vector, so it holds only until that vector is changed or destroyed.
  return &*d;
}

}  // namespace

grundlage::Result<void> check_site_feedback(const Index& d, const Reply& r) {
  return check_reply_against(r, d, package_fingerprint(d));
}

grundlage::Result<void> check_register(const Field& field) {
  if (field.deliveries.size() > 256 || field.replies.size() > 4096)
    return fail("Zu viele Übergaben oder Rückmeldungen.");
  std::set<std::string_view> manifests;
  for (const Index& d : field.deliveries) {
    if (auto ok = check_index(d); !ok) return ok;
    if (!manifests.insert(d.manifest).second) return fail("Doppelte Übergabe.");
  }
  // One fingerprint per delivery, not one per reply.
  std::vector<grundlage::Result<std::string>> packages;
  // Filled in the order of the deliveries, so packages[k] belongs to deliveries[k]; the reply loop
  // below relies on this.
  packages.reserve(field.deliveries.size());
  for (const Index& d : field.deliveries) packages.push_back(package_fingerprint(d));
  std::set<std::string_view> ids;
  for (const Reply& r : field.replies) {
    auto d = find_reply_delivery(field.deliveries, r);
    if (!d) return std::unexpected(d.error());
    // The pointer's distance from the start of the vector is the delivery's position: a reply to
    // the third delivery uses packages[2].
    if (auto ok = check_reply_against(r, **d, packages[*d - field.deliveries.data()]); !ok) return ok;
    // Reply ids are unique across the whole register, not just within one delivery.
    if (!ids.insert(r.id).second) return fail("Doppelte Rückmeldungskennung.");
  }
  return {};
}

grundlage::Result<void> register_site_handover(Field& field, const Index& index) {
  // Comes before the validity and size checks, so handing over an identical index again succeeds
  // even when the register is full.
  for (const Index& d : field.deliveries)
    if (d.manifest == index.manifest) {
      if (d == index) return {};
      return fail("Eine andere Fassung dieser Ausgabe wurde bereits übergeben.");
    }
  if (auto ok = check_index(index); !ok) return ok;
  // With 255 deliveries held one more fits; with 256 the next is refused.
  if (field.deliveries.size() >= 256) return fail("Übergaberegister voll.");
  field.deliveries.push_back(index);
  return {};
}

grundlage::Result<const Index*> check_site_reply(const Field& field, const Reply& reply,
                                                 std::string_view project_uid) {
  if (reply.project != project_uid) return fail("Die Rückmeldung gehört zu einem anderen Projekt.");
  auto d = find_reply_delivery(field.deliveries, reply);
  if (!d) return d;
  if (auto ok = check_site_feedback(**d, reply); !ok) return std::unexpected(ok.error());
  // Both cases are refused and differ only in the message. This runs last, so a reply that breaks
  // a delivery rule gets that rule's message even if its id is already known.
  for (const Reply& r : field.replies)
    if (r.id == reply.id)
      return fail(r == reply ? "Diese Rückmeldung ist bereits erfasst."
                             : "Kennung bereits mit anderem Inhalt erfasst. Kein Eintrag überschrieben.");
  return d;
}

grundlage::Result<void> record_reply(Field& field, const Reply& reply, std::string_view project_uid,
                                     bool planning_changed, bool confirmed) {
  // Runs the full reply check itself, so a caller need not have done so beforehand.
  if (auto ok = check_site_reply(field, reply, project_uid); !ok) return std::unexpected(ok.error());
  // confirmed matters only when the planning has changed; otherwise it is ignored.
  if (planning_changed && !confirmed)
    return fail("Zeichnung veraltet. Historische Zuordnung ausdrücklich bestätigen.");
  // The reply goes into a copy, and the register as a whole is checked before the copy replaces
  // it. A failure, such as a 4097th reply, thus leaves field untouched.
  Field next = field;
  next.replies.push_back(reply);
  if (auto ok = check_register(next); !ok) return ok;
  field = std::move(next);
  return {};
}

grundlage::Result<Reply> read_reply_file(std::string_view bytes) {
  // Tested before parsing, so oversized input is never parsed; exactly 65536 bytes still pass.
  if (bytes.size() > 65536) return fail("Rückmeldung größer als 64 KiB.");
  auto reply = grundlage::json::read<Reply>(bytes);
  if (!reply) return fail("Keine gültige Rückmeldung. " + reply.error().text);
  // Done before the reply is handed out, so later checks and comparisons with recorded replies see
  // the texts as this call leaves them.
  grund::drop_bidi_controls(*reply);
  return reply;
}

}  // namespace ortval::baustelle

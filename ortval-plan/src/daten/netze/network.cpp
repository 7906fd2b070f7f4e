/*
 * Decides whether a services network is consistent enough to be accepted, without changing it.
 * Opening inquiries and overall sizes come first, then every point, then every link, because a
 * link is judged against its two end points. The first failure ends the check, and for a point or
 * link the message names its number.
 */
#include "ortval-plan/src/daten/netze/network.hpp"

#include <algorithm>
#include <set>
#include <string_view>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/typed_name.hpp"

namespace ortval::netze {
namespace {
using grundlage::fail;

// False for NaN.
bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}
bool small(double v, double limit) {
  return within(v, -limit, limit);
}
// Counts bytes, not characters: in UTF-8 an umlaut takes two.
bool bytes_within(std::string_view s, std::size_t lo, std::size_t hi) {
  return s.size() >= lo && s.size() <= hi;
}

// All bounds are inclusive. Both sides of the size must be at least 1, whereas depth, tray_mm and
// part_mm may be 0.
bool inquiry_valid(const Inquiry& q) {
  return q.link != 0 && bytes_within(q.object, 1, 256) && bytes_within(q.label, 1, 256) &&
         small(q.p.x, 200000) && small(q.p.y, 200000) && small(q.z, 200000) && within(q.size[0], 1, 20000) &&
         within(q.size[1], 1, 20000) && within(q.depth, 0, 1000) && within(q.tray_mm, 0, 2000) &&
         within(q.part_mm, 0, 2000);
}

// A point may stay unnamed; a name it has is one line of at most 64 characters.
bool name_sound(std::string_view name) {
  return grundlage::text::is_blank(name) || grundlage::text::is_plain_text(name, 64);
}

grundlage::Result<void> check_opening_inquiries(const std::vector<Inquiry>& inquiries) {
  if (inquiries.size() > 5000) return fail("Zu viele Durchbruchsanfragen.");
  for (const Inquiry& q : inquiries)
    if (!inquiry_valid(q)) return fail("Fehlerhafte Durchbruchsanfrage.");
  return {};
}

}  // namespace

// The first five roles fit every medium, the others only their own: a tap is allowed on drain but
// not on heat.
bool role_allowed(Medium m, PointRole r) {
  switch (r) {
    case PointRole::source:
    case PointRole::junction:
    case PointRole::elbow:
    case PointRole::riser:
    case PointRole::open:
      return true;
    case PointRole::light:
    case PointRole::socket:
    case PointRole::switch_:
    case PointRole::load:
      return m == Medium::power;
    case PointRole::terminal:
      return m == Medium::supply || m == Medium::extract || m == Medium::transfer;
    case PointRole::end:
      return m == Medium::heat || m == Medium::return_ || m == Medium::cold || m == Medium::cooling_return;
    case PointRole::tap:
      return m == Medium::water || m == Medium::drain;
  }
  return false;
}

grundlage::Result<void> check_network_integrity(const Network& n) {
  if (auto ok = check_opening_inquiries(n.inquiries); !ok) return ok;
  if (n.points.size() > 50000 || n.links.size() > 100000 || n.counter > 1000000000)
    return fail("Netz zu groß.");
  // The views point into the anchors' strings inside `n`, which stays unchanged while the set
  // lives.
  std::set<std::string_view> tokens;
  for (const auto& [k, p] : n.points) {
    // The map key and the stored id must agree, and no id may exceed the counter: with a counter
    // of 12, point 13 is refused.
    bool ok = k != 0 && p.id == k && k <= n.counter && p.ix <= 511 && p.group >= 1 && p.group <= 999 &&
              name_sound(p.name) && bytes_within(p.level, 1, 128) && role_allowed(p.s, p.role) &&
              small(p.p.x, 100000) && small(p.p.y, 100000) && small(p.z, 100000) && within(p.factor, 0, 1) &&
              (!p.load || within(*p.load, 0, 1e9)) && (!p.target || within(*p.target, 0, 1e9));
    // The insertion fails when an earlier point already uses the same token, so each token anchors
    // one point at most.
    if (ok && p.anchor)
      ok = p.anchor->first != 0 && bytes_within(p.anchor->second, 1, 128) &&
           tokens.insert(p.anchor->second).second;
    if (!ok) return fail("Anschluss " + std::to_string(k) + " prüfen.");
  }
  std::set<std::pair<std::uint32_t, std::uint32_t>> joined;
  for (const auto& [k, l] : n.links) {
    // Both ends must be found before the next check reads their medium and group through the
    // iterators.
    auto a = n.points.find(l.a);
    auto b = n.points.find(l.b);
    if (a == n.points.end() || b == n.points.end())
      return fail("Anschluss für Strecke " + std::to_string(k) + " fehlt.");
    // Points and links share one range of numbers: where point 7 exists, a link 7 is refused. A
    // link also cannot join a point to itself or cross between media or groups.
    if (k == 0 || l.id != k || k > n.counter || n.points.contains(k) || l.a == l.b ||
        a->second.s != b->second.s || a->second.group != b->second.group || !within(l.size[0], 1, 10000) ||
        !within(l.size[1], 1, 10000))
      return fail("Strecke " + std::to_string(k) + " prüfen.");
    // The smaller number goes first, so links 3 to 8 and 8 to 3 both become (3, 8) and the second
    // is a duplicate.
    if (!joined.insert(std::minmax(l.a, l.b)).second)
      return fail("Doppelte Verbindung " + std::to_string(l.a) + " und " + std::to_string(l.b) + ".");
  }
  return {};
}

}  // namespace ortval::netze

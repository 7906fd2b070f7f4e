/*
 * Keeps the area tree and its object assignments consistent while areas are added, removed and
 * assigned to. An addition is tried on the live structure, checked as a whole and taken back if a
 * rule fails; removal and assignment test their own conditions before they change anything. Kinds
 * are compared as numbers, so one level down is the parent's kind plus one. Labels are built by
 * walking from an area up through its parents, and the sorted listing rests on them.
 */
#include "ortval-plan/src/daten/gliederung/rules.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::gliederung {
namespace {

bool valid_id(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// The limit counts bytes, and one of the four prefixes must match exactly, including case. Umlauts
// fail because their UTF-8 bytes lie outside the accepted ASCII ranges.
bool valid_reference(std::string_view ref) {
  if (ref.size() > 32768) return false;
  bool prefix = false;
  for (std::string_view p : {"level/", "element/", "body/", "room/"}) prefix = prefix || ref.starts_with(p);
  return prefix && std::all_of(ref.begin(), ref.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '/' || c == '_' || c == '~';
         });
}

// Puts each lower digit in place first and the higher ones before it: 47 gives "f", then "2f".
// Zero needs its own answer, since the loop would leave the text empty.
std::string hex(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string out;
  for (; v; v >>= 4) out.insert(out.begin(), "0123456789abcdef"[static_cast<unsigned>(v & 15)]);
  return out;
}

}  // namespace

std::string_view node_kind_name(NodeKind kind) {
  switch (kind) {
    case NodeKind::parcel:
      return "Grundstück";
    case NodeKind::building:
      return "Gebäude";
    case NodeKind::wing:
      return "Gebäudeteil";
    case NodeKind::zone:
      return "Zone";
  }
  return "Zone";
}

grundlage::Result<void> validate_project_structure(const Structure& s) {
  if (s.nodes.size() > max_areas || s.assignments.size() > max_assignments)
    return grundlage::fail("Die Gliederung überschreitet die Projektgröße.");
  // Keyed by parent and folded title, so a title may recur under another parent. Parcels have no
  // parent and thus all count as siblings of each other.
  std::set<std::pair<std::optional<std::string>, std::string>> siblings;
  for (const auto& [id, node] : s.nodes) {
    if (!valid_id(id) || !grundlage::text::is_typed_name(node.title, 48))
      return grundlage::fail("Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich.");
    if (!siblings.emplace(node.parent, grundlage::text::trimmed_lower(node.title)).second)
      return grundlage::fail("„" + node.title + "“ gibt es in diesem Bereich bereits.");
    bool parent_ok;
    if (node.parent) {
      auto p = s.nodes.find(*node.parent);
      // A zone (3) fits under a wing (2) but not under a building (1). As each step up must lower
      // the kind by one, a tree that passes cannot contain a cycle.
      parent_ok = p != s.nodes.end() && node.kind != NodeKind::parcel &&
                  static_cast<int>(p->second.kind) + 1 == static_cast<int>(node.kind);
    } else {
      parent_ok = node.kind == NodeKind::parcel;
    }
    if (!parent_ok) return grundlage::fail("Übergeordneten Bereich für „" + node.title + "“ prüfen.");
  }
  for (const auto& [ref, id] : s.assignments) {
    auto n = s.nodes.find(id);
    if (n == s.nodes.end() || n->second.kind == NodeKind::parcel || !valid_reference(ref))
      return grundlage::fail("Ungültige Zuordnung in der Projektstruktur.");
  }
  return {};
}

grundlage::Result<std::string> add_structure_node(Structure& s, const std::optional<std::string>& parent,
                                                  std::string_view title) {
  NodeKind kind = NodeKind::parcel;
  if (parent) {
    auto p = s.nodes.find(*parent);
    if (p == s.nodes.end() || p->second.kind == NodeKind::zone)
      return grundlage::fail("Hier kann kein Unterbereich ergänzt werden.");
    // The cast stays within the enumeration because a zone, the last kind, was refused above.
    kind = static_cast<NodeKind>(static_cast<int>(p->second.kind) + 1);
  }
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  std::string id = "K-" + hex(ns > 0 ? static_cast<unsigned __int128>(ns) : 0) + "-" +
                   hex(static_cast<unsigned __int128>(::getpid()));
  while (s.nodes.contains(id)) id += "x";
  // Inserted before the check so that title, parent and area count are judged with the new area in
  // place.
  s.nodes.emplace(id, Node{kind, parent, std::string(grundlage::text::trim_white_space(title))});
  // The check covers the whole structure, so an older entry that breaks a rule also refuses the
  // addition.
  if (auto ok = validate_project_structure(s); !ok) {
    s.nodes.erase(id);
    return std::unexpected(ok.error());
  }
  return id;
}

grundlage::Result<void> remove_structure_node(Structure& s, const std::string& id) {
  // Removing an area still named as a parent or by an assignment would leave a key that validation
  // rejects.
  for (const auto& [key, node] : s.nodes)
    if (node.parent == id) return grundlage::fail("Erst die untergeordneten Bereiche und Zuordnungen lösen.");
  for (const auto& [ref, area] : s.assignments)
    if (area == id) return grundlage::fail("Erst die untergeordneten Bereiche und Zuordnungen lösen.");
  if (s.nodes.erase(id) == 0) return grundlage::fail("Der Bereich ist nicht mehr vorhanden.");
  return {};
}

grundlage::Result<void> assign_to_structure_node(Structure& s, const std::string& reference,
                                                 const std::string& id) {
  auto n = s.nodes.find(id);
  if (n == s.nodes.end() || n->second.kind == NodeKind::parcel)
    return grundlage::fail("Gebäude, Gebäudeteil oder Zone auswählen.");
  s.assignments.insert_or_assign(reference, id);
  return {};
}

std::string structure_path_label(const Structure& s, const std::string& id) {
  std::vector<const std::string*> titles;
  auto it = s.nodes.find(id);
  // Four titles cover all levels; the bound also ends the walk if unvalidated parents form a loop.
  while (it != s.nodes.end() && titles.size() < 4) {
    titles.push_back(&it->second.title);
    if (!it->second.parent) break;
    it = s.nodes.find(*it->second.parent);
  }
  std::string out;
  for (auto t = titles.rbegin(); t != titles.rend(); ++t) {
    if (!out.empty()) out += " / ";
    out += **t;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> sorted_structure_nodes(const Structure& s) {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(s.nodes.size());
  for (const auto& [id, node] : s.nodes) out.emplace_back(structure_path_label(s, id), id);
  // A parent's label is the beginning of its children's labels, so "Haus" sorts ahead of "Haus /
  // Nord".
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ortval::gliederung

#include "ortval-plan/src/modell/verbinden/geometrie.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace ortval::verbinden {
namespace {

constexpr double tiny = 1e-8;
constexpr double least_length = 0.00099999;

using grundlage::fail;

struct Vec {
  double x{}, y{};
};
Vec sub(Pt a, Pt b) {
  return {a.x - b.x, a.y - b.y};
}
double dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y;
}
double cross(Vec a, Vec b) {
  return a.x * b.y - a.y * b.x;
}
double length_of(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}
Vec unit(const Item& it) {
  const double l = std::max(length_of(it), tiny);
  return {(it.b.x - it.a.x) / l, (it.b.y - it.a.y) / l};
}
bool joinable(const Item& it) {
  return it.kind == Kind::wall || it.kind == Kind::line;
}
bool opening(const Item& it) {
  return it.kind == Kind::door || it.kind == Kind::window;
}
std::string label(const Item& it) {
  return format_item_label(it.kind, it.id);
}
const Item* find_component(const std::vector<Item>& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return joinable(it) ? &it : nullptr;
  return nullptr;
}
// Distance of p from c.a along c's unit direction.
double along(const Item& c, Pt p) {
  return dot(sub(p, c.a), unit(c));
}

}  // namespace

std::string format_item_label(Kind kind, std::uint32_t id) {
  char letter = 'L';
  if (kind == Kind::wall) letter = 'W';
  if (kind == Kind::door) letter = 'T';
  if (kind == Kind::window) letter = 'F';
  char buf[24];
  std::snprintf(buf, sizeof buf, "%c-%02u", letter, unsigned(id));
  return buf;
}

grundlage::Result<std::pair<Item, Item>> find_join_pair(const Command& c, const std::vector<Item>& items) {
  const Item* first = find_component(items, c.first);
  const Item* second = first ? find_component(items, c.second) : nullptr;
  if (!first || !second) return fail("Wand oder Linie im Plan wählen.");
  return std::pair{*first, *second};
}

grundlage::Result<std::pair<Pt, double>> intersect_join_axes(const Item& A, const Item& B) {
  if (A.id == B.id || !joinable(A) || !joinable(B))
    return fail("Zwei verschiedene Wände oder Linien wählen.");
  const Vec dA = unit(A), dB = unit(B);
  const double r = cross(dA, dB);
  if (std::abs(r) < tiny) return fail("Parallele Achsen haben keinen eindeutigen Schnittpunkt.");
  const double t = ((B.a.x - A.a.x) * dB.y - (B.a.y - A.a.y) * dB.x) / r;
  const Pt X{A.a.x + t * dA.x, A.a.y + t * dA.y};
  if (!std::isfinite(X.x) || !std::isfinite(X.y) || std::max(std::abs(X.x), std::abs(X.y)) > 100000)
    return fail("Der Schnittpunkt liegt außerhalb des Zeichenbereichs.");
  return std::pair{X, std::abs(r)};
}

grundlage::Result<WallChange> trim_wall_to_join(const Item& C, KeptEnd k, Pt X, double o,
                                                const Command& command) {
  const Pt P = k == KeptEnd::a ? C.a : C.b, Q = k == KeptEnd::a ? C.b : C.a;
  const double L = length_of(C);
  const double l = std::max(L, tiny);
  const Vec d{(Q.x - P.x) / l, (Q.y - P.y) / l};
  const double v = dot(sub(X, P), d);
  const std::string name = label(C);
  if (v < least_length)
    return fail(name + " würde entfallen oder die Richtung wechseln. Anderen Haltepunkt wählen.");
  double w = 0;
  bool unchanged = false;
  switch (command.shape) {
    case JoinShape::corner:
      break;
    case JoinShape::tee:
      w = command.face == JoinFace::axis ? 0 : command.face == JoinFace::near ? -o : o;
      break;
    case JoinShape::cross:
      w = double(command.run_mm) / 1000 + o;
      if (v + w < least_length) return fail(name + " hätte weniger als 1 mm Restlänge.");
      if (o + tiny >= v)
        return fail(name + " reicht auf der gehaltenen Seite nicht über die Gegenwand hinaus.");
      unchanged = L > v + w;
      break;
    case JoinShape::unclear:
      return fail("Bitte die gewünschte Verbindung präzisieren.");
  }
  if (command.shape != JoinShape::cross && v + w < least_length)
    return fail(name + " hätte weniger als 1 mm Restlänge.");
  WallChange change{C, C, k};
  if (!unchanged) {
    const Pt free{X.x + w * d.x, X.y + w * d.y};
    const double new_length = std::hypot(free.x - P.x, free.y - P.y);
    if (!(std::abs(new_length - L) < tiny)) (k == KeptEnd::a ? change.after.b : change.after.a) = free;
  }
  return change;
}

bool wall_cuts_opening(const Item& W, const Item& p, double D) {
  if (W.kind != Kind::wall || W.id == p.host || p.sill >= W.height - tiny) return false;
  const Vec eW = unit(W), eP = unit(p);
  const Vec nW{-eW.y, eW.x}, nP{-eP.y, eP.x};
  const Vec g{(W.a.x + W.b.x) - (p.a.x + p.b.x), (W.a.y + W.b.y) - (p.a.y + p.b.y)};
  const Vec sW = sub(W.b, W.a), sP = sub(p.b, p.a);
  for (const Vec& n : {eW, nW, eP, nP}) {
    const double extent = std::abs(dot(sW, n)) + W.thick * std::abs(dot(nW, n)) + std::abs(dot(sP, n)) +
                          D * std::abs(dot(nP, n));
    if (!(extent - tiny > std::abs(dot(g, n)))) return false;
  }
  return true;
}

bool components_overlap(const Item& C, const Item& R) {
  if (C.id == R.id || C.kind != R.kind) return false;
  const Vec dC = unit(C), dR = unit(R);
  if (std::abs(cross(dC, dR)) > tiny) return false;
  const double tolerance = C.kind == Kind::wall ? std::max(tiny, (C.thick + R.thick) / 2 - tiny) : tiny;
  if (std::abs(cross(dC, sub(R.a, C.a))) > tolerance) return false;
  const double h = along(C, R.a), m = along(C, R.b);
  return std::min(h, m) < length_of(C) - tiny && std::max(h, m) > tiny;
}

grundlage::Result<JoinResult> compute_wall_join(const Command& command, const std::vector<Item>& items) {
  auto pair = find_join_pair(command, items);
  if (!pair) return fail(pair.error().text);
  const auto& [A, B] = *pair;
  auto crossing = intersect_join_axes(A, B);
  if (!crossing) return fail(crossing.error().text);
  const auto [X, sine] = *crossing;
  if (command.shape == JoinShape::tee) {
    const double lb = length_of(B);
    const double u = dot(sub(X, B.a), sub(B.b, B.a)) / std::max(lb, tiny);
    if (u < -tiny || u > lb + tiny)
      return fail("Schnittpunkt außerhalb von " + label(B) + ". Für beide Enden die Ecke wählen.");
    if (command.face != JoinFace::axis && B.kind == Kind::line) return fail("Eine Linie hat nur eine Achse.");
  } else if (command.face != JoinFace::axis) {
    return fail("Eine Wandfläche lässt sich für einen T-Anschluss wählen.");
  }
  if (command.run_mm < 1 || command.run_mm > 100000)
    return fail("Überstand zwischen 1 und 100 000 mm wählen.");

  JoinResult result;
  result.point = X;
  auto first =
      trim_wall_to_join(A, command.keep_first, X, (B.kind == Kind::line ? 0 : B.thick / 2) / sine, command);
  if (!first) return fail(first.error().text);
  result.changes.push_back(*first);
  if (command.shape != JoinShape::tee) {
    auto second = trim_wall_to_join(
        B, command.keep_second, X, (A.kind == Kind::line ? 0 : A.thick / 2) / sine, command);
    if (!second) return fail(second.error().text);
    result.changes.push_back(*second);
  }
  auto note = [&](std::string text) {
    if (!result.note) result.note = std::move(text);
  };

  std::unordered_map<std::uint32_t, double> wall_thickness;
  for (const Item& it : items)
    if (it.kind == Kind::wall) wall_thickness[it.id] = it.thick;
  for (const Item& p : items) {
    if (!opening(p)) continue;
    const auto host = wall_thickness.find(p.host);
    const double depth = host != wall_thickness.end() ? host->second : p.thick;
    bool affected = p.host == command.first || p.host == command.second;
    for (const WallChange& c : result.changes) {
      if (p.host == c.after.id) {
        const double la = along(c.after, p.a), lb = along(c.after, p.b), len = length_of(c.after);
        if (la < -tiny || lb < -tiny || la > len + tiny || lb > len + tiny)
          note(label(p) + " würde aus " + label(c.after) + " herausragen. Die Öffnung bleibt an ihrem Ort.");
      } else if (wall_cuts_opening(c.after, p, depth) && !wall_cuts_opening(c.before, p, depth)) {
        affected = true;
        note(label(c.after) + " schneidet die Öffnung " + label(p) + ".");
      }
    }
    if (affected) result.affected_openings.push_back(p.id);
  }
  for (const WallChange& c : result.changes)
    for (const Item& r : items)
      if (components_overlap(c.after, r) && !components_overlap(c.before, r)) {
        note(label(c.after) + " würde " + label(r) + " überlagern.");
        break;
      }
  const bool all_same = std::all_of(result.changes.begin(), result.changes.end(), [](const WallChange& c) {
    return std::abs(length_of(c.after) - length_of(c.before)) < tiny;
  });
  if (all_same) note("Der Anschluss hat bereits diese Geometrie.");
  return result;
}

Command choose_kept_ends(const Command& command, const std::vector<Item>& items) {
  auto pair = find_join_pair(command, items);
  if (!pair) return command;
  auto crossing = intersect_join_axes(pair->first, pair->second);
  if (!crossing) return command;
  const Pt X = crossing->first;
  auto farther = [&](const Item& it) {
    return std::hypot(it.a.x - X.x, it.a.y - X.y) < std::hypot(it.b.x - X.x, it.b.y - X.y) ? KeptEnd::b
                                                                                           : KeptEnd::a;
  };
  Command out = command;
  out.keep_first = farther(pair->first);
  out.keep_second = farther(pair->second);
  return out;
}

std::vector<Item> join_working_items(const std::vector<Item>& storey_items) {
  if (!storey_items.empty()) return storey_items;
  return {Item{.a = {0, 3}, .b = {6, 3}, .thick = 0.24, .height = 3.0, .id = 1, .kind = Kind::wall},
          Item{.a = {4, 0}, .b = {4, 2}, .thick = 0.36, .height = 3.0, .id = 2, .kind = Kind::wall}};
}

}  // namespace ortval::verbinden

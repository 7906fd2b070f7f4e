#pragma once
// A model transaction: component changes applied to a stored document as one unit, which either fails as
// a whole or yields the document's next revision, proven through the store image.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"

namespace ortval::modellkern::transaktion {

using abbild::ModelImage;
using gebaeude::Item;
using gebaeude::Items;
using identitaet::ObjectRef;
using identitaet::Revision;

struct OffsetChange {
  double offset{};  // metres along the wall
};
struct OpeningChange {
  gebaeude::Opening opening;
};
struct AxisChange {
  gebaeude::Pt a, b;
  double thick{}, height{};
};
using ComponentChange = std::variant<OffsetChange, OpeningChange, AxisChange>;

struct RefOrder {
  bool operator()(const ObjectRef& x, const ObjectRef& y) const {
    return std::tie(x.project, x.token) < std::tie(y.project, y.token);
  }
};

struct ChangeList {
  std::string base_digest;
  std::uint64_t base_revision{};
  std::optional<std::string> failure;
  std::map<ObjectRef, ComponentChange, RefOrder> changes;
};

// Opened against the document's content digest and revision number.
ChangeList open_change_list(const ModelImage& document);

// Keeps the message as the list's failure (replacing an earlier one); every later step returns it.
grundlage::Result<void> fail_transaction(ChangeList& list, std::string message);

grundlage::Result<void> add_transaction_change(ChangeList& list, const ObjectRef& ref,
                                               ComponentChange change);
grundlage::Result<void> add_offset_change(ChangeList& list, const ObjectRef& ref, double offset);
grundlage::Result<void> add_axis_change(ChangeList& list, const ObjectRef& ref, double ax, double ay,
                                        double bx, double by, double thick, double height);

// On success the document is replaced by its next revision; on failure it stays as it was.
grundlage::Result<Revision> run_model_transaction(ModelImage& document, ChangeList list);

std::pair<Items, projekt::Book> take_document_model(ModelImage&& document);

// Storey n's items: the working list without a house or for the active storey, else the stored list.
const Items& items_of_storey(const ModelImage& document, std::size_t n);
// The identity token of item/<id>, the id's number text when unmapped.
std::string token_of_item(const ModelImage& document, std::uint32_t id);

// The reference of an item of the document, and back to its storey and place.
grundlage::Result<ObjectRef> make_object_ref(const ModelImage& document, std::uint32_t local_id);
grundlage::Result<abbild::Place> resolve_object_ref(const ModelImage& document, const ObjectRef& ref);
const Item& item_at(const ModelImage& document, abbild::Place place);
// The referenced drawing item, or the resolution's message.
grundlage::Result<Item> object_ref_item(const ModelImage& document, const ObjectRef& ref);
// A door's or window's placement along its host wall, from the document.
grundlage::Result<gebaeude::Opening> opening_placement(const ModelImage& document, const ObjectRef& ref);

// New end points of `opening` for the given values along `wall` (tolerance 1e-8 m at the wall's ends).
grundlage::Result<Item> place_opening_on_wall(const gebaeude::Opening& values, const Item& opening,
                                              const Item& wall);
// A new door or window centred at (x, y) on its host (0: the nearest wall), width in metres.
grundlage::Result<Item> place_new_opening(const Items& items, std::uint32_t host, double x, double y,
                                          double width, gebaeude::Kind kind);

// A wall in its own axis system with its openings sorted by center: origin a, direction u, normal
// (-u.y, u.x), the footprint corners a - t·n, b - t·n, b + t·n, a + t·n with t half the thickness.
struct WallFrame {
  std::vector<gebaeude::Opening> openings;
  gebaeude::Pt origin, direction, normal;
  double length{};
  std::array<gebaeude::Pt, 4> corners{};
  double base{};  // storey elevation, 0 without a house
  double height{}, thickness{};
};
grundlage::Result<WallFrame> wall_local_frame(const Item& wall, double base,
                                              std::vector<gebaeude::Opening> openings);
// The referenced wall with every door and window it hosts, placed along its axis.
grundlage::Result<WallFrame> wall_with_openings(const ModelImage& document, const ObjectRef& wall);

struct SlabOutline {
  std::vector<gebaeude::Pt> outline;
  double z{};  // underside: storey elevation minus slab and finish
};
// The storey's stored slab outline; only a storey whose plate has none derives it from its wall axes, which
// cannot give one outline for a storey of several buildings.
grundlage::Result<SlabOutline> storey_slab_outline(const projekt::Book& model, const Items& working,
                                                   std::size_t storey);

}  // namespace ortval::modellkern::transaktion

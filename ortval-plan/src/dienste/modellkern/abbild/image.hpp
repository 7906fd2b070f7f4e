#pragma once
// The mapping between the in-memory model and the rows of a project store, both ways, each way proven by
// the other: a project row holding the document with empty storey lists, the storey order and the
// non-item identities, and one object row per drawing item with the parameters derived from it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/daten/oeffnung/opening.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::modellkern::abbild {

using gebaeude::Item;
using gebaeude::Items;
using speicher::ObjectRow;
using speicher::ObjectRows;
using speicher::StoreImage;

// Position of an item: storey index and place in that storey's list.
using Place = std::pair<std::size_t, std::size_t>;

struct ModelImage {
  projekt::Book model;
  Items working;
  std::unordered_map<std::string, Place> token_index;
  std::unordered_map<std::uint32_t, std::vector<Place>> openings_by_host;
  std::string content_digest;  // set by roundtrip_model_image
  std::uint64_t revision{};
};

// "WALL" … "AIRTERMINAL".
std::string_view kind_text(gebaeude::Kind kind);
// The stored token of an item: its identities entry, else its id in decimal.
std::string item_token(const identitaet::Identities& identities, std::uint32_t id);

// A wall's frame; refuses an axis shorter than 1 mm or not finite.
grundlage::Result<gebaeude::Frame> wall_frame_of(const Item& wall);
// A door or window measured along the frame of its host wall (tolerance 1e-8 m off the unbounded axis line).
grundlage::Result<gebaeude::Opening> place_opening_on_wall(const Item& wall, const Item& opening,
                                                           identitaet::ObjectRef wall_ref);

grundlage::Result<ModelImage> build_model_image(Items items, projekt::Book model);
// The item tokens of a model, storey by storey in drawing order, and their positions in ascending byte
// order of the token (each token once, the last of equal ones).
struct ItemTokens {
  std::vector<std::string> tokens;
  std::vector<std::size_t> order;
};
// The checks of build_model_image alone, without the copies and indexes of an image: what encoding the
// model into a store image needs first. Gives the item tokens it checked, for the encoding to take over.
grundlage::Result<ItemTokens> check_image_model(const Items& items, const projekt::Book& model);
grundlage::Result<StoreImage> encode_store_image(const ModelImage& image);
// The same for a model that passed check_image_model, with the tokens it gave.
grundlage::Result<StoreImage> encode_store_image(const Items& working, const projekt::Book& model,
                                                 ItemTokens tokens);

struct Decoded {
  Items items;
  projekt::Book model;
};
grundlage::Result<Decoded> decode_project_store(const StoreImage& store, const grundlage::CancelFlag& cancel);
grundlage::Result<void> decode_model_image(const StoreImage& store, const ModelImage& image);
grundlage::Result<void> decode_model_image(const StoreImage& store, const Items& working,
                                           const projekt::Book& model);
grundlage::Result<ModelImage> roundtrip_model_image(const Items& items, const projekt::Book& model);

// Only item values changed: the rows to write; a changed order, kind or host asks for a full encoding.
// `stored_items` with `model` passed the model checks (a load or a save proved them), so only what the
// change touched is checked again.
struct FullEncodingNeeded {};
using ChangedRows = std::vector<std::pair<std::string, ObjectRow>>;
grundlage::Result<std::variant<FullEncodingNeeded, ChangedRows>> encode_changed_rows(
    const ObjectRows& stored_rows, const Items& stored_items, const Items& items, const projekt::Book& model,
    std::uint64_t project_body_bytes);

}  // namespace ortval::modellkern::abbild

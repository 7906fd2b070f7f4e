#pragma once
// The default room book: every detected room of every storey gets a number, a name, a usage, a target area
// and a floor finish by where its stamp lies in the plan, and the whole book passes the room book's own
// check before it replaces an empty one.
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/raeume/room_book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::kontrolle {

// The entries in detection order, numbered "<storey>.<category, two digits>"; the check's message when
// the book would not pass.
grundlage::Result<std::vector<raeume::Record>> default_room_book(const gebaeude::Items& working,
                                                                 const projekt::Book& model);

// Nothing when the model's room book holds an entry or the default book is refused; true when filled.
bool fill_default_room_book(projekt::Book& model, const gebaeude::Items& working);

}  // namespace ortval::kontrolle

#pragma once
// The measure check of a construction detail: the material keys of its core and the drawing range of each
// of its seventeen measures.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/detail/spec.hpp"

namespace ortval::detail {

// The first contradiction or the first measure outside its range (millimetres, both ends allowed; a NaN
// fails), named by its German label.
grundlage::Result<void> check_detail_dimensions(const Spec& spec);

}  // namespace ortval::detail

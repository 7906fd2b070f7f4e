#pragma once
// Storing a detail that has been checked against its component first.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

namespace ortval::detail {

// Stores `spec` as the component's detail (store_detail_spec) once it fits the wall's height and, for a
// window junction, its opening; otherwise the fit check's message, and the book stays as it was.
grundlage::Result<void> check_detail_against_model(projekt::Book& book, const Basis& basis, const Spec& spec);

}  // namespace ortval::detail

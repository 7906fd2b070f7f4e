#pragma once
// The project document by name only, with the functions that take it whole: for the declarations that pass
// it on by reference, so that they do not compile every section's record.
#include <cstddef>
#include <span>

namespace ortval::gebaeude {
struct Item;
}  // namespace ortval::gebaeude
namespace ortval::identitaet {
struct ModelOutline;
}  // namespace ortval::identitaet

namespace ortval::projekt {

struct Book;

// What the slots of the model follow from: storeys with their floor finish, stairs, and the items of the
// working list and of every stored storey plan.
identitaet::ModelOutline model_outline(const Book& book, std::span<const gebaeude::Item> working);

// The index of the storey the editor works on: the house's active storey, 0 without a house.
std::size_t active_storey(const Book& book);

}  // namespace ortval::projekt

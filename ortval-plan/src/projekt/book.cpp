/*
 * Supplies an empty project document and a Meta without uid.
 */
#include "ortval-plan/src/projekt/book.hpp"

namespace ortval::projekt {

ausgabe::Meta missing_meta() {
  ausgabe::Meta m;
  m.uid.clear();
  return m;
}

Book default_book() {
  return Book{};
}

}  // namespace ortval::projekt

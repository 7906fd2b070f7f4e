#include "ortval-plan/src/projekt/book.hpp"

namespace ortval::projekt {

Book default_book() {
  return Book{};
}

}  // namespace ortval::projekt

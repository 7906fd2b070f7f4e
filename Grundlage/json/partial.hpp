#pragma once
// The array form of a partial record: a reader that wants one member of a larger record (the building of a
// document, the document of a row body) finds it by its place among the elements and passes over the rest
// for their syntax only, as the object form skips the other keys.
#include <cstddef>

#include "Grundlage/json/reader.hpp"

namespace grundlage::json {

// With r.p at the opening bracket of a record of `size` elements (named in e): reads the element at
// `position` (from 0) with read_one() and skips every other one. An array that ends before that element
// fails with the record's length message when the element is required, and leaves it to the caller's
// default otherwise; more than `size` elements give the reader's "trailing characters".
template <class Fn>
bool read_element_at(Reader& r, std::size_t size, std::size_t position, bool required, const Expect& e,
                     Fn&& read_one) {
  if (!r.enter()) return false;
  for (std::size_t i = 0; i < size; ++i) {
    int s = i == 0 ? r.first_element() : r.next_element();
    if (s < 0) return false;
    if (s == 0) return !(required && i <= position) || r.fail_length(i, e);
    if (!(i == position ? read_one() : r.skip_value(false))) return false;
  }
  return r.end_fixed_array(size);
}

}  // namespace grundlage::json

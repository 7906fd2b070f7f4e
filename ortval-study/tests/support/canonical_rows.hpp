#pragma once
// Record-row tables for the study's records: the text read as some record, then its canonical form or the
// full reading error.
#include <string>
#include <string_view>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"

namespace studie::testing {

template <class T>
std::string canonical(std::string_view text) {
  auto v = grundlage::json::read<T>(text);
  if (!v) return v.error().text;
  auto w = studie::store::canonical_text(*v);
  return w ? *w : "write refused: " + w.error().text;
}

}  // namespace studie::testing

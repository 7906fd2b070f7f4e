#pragma once
// A kernel type stored through a declared form of ours: read as the form and converted, written converted.
//   template <> struct grundlage::json::codec<K> : ortval::profil::StoredAs<K, Form, &to_form, &from_form>
//   {};
#include "Grundlage/json/json.hpp"

namespace ortval::profil {

template <class T, class Form, Form (*to_form)(const T&), T (*from_form)(const Form&)>
struct StoredAs {
  static bool read(grundlage::json::Reader& r, T& out) {
    Form form{};
    if (!grundlage::json::read_value(r, form)) return false;
    out = from_form(form);
    return true;
  }
  static bool write(grundlage::json::Writer& w, const T& v) {
    return grundlage::json::write_value(w, to_form(v));
  }
};

}  // namespace ortval::profil

#pragma once
// A model kept only to tell later whether a model is still the same: it matches a model exactly where
// models_equal would find that model equal to a copy of the one it was taken from. The sections of many
// small entries (the phases with their keys, the services network, the identities) are held as one byte
// image instead of entry by entry; every other section, the house with its shared storey lists among them,
// as a copy.
#include "Grundlage/json/image.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::gebaeude {

class ModelImage {
 public:
  explicit ModelImage(const projekt::Book& model) { take(model); }
  // Taken again, the copies and the image keep their storage.
  void take(const projekt::Book& model);
  bool matches(const projekt::Book& model) const;

 private:
  projekt::Book rest_;  // the imaged sections stay empty here
  grundlage::json::Image image_;
};

}  // namespace ortval::gebaeude

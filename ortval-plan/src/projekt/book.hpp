#pragma once
// The project document: every section of a project's model, and the identities map held beside them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/analyse/folgen/state.hpp"
#include "ortval-plan/src/aufmass/kontrollstand/receipt.hpp"
#include "ortval-plan/src/aufnahme/manifest.hpp"
#include "ortval-plan/src/ausgabe/meta.hpp"
#include "ortval-plan/src/baukoerper/volumes.hpp"
#include "ortval-plan/src/bindungen/link.hpp"
#include "ortval-plan/src/detail/spec.hpp"
#include "ortval-plan/src/gebaeude/house.hpp"
#include "ortval-plan/src/gebaeude/point.hpp"
#include "ortval-plan/src/gliederung/structure.hpp"
#include "ortval-plan/src/identitaet/identity.hpp"
#include "ortval-plan/src/kamera/profile.hpp"
#include "ortval-plan/src/phasen/phase_floor.hpp"
#include "ortval-plan/src/planbuch/blaetter.hpp"
#include "ortval-plan/src/raeume/kosten/cost.hpp"
#include "ortval-plan/src/raeume/room_book.hpp"
#include "ortval-plan/src/serie/profile.hpp"
#include "ortval-plan/src/typen/type_book.hpp"
#include "ortval-plan/src/uebergaenge/atlas.hpp"
#include "ortval-plan/src/vermessung/system.hpp"

namespace ortval::projekt {

// Sections in their stored order. Shared sections (results, media, the plans inside house) are held by
// reference counting, so copies of a Book share them.
struct Book {
  std::optional<vermessung::System> coordinates;
  kamera::Catalog cameras;
  uebergaenge::Atlas bridges;
  analyse::folgen::Results results;
  std::vector<aufmass::kontrollstand::Receipt> inspections;
  aufnahme::Media media;
  gliederung::Structure structure;
  typen::TypeBook types;
  raeume::RoomBook rooms;
  std::vector<bindungen::Link> constraints;
  raeume::kosten::Costs costs;
  planbuch::Sheets sheets;
  baukoerper::Volumes volumes;
  std::vector<phasen::Floor> phases;
  std::vector<serie::Profile> profiles;
  ausgabe::Meta meta;
  std::vector<ausgabe::Change> releases;
  std::optional<gebaeude::House> house;
  std::optional<gebaeude::Axis> section;
  std::map<std::uint32_t, detail::Spec> walls;
  std::map<std::uint32_t, detail::Spec> windows;

  // Not part of the written form: the File envelope and the store carry it beside the document.
  identitaet::Identities identities;
};

// The document of a new, empty project.
Book default_book();

}  // namespace ortval::projekt

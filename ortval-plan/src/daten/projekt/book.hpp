#pragma once
// The project document: every section of a project's model, and the identities map held beside them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/folgen/state.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/receipt.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"
#include "ortval-plan/src/daten/bindungen/link.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/detail/note.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/daten/gliederung/structure.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/kamera/profile.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"
#include "ortval-plan/src/daten/laserscan/record.hpp"
#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/daten/phasen/phase_floor.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/raeume/kosten/cost.hpp"
#include "ortval-plan/src/daten/raeume/room_book.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/daten/serie/profile.hpp"
#include "ortval-plan/src/daten/technik/systems.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"

namespace ortval::projekt {

// What a document without project data holds: the default project data without an identifier, so that the
// loader gives such a project an identity of its own instead of the sample's.
ausgabe::Meta missing_meta();

// Sections in their stored order. Shared sections (results, media, the plans inside house) are held by
// reference counting, so copies of a Book share them.
struct Book {
  std::map<std::string, profil::Drawing> sketches;
  std::map<std::string, profil::Body> solids;
  std::map<std::string, profil::Link> cuts;
  std::optional<vermessung::System> coordinates;
  kamera::Catalog cameras;
  laserscan::Records scans;
  laserscan::modell::Stock stock;
  bildserie::Images images;
  uebergaenge::Atlas bridges;
  aufmass::Survey survey;
  aufmass::belege::Journal sources;
  analyse::folgen::Results results;
  std::vector<aufmass::kontrollstand::Receipt> inspections;
  aufnahme::Media media;
  gliederung::Structure structure;
  typen::TypeBook types;
  raeume::RoomBook rooms;
  std::vector<bindungen::Link> constraints;
  baustelle::Field field;
  analyse::Settings analysis;
  buero::Office office;
  raeume::kosten::Costs costs;
  gelaende::Site site;
  planbuch::Sheets sheets;
  netze::Network network;
  baukoerper::Volumes volumes;
  std::vector<phasen::Floor> phases;
  referenzen::References references = referenzen::default_references();
  technik::Systems tech;
  std::vector<serie::Profile> profiles;
  ausgabe::Meta meta = missing_meta();
  std::vector<ausgabe::Change> releases;
  std::optional<gebaeude::House> house;
  std::optional<gebaeude::Axis> section;
  std::map<std::uint32_t, detail::Spec> walls;
  std::map<std::uint32_t, detail::Spec> windows;
  std::vector<detail::Note> history;

  // Not part of the written form: the File envelope and the store carry it beside the document.
  identitaet::Identities identities;

  // Making, copying, moving and destroying a Book run through every section's members: compiled once, in
  // book.cpp, instead of in each of the hundreds of files that hold a Book. Every section has initializers
  // or constructors of its own, so a Book made by Book{} and one made by `Book b;` hold the same values.
  Book();
  Book(const Book&);
  Book(Book&&) noexcept;
  Book& operator=(const Book&);
  Book& operator=(Book&&) noexcept;
  ~Book();
};

// The document from its JSON text, object or array form; a left-out section takes its absent value.
grundlage::Result<Book> read_project_book(std::string_view text);
// The sections in their order, compact or indented; a number that is not finite cannot be saved and is
// refused with the writer's message, leaving out as it was.
grundlage::Result<void> write_project_book(const Book& book, std::string& out);
grundlage::Result<void> write_project_book_indented(const Book& book, std::string& out);
// The same at a reader's or writer's position, in the writer's layout: every envelope that holds a whole
// document (the store's row body, the project file, a plan-book state) reads and writes it through these.
bool read_project_book(grundlage::json::Reader& r, Book& out);
bool write_project_book(grundlage::json::Writer& w, const Book& book);

// The component type records alone, compact, keys in declaration order: the type book and its definitions
// and links, an opening template, a build-up. The optional parts (the last type number, a definition's
// assembly, a build-up's catalogue entry and core system) are left out while none.
grundlage::Result<void> write_type_records(const typen::TypeBook& types, std::string& out);
grundlage::Result<void> write_type_records(const typen::Definition& definition, std::string& out);
grundlage::Result<void> write_type_records(const typen::Link& link, std::string& out);
grundlage::Result<void> write_type_records(const serie::Profile& profile, std::string& out);
grundlage::Result<void> write_type_records(const detail::Spec& spec, std::string& out);

// The document of a new, empty project: every section at the value an absent key reads as.
Book default_book();

constexpr auto json_record(const Book*) {
  namespace json = grundlage::json;
  auto empty = json::omit_if_empty;
  return json::fields(
      "Book",
      json::record_default,
      json::field("sketches", &Book::sketches, empty),
      json::field("solids", &Book::solids, empty),
      json::field("cuts", &Book::cuts, empty),
      json::field("coordinates", &Book::coordinates, json::omit_if_none),
      json::field("cameras", &Book::cameras, json::omit_if([](const kamera::Catalog& c) {
                    return c.items.empty() && c.active.value == 0;
                  })),
      json::field("scans", &Book::scans, empty),
      json::field("stock", &Book::stock, empty),
      json::field("images", &Book::images, empty),
      json::field("bridges", &Book::bridges, json::omit_if([](const uebergaenge::Atlas& a) {
                    return a.nodes.empty() && a.bindings.empty();
                  })),
      json::field("survey", &Book::survey, json::omit_if([](const aufmass::Survey& s) {
                    return s.observations.empty();
                  })),
      json::field("sources", &Book::sources, empty),
      json::field("results", &Book::results, empty),
      json::field("inspections", &Book::inspections, empty),
      json::field("media", &Book::media, empty),
      json::field("structure", &Book::structure, json::omit_if([](const gliederung::Structure& s) {
                    return s.nodes.empty() && s.assignments.empty();
                  })),
      json::field("types", &Book::types, json::omit_if([](const typen::TypeBook& t) {
                    return t.definitions.empty() && t.links.empty() && !t.last;
                  })),
      json::field(
          "rooms", &Book::rooms, json::omit_if([](const raeume::RoomBook& r) { return r.records.empty(); })),
      json::field("constraints", &Book::constraints, empty),
      json::field("field", &Book::field, json::omit_if([](const baustelle::Field& f) {
                    return f.deliveries.empty() && f.replies.empty();
                  })),
      json::field("analysis", &Book::analysis, json::omit_if([](const analyse::Settings& a) {
                    return analyse::analysis_settings_empty(a);
                  })),
      json::field("office", &Book::office, json::omit_if([](const buero::Office& o) {
                    return buero::office_is_default(o);
                  })),
      json::field("costs", &Book::costs, json::omit_if([](const raeume::kosten::Costs& c) {
                    return c.rates.empty();
                  })),
      json::field(
          "site", &Book::site, json::omit_if([](const gelaende::Site& s) { return s == gelaende::Site{}; })),
      json::field("sheets", &Book::sheets, json::omit_if_default),
      json::field("network", &Book::network, json::omit_if([](const netze::Network& n) {
                    return n.counter == 0 && n.points.empty() && n.links.empty() && n.inquiries.empty();
                  })),
      json::field("volumes", &Book::volumes, json::omit_if([](const baukoerper::Volumes& v) {
                    return v.bodies.empty() && v.turns.empty();
                  })),
      json::field("phases", &Book::phases, empty),
      json::field("references", &Book::references, json::omit_if([](const referenzen::References& r) {
                    return referenzen::references_are_default(r);
                  })),
      json::field("tech", &Book::tech),
      json::field("profiles", &Book::profiles, empty),
      json::field("meta", &Book::meta),
      json::field("releases", &Book::releases, empty),
      json::field("house", &Book::house, json::omit_if_none),
      json::field("section", &Book::section, json::omit_if_none),
      json::field("walls", &Book::walls),
      json::field("windows", &Book::windows),
      json::field("history", &Book::history));
}

}  // namespace ortval::projekt

// Reading, writing, comparing and showing the whole document instantiate every section's form: that is
// done once, in book.cpp, instead of in every file that handles a Book. A Book held by another record is
// read and written by the document's own reader and writer above.
namespace grundlage::json::detail {
template <>
bool read<ortval::projekt::Book>(Reader&, ortval::projekt::Book&);
template <>
bool write<ortval::projekt::Book>(Writer&, const ortval::projekt::Book&);
extern template Value to_value<ortval::projekt::Book>(const ortval::projekt::Book&);
extern template bool equal<ortval::projekt::Book>(const ortval::projekt::Book&, const ortval::projekt::Book&);
extern template void debug<ortval::projekt::Book>(std::string&, const ortval::projekt::Book&);
}  // namespace grundlage::json::detail

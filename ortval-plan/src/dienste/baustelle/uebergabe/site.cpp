/*
 * Builds the site handover package in memory from an issue folder and the live project.
 * write_site_package checks the folder against the register, loads the project copy stored with
 * the issue and derives the index from that copy; the live planning is only compared with it by
 * digest. The index is then fixed: the start page, Planindex.json and the package key are all made
 * from the same values, and the manifest comes last because it covers the other files. Failures
 * are returned as errors, and a partial package is not handed out.
 */
#include "ortval-plan/src/dienste/baustelle/uebergabe/site.hpp"

#include <cmath>
#include <map>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/fingerabdruck/fingerprint.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::baustelle {
namespace {

// A value the writer cannot encode goes in as null, so the arrays built for the digests keep their
// number of positions.
template <class T>
std::string json_of(const T& value) {
  auto text = grundlage::json::write(value);
  return text ? *text : "null";
}

// The issue folder by file name: the first file of each name, for the manifest the first within 128 KiB.
std::map<std::string, std::string> folder_of(const std::vector<PackageFile>& files) {
  // try_emplace keeps the entry already present, so a second file of the same name is ignored. The
  // size test comes before it: an oversized Manifest.json does not take the name, and a later one
  // within the limit can still be picked up.
  std::map<std::string, std::string> out;
  for (const PackageFile& f : files) {
    if (f.name == "Manifest.json" && f.bytes.size() > planbuch::max_manifest_bytes) continue;
    out.try_emplace(f.name, f.bytes);
  }
  return out;
}

// The package manifest: members and file members in sorted key order, two-space indentation.
std::string package_manifest(const std::vector<PackageFile>& files, const std::string& key,
                             const std::string& plan_manifest) {
  std::vector<referenzen::NamedContent> named;
  named.reserve(files.size());
  for (const PackageFile& f : files) named.emplace_back(f.name, f.bytes);
  grundlage::json::Object manifest;
  manifest.emplace("files", grundlage::json::Value(referenzen::manifest_file_objects(named)));
  manifest.emplace("package", grundlage::json::Value(key));
  manifest.emplace("plan_manifest", grundlage::json::Value(plan_manifest));
  // The explicit 64-bit type picks the unsigned integer form of the JSON value.
  manifest.emplace("schema", grundlage::json::Value(std::uint64_t{1}));
  return grundlage::json::write_pretty(grundlage::json::Value(std::move(manifest)));
}

// Used for both the BCF archive and the list of points, so the two agree on which topics are open.
// " Closed " counts as closed, an empty status as open.
bool is_closed(const referenzen::Issue& topic) {
  return grundlage::text::trimmed_lower(topic.status) == "closed";
}

}  // namespace

// The parts are hashed as one JSON array in fixed order. Changing the order, or adding a part,
// changes the digest of every plan book and makes issued packages look outdated. Leaving the
// register out means that a new entry there does not alter the digest.
std::string plan_book_digest(const planbuch::Sheets& s) {
  return grundlage::hashing::sha256_hex("[" + json_of(s.pages) + "," + json_of(s.secondary) + "," +
                                        json_of(s.terms) + "," + json_of(s.dates) + "," + json_of(s.numbers) +
                                        "]");
}

// The text is a positional JSON array, equal for equal planning, and is only hashed, never parsed
// here. The issued copy and the live project must both pass through this function, since
// site_issue_status compares the results as strings.
std::string plan_state_digest(const gebaeude::Items& working, const projekt::Book& model) {
  std::string text = "[" + json_of(model.meta) + ",\"" + plan_book_digest(model.sheets) + "\",[";
  if (model.house) {
    const gebaeude::House& h = *model.house;
    for (std::size_t n = 0; n < h.levels.size(); ++n) {
      const gebaeude::Floor& floor = h.levels[n];
      // The lookup yields the working list for the active storey and may yield null; a storey
      // without a list is hashed as an empty one.
      const gebaeude::Items* items = gebaeude::storey_items_of(h, working, n);
      // Two storeys come out as [items,[plate,clear]],[items,[plate,clear]]; the comma is put
      // before each storey but the first. A clear height that is not finite has no JSON number and
      // is written as null.
      text += (n ? ",[" : "[") + json_of(items ? *items : gebaeude::Items{}) + ",[" + json_of(floor.plate) +
              "," + (std::isfinite(floor.clear) ? json_of(floor.clear) : "null") + "]]";
    }
    text += "],[" + json_of(h.roof) + "," + json_of(h.stairs) + "],";
  } else {
    // Without a house the working list stands as the single storey, with null in place of plate
    // and height and null for roof and stairs, so the later parts keep their positions.
    text += "[" + json_of(working) + ",null]],null,";
  }
  text += json_of(model.section) + "," + json_of(model.walls) + "," + json_of(model.windows) + "," +
          json_of(model.volumes) + "," + json_of(model.rooms) + "," + json_of(model.site) + "," +
          json_of(model.network) + "," + json_of(model.types) + "," +
          json_of(projekt::identity_entries(model, working)) + "]";
  return grundlage::hashing::sha256_hex(text);
}

// The first mismatch decides the message, from the coarsest to the finest: project, then register
// entry, then content. The digest over the whole planning is the costly step and is computed only
// when the first two agree.
std::optional<std::string> site_issue_status(const Index& index, const gebaeude::Items& working,
                                             const projekt::Book& model) {
  if (model.meta.uid != index.project) return "Anderes Projekt";
  const auto& log = model.sheets.log;
  // Only the last register entry counts. If the package carries number 2 and the register ends
  // with 3, it is outdated even if the planning is unchanged. The empty test must stay first,
  // because back() needs an entry.
  if (log.empty() || log.back().number != index.number || log.back().manifest != index.manifest)
    return "Veraltete Ausgabe";
  if (plan_state_digest(working, model) != index.model) return "Planung seit Ausgabe geändert";
  return std::nullopt;
}

grundlage::Result<std::string> planindex_json(const Index& index) {
  return grundlage::json::write_pretty(index);
}

grundlage::Result<std::string> export_topics_for_site(const referenzen::References& references) {
  std::vector<referenzen::Issue> open;
  for (const referenzen::Issue& topic : references.issues) {
    if (!is_closed(topic)) open.push_back(topic);
  }
  // Empty bytes are a success, not an error; collect_site_check_points reads them as "no archive".
  if (open.empty()) return std::string{};
  return referenzen::write_bcf_zip(open);
}

grundlage::Result<SiteCheckPoints> collect_site_check_points(const gebaeude::Items& working,
                                                             const projekt::Book& model) {
  SiteCheckPoints result;
  auto bcf = export_topics_for_site(model.references);
  if (!bcf) return std::unexpected(bcf.error());
  std::vector<Point>& out = result.points;
  if (!bcf->empty()) {
    // Walls, doors and windows of every storey by the GlobalId the IFC writer gives them.
    std::map<std::string, std::uint32_t> elements;
    // One map over all storeys, from GlobalId to item id. The GlobalId depends on the kind name
    // passed in, so these names must match those of the IFC export, or the topics' components
    // would find nothing. Other kinds are skipped, and the first item keeps an id that turns up
    // twice.
    for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
      if (const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n))
        for (const gebaeude::Item& item : *items) {
          const char* kind = item.kind == gebaeude::Kind::wall     ? "WALL"
                             : item.kind == gebaeude::Kind::door   ? "DOOR"
                             : item.kind == gebaeude::Kind::window ? "WINDOW"
                                                                   : nullptr;
          if (kind) elements.try_emplace(ifc::ifc_global_id(model, item.id, kind), item.id);
        }
    for (const referenzen::Issue& topic : model.references.issues) {
      if (is_closed(topic)) continue;
      // The page stays empty because a topic names no sheet; the start page then leaves the choice
      // of sheet to the user.
      Point point{"BCF/" + topic.id, topic.title, topic.description, std::nullopt, {}};
      for (const std::string& id : topic.ids)
        if (auto hit = elements.find(id); hit != elements.end()) {
          // Only the first component that resolves is tied. With ids X, Y, Z where Y is a door and
          // Z a wall, the point refers to Y alone. If none resolves, the point stays in the list
          // without an object.
          point.objects.push_back(identitaet::item_element_ref(model.identities, hit->second));
          break;
        }
      out.push_back(std::move(point));
    }
    result.bcf = std::move(*bcf);
  }
  for (const ausgabe::Deviation& d : ausgabe_export::output_check_labels(working, model, model.meta)) {
    // The key is built from the identity token rather than the bare item id.
    const std::string token = identitaet::identity_token_u32(model.identities, "item", d.id);
    out.push_back(Point{"Ziel/" + token,
                        gebaeude::storey_label(model, d.storey_index) + " · " + d.opening,
                        "Ist " + d.drawn + "   ·   Ziel " + d.target + ". " + d.note,
                        std::nullopt,
                        {identitaet::item_element_ref(model.identities, d.id)}});
  }
  return result;
}

grundlage::Result<std::string> find_licence_text(const std::vector<PackageFile>& issue_files) {
  for (const PackageFile& f : issue_files)
    if (f.name == "Inter-Lizenz.txt") return f.bytes;
  return grundlage::fail("Inter-Lizenz.txt fehlt.");
}

Reply sample_site_reply(const Index& index) {
  Reply r;
  r.schema = 1;
  r.id = "DEMO-BAU-0001";
  r.project = index.project;
  r.number = index.number;
  r.manifest = index.manifest;
  r.pdf = index.pdf;
  // A failed fingerprint leaves the package field empty, as this function has no way to return an
  // error.
  r.package = package_fingerprint(index).value_or("");
  const Point* point = index.points.empty() ? nullptr : &index.points.front();
  const Page* page = index.pages.empty() ? nullptr : &index.pages.front();
  // The first sheet is the fallback. It is replaced only if the point names a sheet number that
  // the index really lists, so page and index in the reply always come from the same entry.
  if (point && point->page)
    for (const Page& p : index.pages)
      if (p.nr == *point->page) {
        page = &p;
        break;
      }
  if (page) {
    r.page = page->nr;
    r.index = page->index;
  }
  if (point) {
    r.point = point->key;
    if (!point->objects.empty()) r.object = point->objects.front();
  }
  r.category = Category::defect;
  r.date = "2026-12-12";
  r.author = "Bauleitung · Musterbüro";
  r.place = "EG · Eingang zum Hof";
  r.title = "Türanschlag weicht vom Plan ab";
  r.text =
      "Am Hof ist der Türanschlag links markiert. Bitte mit dem freigegebenen Türblatt abgleichen und vor "
      "der "
      "Montage klären.";
  r.owner = "Objektplanung";
  r.due = "2026-12-15";
  return r;
}

grundlage::Result<SitePackage> write_site_package(const std::vector<PackageFile>& issue_files,
                                                  const gebaeude::Items& working,
                                                  const projekt::Book& model) {
  const std::map<std::string, std::string> folder = folder_of(issue_files);
  auto issued = planbuch::check_last_issue(folder, model.sheets.log);
  if (!issued) return std::unexpected(issued.error());
  // Read after the check has passed; number, date and manifest digest of the index come from this
  // entry, not from the project copy.
  const planbuch::Entry& entry = model.sheets.log.back();

  auto copy = modellkern::abbild::load_project_model((*issued)[1]);
  if (!copy) return std::unexpected(copy.error());
  const projekt::Book& issued_model = copy->model;
  const gebaeude::Items& issued_items = copy->items;

  Index index;
  index.schema = 1;
  index.project = issued_model.meta.uid;
  index.label = issued_model.meta.project;
  index.code = issued_model.meta.code;
  index.number = entry.number;
  index.date = entry.date;
  index.manifest = entry.manifest;
  // Taken from the issued copy, not the live project. The comparison further down would otherwise
  // always succeed.
  index.model = plan_state_digest(issued_items, issued_model);
  index.pdf = grundlage::hashing::sha256_hex((*issued)[0]);
  // The order of sheets matters: the start page links entry i to PDF page i + 1, so the third
  // sheet opens page 3.
  for (const planbuch::Sheet& s : issued_model.sheets.pages)
    index.pages.push_back(Page{s.nr, s.name, s.index});
  auto points = collect_site_check_points(issued_items, issued_model);
  if (!points) return std::unexpected(points.error());
  index.points = std::move(points->points);
  // Hashed here, while the bytes are still in place; they are moved into the package further down.
  if (points->bcf) index.bcf = grundlage::hashing::sha256_hex(*points->bcf);
  if (auto ok = validate_site_index(index); !ok) return std::unexpected(ok.error());
  // Number and manifest digest were copied from this same register, so at this point the check
  // turns on the project uid and the planning digest.
  if (auto status = site_issue_status(index, working, model))
    return grundlage::fail(*status + ". Bitte im Planbuch eine neue Ausgabe erstellen.");

  SitePackage out;
  auto start = build_site_start_html(index);
  if (!start) return std::unexpected(start.error());
  auto planindex = planindex_json(index);
  if (!planindex) return std::unexpected(planindex.error());
  // The start page computes its key from the index on its own. Both agree only while the index
  // stays unchanged between these calls.
  auto key = package_key(index);
  if (!key) return std::unexpected(key.error());
  auto licence = find_licence_text(issue_files);
  if (!licence) return std::unexpected(licence.error());
  out.files = {PackageFile{"Start.html", std::move(*start)},
               PackageFile{"Planbuch.pdf", (*issued)[0]},
               PackageFile{"Planindex.json", std::move(*planindex)},
               PackageFile{"Inter-Lizenz.txt", std::move(*licence)}};
  if (points->bcf)
    out.files.push_back(PackageFile{std::string(referenzen::bcf_file_name), std::move(*points->bcf)});
  // Written over the files gathered so far, the optional archive included. It has to precede its
  // own entry, since a manifest cannot contain its own digest.
  std::string manifest = package_manifest(out.files, *key, index.manifest);
  out.files.push_back(PackageFile{"Manifest.json", std::move(manifest)});
  out.index = std::move(index);
  return out;
}

}  // namespace ortval::baustelle

/*
 * Holds the logic behind the link window, apart from its drawing: layout, stage, preview, status
 * line, candidate bodies, cut camera and the step back. refresh_link_preview evaluates the shown
 * link and keeps the outcome in LinkPreview; shown_link_problem reads that outcome, and its text
 * is meant for link_status_line, so the refresh has to come first. The camera and drag functions
 * work on the same LinkPreview, while the step back unwinds the states of LinkEditorState one at a
 * time.
 */
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/fenster.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::profilbau {
namespace {

using geometriekern::SurfaceKind;

// True when one side of the edge belongs to the tool and the other is the top surface of a body
// that is not the tool. Both orders of the pair are tried, since k and 1 - k swap roles.
bool holds_tool_on_top(const geometriekern::EdgeKey& key) {
  for (std::size_t k = 0; k < 2; ++k)
    if (key.pair[k].tool && !key.pair[1 - k].tool && key.pair[1 - k].surface.kind == SurfaceKind::Top)
      return true;
  return false;
}

// Every target placed in storey coordinates; the first failure's message.
grundlage::Result<void> place_link_targets(const profil::Link& link, const projekt::Book& model) {
  // The placed forms are thrown away; only whether each one can be placed matters here.
  for (const std::string& target : link.targets)
    if (auto placed = place_body_form(model, target); !placed) return std::unexpected(placed.error());
  return {};
}

}  // namespace

// A screen 1600 wide and 1000 high gives width 1510 (capped), height 788, page 415 (capped from
// 456) and view 1070. At the smallest width, 551, the page takes 349 and the view still gets 177.
LinkWindowLayout link_window_layout(float screen_width, float screen_height) {
  LinkWindowLayout l;
  l.width = std::clamp(screen_width - 60.0f, 551.0f, 1510.0f);
  l.height = std::clamp(screen_height - 212.0f, 170.0f, 930.0f);
  l.narrow = l.width < 916.0f;
  l.page = std::clamp(0.302f * l.width, 349.0f, 415.0f);
  l.view = l.width - l.page - 25.0f;
  return l;
}

// The comparison is exact and directed: the same edge with start and end swapped does not match.
bool edge_list_contains(const std::vector<geometriekern::Segment>& edges,
                        const geometriekern::Segment& edge) {
  return std::ranges::any_of(edges, [&](const geometriekern::Segment& s) {
    return s.key == edge.key && s.start == edge.start && s.end == edge.end;
  });
}

std::optional<std::size_t> find_target_with_edge(const std::vector<TargetResult>& targets,
                                                 const geometriekern::Segment& edge) {
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (edge_list_contains(targets[i].solid.edges, edge)) return i;
  return std::nullopt;
}

// The states can overlap, so the order decides: an open question covers a proposal, and a proposal
// covers the order entry.
LinkWindowStage link_window_stage(const LinkEditorState& e) {
  if (e.pending_action) return LinkWindowStage::confirmation;
  if (e.proposal) return LinkWindowStage::review;
  if (e.order_stage) return LinkWindowStage::order;
  return LinkWindowStage::editing;
}

void refresh_link_preview(LinkPreview& p, const projekt::Book& model,
                          const grundlage::Result<profil::Link>& shown) {
  if (!shown) {
    p.link.reset();
    p.evaluation.reset();
    p.plan_cut.reset();
    p.scene.reset();
    return;
  }
  // Only the link is compared, not the model. With an equal link the old evaluation stays, so
  // after a model change p.link must be reset to force a new one.
  if (p.link && *p.link == *shown) return;
  auto result = evaluate_body_link(*shown, model);
  if (result) {
    // The view draws every target and the moved tool; a body it cannot place stops the preview.
    if (auto placed = place_link_targets(*shown, model); !placed) result = std::unexpected(placed.error());
    if (result)
      if (auto tool = place_link_tool(*shown, model); !tool) result = std::unexpected(tool.error());
  }
  if (result && !result->targets.empty()) {
    // Fewer targets than before pull the selection back: index 2 with two targets left becomes 1.
    // A tracked edge then overrides it with the first target that holds the edge.
    p.selected_target = std::min(p.selected_target, result->targets.size() - 1);
    if (result->tracked)
      if (auto holder = find_target_with_edge(result->targets, *result->tracked)) p.selected_target = *holder;
  }
  p.evaluation = std::move(result);
  // Stored after a failed evaluation too, so the same bad link is not evaluated again on the next
  // call.
  p.link = *shown;
  p.plan_cut.reset();
  p.scene.reset();
}

std::optional<std::string> shown_link_problem(const LinkPreview& p,
                                              const grundlage::Result<profil::Link>& shown) {
  if (!shown) return shown.error().text;
  if (!p.link || !p.evaluation) return "Bitte die Eingaben prüfen.";
  if (!*p.evaluation) return p.evaluation->error().text;
  return target_material_warning(p.link->operation, **p.evaluation);
}

// The first matching case wins. A missing tool is tested before the problem, so a link just begun
// shows guidance instead of an error, and a problem hides the hint.
StatusLine link_status_line(const LinkEditorState& e, const app::EditorState& s,
                            const std::optional<std::string>& problem) {
  if (e.pending_action) return {"Entwurf verwerfen? Das Modell bleibt unverändert.", Tone::red};
  if (!link_dialog_still_valid(e, s)) return {"Modell geändert. Verknüpfung erneut öffnen.", Tone::red};
  if (!e.status.empty()) return {e.status, Tone::red};
  if (e.proposal)
    return {"Die Übernahme ist ein gemeinsamer Schritt. Strg+Z macht ihn rückgängig.", Tone::petrol};
  if (e.pending_order)
    return {"Eingaben vergleichen, korrigieren oder verwerfen. Der Entwurf bleibt lokal.", Tone::petrol};
  if (outside_check_open(e)) {
    if (e.outside.job) return {"Die Übertragung läuft. Abbrechen verwirft die Antwort.", Tone::petrol};
    return {"Noch keine Übertragung. Den Auftrag unter Freigabe prüfen.", Tone::petrol};
  }
  if (e.order_job) return {"Die lokale KI ordnet die Maße zu. Die Ansicht bleibt beweglich.", Tone::petrol};
  if (e.link.tool.empty())
    return {"Werkzeug und Ziele wählen oder das Beispiel \xE2\x80\x9EZwei Decken\xE2\x80\x9C öffnen.",
            Tone::grey_blue};
  if (problem) return {*problem, Tone::red};
  if (!e.hint.empty()) return {e.hint, Tone::petrol};
  if (e.order_stage)
    return {"Der Auftrag bleibt auf diesem PC. Vor der Übernahme die Maße kontrollieren.", Tone::grey_blue};
  if (e.preview.mode != 0) {
    if (e.preview.dragging)
      return {"Ziehen verschiebt das Werkzeug im Entwurf · Umschalt verschiebt die Ansicht", Tone::petrol};
    return {"Petrol zeigt das Material · Orange zeigt das Werkzeug · Mausrad zum Zoomen", Tone::grey_blue};
  }
  return {"Ziehen zum Drehen · Umschalt zum Verschieben · Doppelklick zum Einpassen", Tone::grey_blue};
}

std::optional<BodyCandidate> link_candidate_entry(const projekt::Book& model, const std::string& link_key,
                                                  const std::string& body_key, const profil::Body& body) {
  // The link being edited is left out of the test; otherwise its own tool and targets would vanish
  // from the choice.
  const bool used = std::any_of(model.cuts.begin(), model.cuts.end(), [&](const auto& entry) {
    const profil::Link& l = entry.second;
    return entry.first != link_key &&
           (l.tool == body_key || std::find(l.targets.begin(), l.targets.end(), body_key) != l.targets.end());
  });
  if (used) return std::nullopt;
  const auto sketch = model.sketches.find(body.sketch);
  if (sketch == model.sketches.end()) return std::nullopt;
  const auto storey = find_drawing_storey(sketch->second, model);
  if (!storey) return std::nullopt;
  return BodyCandidate{body_key,
                       gebaeude::storey_label(model, *storey) + " · " + body.name,
                       *storey,
                       format_profile_body_caption(body)};
}

std::vector<BodyCandidate> link_candidates(const LinkEditorState& e) {
  std::vector<BodyCandidate> out;
  for (const auto& [key, body] : e.model.solids)
    if (auto entry = link_candidate_entry(e.model, e.key, key, body)) out.push_back(std::move(*entry));
  std::stable_sort(out.begin(), out.end(), [](const BodyCandidate& a, const BodyCandidate& b) {
    if (a.storey != b.storey) return a.storey < b.storey;
    return a.label < b.label;
  });
  return out;
}

std::vector<geometriekern::Segment> sort_cut_edges(std::vector<geometriekern::Segment> edges) {
  // Source's own order is target before tool, then bottom, top, sides by ring and edge.
  std::stable_sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) {
    // Edges where the tool meets a target's top come first; the key order only decides within each
    // group.
    const bool ta = holds_tool_on_top(a.key), tb = holds_tool_on_top(b.key);
    if (ta != tb) return ta;
    return a.key < b.key;
  });
  return edges;
}

void reset_cut_camera(LinkPreview& p) {
  p.zoom = 1;
  p.pan_x = p.pan_y = 0;
  p.yaw = -0.45f;
  p.pitch = 0.76f;
  p.drag.reset();
}

void zoom_cut_view(LinkPreview& p, float cx, float cy, float scroll) {
  // Written as a negated comparison so that a NaN scroll is dropped as well.
  if (!(std::abs(scroll) > 0.01f)) return;
  const double zoom = std::clamp(p.zoom * std::exp(scroll / 235.0), 0.35, 150.0);
  // The factor uses the clamped zoom, so at a limit it is 1 and the pan stays put. The point under
  // the cursor keeps its place: cx 100, pan 20 and factor 2 give pan -60.
  const double k = zoom / p.zoom;
  p.pan_x = static_cast<float>(cx - (cx - p.pan_x) * k);
  p.pan_y = static_cast<float>(cy - (cy - p.pan_y) * k);
  p.zoom = zoom;
}

// Measured from the start of the drag, not from the last frame, so rounding to three decimals does
// not add up. Start 100, now 110, scale 300 and old offset 0.12 give 0.153. The scale must not be
// zero.
Offset dragged_tool_offset(const LinkPreview::Drag& d, float x, float y, double z) {
  auto axis = [&](float now, float start, double was) {
    return std::round((double(now) - start) / d.scale * 1000 + was * 1000) / 1000;
  };
  return {axis(x, d.x, d.x0), axis(y, d.y, d.y0), z};
}

// Each call undoes one layer, the topmost first, and the typed link inputs are not touched here.
// Changing the order of the branches changes what a single step back discards.
void step_back_body_link_window(LinkEditorState& e, const app::EditorState& s) {
  if (e.pending_action) {
    e.pending_action.reset();
  } else if (e.proposal) {
    e.proposal.reset();
    e.status.clear();
    e.hint.clear();
    e.show_previous = false;
    e.preview.display = 1;
  } else if (outside_check_open(e)) {
    // The text is chosen before the reset, while the job can still be read.
    e.hint = e.outside.job ? "Auswertung beendet. Die Antwort wird verworfen."
                           : "Freigabe verworfen. Nichts gesendet.";
    reset_outside_check(e);
  } else if (e.order_job) {
    drop_link_order_job(e);
    e.hint = "Auftrag abgebrochen. Die Eingaben bleiben erhalten.";
  } else if (e.pending_order) {
    e.pending_order.reset();
    e.status.clear();
    e.hint.clear();
    e.show_previous = false;
    e.narrow_page = true;
  } else if (e.order_stage && !e.dictation) {
    e.order_stage = false;
    e.status.clear();
    e.hint.clear();
    e.show_previous = false;
  } else {
    // Also reached from the order entry while a dictation is set.
    request_link_page_change(e, s, {LinkPageChange::Kind::close, {}});
  }
}

}  // namespace ortval::profilbau

#pragma once
// The cost view "Mengen und Kosten": the wall layers, openings and demolition of the model priced by a
// working copy of the project's rates, which the detail panel edits and which reach the project only when
// the user adopts them; "Entwurf als CSV" publishes the cost list as a package folder.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/modell/raeume/kosten/liste/cost_list.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::raeume::kosten {

struct CostView {
  std::vector<Quantity> quantities;  // rows are their index here
  Costs working;
  QuantityGroup group{QuantityGroup::WallLayers};
  std::optional<std::size_t> row;
  std::string note;
  bool export_request{}, adopt_request{}, close_request{};
  bool confirm_close{};  // the window's close met unadopted prices: the footer asks first
  // The plan the quantities were derived from; adopting refuses once it changed.
  gebaeude::Items items;
  projekt::Book model;
};

// The view lives in `view`, the slot the shell holds for it.
// Derives the quantities of the current model and copies the project's rates.
void open_cost_view(app::Document& state, std::optional<std::shared_ptr<CostView>>& view);

// Draws the view at width `width`; sets the selection and the request flags.
void show_cost_view(CostView& view, const projekt::Book& model, float width);

// The rows of `group`; a click selects the row.
void show_cost_table(const std::vector<Quantity>& quantities, const Costs& costs, QuantityGroup group,
                     std::optional<std::size_t>& row, const projekt::Book& model);

// Publishes named files as a new folder under a free name in `parent`: the published path or a message.
using PublishPackage = std::function<grundlage::Result<std::string>(
    const std::string& parent, const std::string& folder_name, const std::vector<NamedFile>& files)>;

// Asks for the folder of the cost list under `title`: the folder, or none when cancelled or not yet answered
// (a chooser that answers in a later frame raises the export request again then).
using ChooseFolder = std::function<std::optional<std::string>(std::string_view title)>;
inline constexpr const char* cost_folder_title = "Ordner für die Kostenliste";

// Carries out the requests the view set this frame; the cost list goes out through `publish` into the
// folder `choose_folder` gives.
void take_cost_requests(app::EditorState& state, std::optional<std::shared_ptr<CostView>>& view,
                        const PublishPackage& publish, const ChooseFolder& choose_folder);

// The view's window while it is open, with its requests.
void show_cost_window(app::EditorState& state, std::optional<std::shared_ptr<CostView>>& view,
                      const PublishPackage& publish, const ChooseFolder& choose_folder);

}  // namespace ortval::raeume::kosten

/*
 * Enters the city components in two global registries: one for component types, one for named
 * editor commands and the field changes that rerun them. A command reports success as a bool; on
 * failure the reason it wrote into a string is passed to the authoring context. CityEdge is
 * registered as a component but gets no command here.
 */
#include "city/city_block.hpp"
#include "city/city_edge.hpp"
#include "city/city_planner.hpp"
#include "city/divider_placer.hpp"
#include "city/grid_placer.hpp"
#include "city/sidewalk_piece.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/level/authoring.hpp"
#include "support/game_components.hpp"

namespace lr {

namespace {

// Adapts a generator's `bool Command(std::string& error)` to the editor's command form.
template <typename T, bool (T::*Command)(std::string&)>
void AddCommand(AuthoringRegistry& authoring, std::string_view name) {
    // The member function is a template argument, so the lambda captures nothing and can outlive
    // this call.
    authoring.Add<T>(name, [](T& component, AuthoringContext& ctx) {
        std::string error;
        // The short circuit means Fail is reached only after the command has returned false and
        // had its chance to fill error.
        return (component.*Command)(error) || ctx.Fail(error);
    });
}

}  // namespace

void RegisterCityComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<SidewalkPiece>();
    registry.Add<CityBlock>();
    registry.Add<CityPlanner>();
    registry.Add<GridPlacer>();
    registry.Add<DividerPlacer>();
    registry.Add<CityEdge>();

    AuthoringRegistry& authoring = AuthoringRegistry::Global();
    authoring.Add<CityPlanner>("UpdateCity", [](CityPlanner& planner, AuthoringContext& ctx) {
        // Runs ahead of UpdateCity, so the losses are reported even when the update then fails.
        for (std::string& lost : planner.PitsOutsideTheGrid()) {
            ctx.Lose(std::move(lost));
        }
        std::string error;
        return planner.UpdateCity(error) || ctx.Fail(error);
    });
    AddCommand<CityPlanner, &CityPlanner::UpdateLayer>(authoring, "UpdateLayer");
    // Only UpdateCity is tied to the planner's fields; UpdateLayer gets no rerun rule.
    authoring.RerunOnChange<CityPlanner>("UpdateCity", {"columns", "rows", "blockRows", "blockCols"});
    AddCommand<CityBlock, &CityBlock::UpdateBlock>(authoring, "UpdateBlock");
    authoring.RerunOnChange<CityBlock>("UpdateBlock", {"columns", "rows"});
    AddCommand<SidewalkPiece, &SidewalkPiece::ChangeVisual>(authoring, "ChangeVisual");
    AddCommand<GridPlacer, &GridPlacer::UpdateGrid>(authoring, "UpdateGrid");
    AddCommand<GridPlacer, &GridPlacer::UpdateLayer>(authoring, "UpdateLayer");
    authoring.RerunOnChange<GridPlacer>("UpdateGrid", {"columns", "rows"});
    AddCommand<DividerPlacer, &DividerPlacer::UpdateGrid>(authoring, "UpdateGrid");
    authoring.RerunOnChange<DividerPlacer>("UpdateGrid", {"columns", "rows"});
}

}  // namespace lr

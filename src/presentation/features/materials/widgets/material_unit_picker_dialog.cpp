#include "presentation/features/materials/widgets/material_unit_picker_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"

namespace qv {

namespace {

using UnitPickerTexts = MaterialUnitPickerTexts;

GroupedChoices materialUnitChoices(const std::optional<MaterialUnitSelection> &initial) {
    GroupedChoices choices;
    choices.texts = {.title = UnitPickerTexts::title,
                     .close = UnitPickerTexts::close,
                     .lead = UnitPickerTexts::lead,
                     .groups = UnitPickerTexts::groups,
                     .options = UnitPickerTexts::units,
                     .cancel = UnitPickerTexts::cancel,
                     .select = UnitPickerTexts::select};
    choices.names = {.dialog = QStringLiteral("materialUnitPickerDialog"),
                     .close = QStringLiteral("materialUnitPickerClose"),
                     .groups = QStringLiteral("materialUnitGroups"),
                     .options = QStringLiteral("materialUnitUnits"),
                     .info = QStringLiteral("materialUnitInfo")};
    const QList<MaterialUnitGroup> &groups = MaterialUnitCatalog::groups();
    for (const MaterialUnitGroup &group : groups) {
        const QStringList lines = {UnitPickerTexts::groupPrefix + group.name};
        const GroupedChoiceNote aboutGroup{UnitPickerTexts::aboutGroup, group.description};
        GroupedChoiceGroup entry{.label = group.name,
                                 .options = {},
                                 .info = {.heading = QString(),
                                          .lines = lines,
                                          .notes = {aboutGroup, {UnitPickerTexts::aboutUnit, QString()}}}};
        for (const MaterialUnitOption &unit : group.units) {
            GroupedChoiceInfo info{.heading = unit.displayLabel(),
                                   .lines = lines,
                                   .notes = {aboutGroup, {UnitPickerTexts::aboutUnit, unit.description}}};
            if (!unit.examples.isEmpty()) {
                info.notes.append({UnitPickerTexts::examples, unit.examples.join(QStringLiteral(", "))});
            }
            entry.options.append({.label = unit.displayLabel(),
                                  .value = QVariant::fromValue(MaterialUnitSelection{group.name, unit}),
                                  .info = std::move(info)});
        }
        choices.groups.append(std::move(entry));
    }
    if (initial) {
        if (const MaterialUnitGroup *group = MaterialUnitCatalog::findGroup(initial->groupName)) {
            choices.group = static_cast<int>(group - groups.constData());
        }
        // The unit is looked up over the whole catalogue; it is current only
        // when the current group holds it.
        if (const MaterialUnitOption *option = MaterialUnitCatalog::findUnit(initial->unit.code)) {
            const auto &units = groups.at(choices.group).units;
            for (int i = 0; i < units.size(); ++i) {
                if (units.at(i).code == option->code) {
                    choices.option = i;
                }
            }
        }
    }
    return choices;
}

}  // namespace

QCoro::Task<std::optional<MaterialUnitSelection>> showMaterialUnitPickerDialog(
    QWidget *context, std::optional<MaterialUnitSelection> initial) {
    auto showing = showGroupedChoiceDialog(context, materialUnitChoices(initial));
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<MaterialUnitSelection>(result);
}

}  // namespace qv

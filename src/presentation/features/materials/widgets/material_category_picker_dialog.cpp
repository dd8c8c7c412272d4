/*
 * Turns the category catalogue into the generic grouped-choice dialog's input and its answer back
 * into a category selection. The choices, with their texts, object names and information panels,
 * are built in full before the dialog opens, and the starting selection is translated from names
 * to list positions. Each option carries its complete answer as a value, so nothing has to be
 * looked up when the dialog closes.
 */
#include "presentation/features/materials/widgets/material_category_picker_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/selection/grouped_choice_dialog.h"

namespace qv {

namespace {

using PickerTexts = MaterialCategoryPickerTexts;

GroupedChoices materialCategoryChoices(const std::optional<MaterialCategorySelection> &initial) {
    GroupedChoices choices;
    choices.texts = {.title = PickerTexts::title,
                     .close = PickerTexts::close,
                     .lead = PickerTexts::lead,
                     .groups = PickerTexts::groups,
                     .options = PickerTexts::subcategories,
                     .cancel = PickerTexts::cancel,
                     .select = PickerTexts::select};
    choices.names = {.dialog = QStringLiteral("materialCategoryPickerDialog"),
                     .close = QStringLiteral("materialCategoryPickerClose"),
                     .groups = QStringLiteral("materialCategoryGroups"),
                     .options = QStringLiteral("materialCategorySubcategories"),
                     .info = QStringLiteral("materialCategoryInfo")};
    const QList<MaterialCategoryGroup> &groups = MaterialCategoryCatalog::groups();
    for (const MaterialCategoryGroup &group : groups) {
        // Shared by the group's own panel and by the panels of its subcategories, which show it
        // before their own note.
        const GroupedChoiceNote aboutGroup{PickerTexts::aboutGroup, group.description};
        GroupedChoiceGroup entry{.label = group.name,
                                 .options = {},
                                 .info = {.heading = group.name,
                                          .lines = {PickerTexts::groupPrefix + group.name},
                                          .notes = {aboutGroup}}};
        for (const MaterialSubcategory &sub : group.subcategories) {
            // The value holds both names, so a subcategory name that occurs in two groups still
            // gives distinct answers.
            entry.options.append(
                {.label = sub.name,
                 .value = QVariant::fromValue(MaterialCategorySelection{group.name, sub.name}),
                 .info = {.heading = group.name + MaterialCategoryCatalog::kSeparator + sub.name,
                          .lines = {PickerTexts::groupPrefix + group.name, PickerTexts::subcategoryPrefix + sub.name},
                          .notes = {aboutGroup, {PickerTexts::aboutSubcategory, sub.description}}}});
        }
        choices.groups.append(std::move(entry));
    }
    // A group name the catalogue doesn't know leaves both positions at their defaults; a known
    // group with an unknown subcategory sets only the group.
    if (initial) {
        if (const MaterialCategoryGroup *group = MaterialCategoryCatalog::findGroup(initial->groupName)) {
            // The pointer difference is the index, valid only while findGroup() points into the
            // very list that groups() returns. The third group gives 2; the subcategory below
            // works the same way within its group.
            choices.group = static_cast<int>(group - groups.constData());
            if (const MaterialSubcategory *sub = MaterialCategoryCatalog::findSubcategory(*group, initial->subcategoryName)) {
                choices.option = static_cast<int>(sub - group->subcategories.constData());
            }
        }
    }
    return choices;
}

}  // namespace

QCoro::Task<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget *context, std::optional<MaterialCategorySelection> initialSelection) {
    auto showing = showGroupedChoiceDialog(context, materialCategoryChoices(initialSelection));
    const std::optional<QVariant> result = co_await std::move(showing);
    // The type asked for here must stay the one materialCategoryChoices() stores in each option's
    // value.
    co_return quarvValueAs<MaterialCategorySelection>(result);
}

}  // namespace qv

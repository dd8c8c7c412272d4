#pragma once

#include "presentation/features/materials/state/material_category_catalog.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QBoxLayout;
class QLabel;
class QListWidget;
class QWidget;

namespace qv {

struct MaterialCategoryPickerTexts {
    static inline const QString title = QStringLiteral("Selecionar categoria");
    static inline const QString close = QStringLiteral("Fechar");
    static inline const QString lead =
        QStringLiteral("Escolha a categoria e a subcategoria. As informações aparecem ao lado (ou acima no celular).");
    static inline const QString groups = QStringLiteral("Categoria");
    static inline const QString subcategories = QStringLiteral("Subcategoria");
    static inline const QString groupPrefix = QStringLiteral("Grupo: ");
    static inline const QString subcategoryPrefix = QStringLiteral("Subcategoria: ");
    static inline const QString aboutGroup = QStringLiteral("Sobre a categoria");
    static inline const QString aboutSubcategory = QStringLiteral("Sobre a subcategoria");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString select = QStringLiteral("Selecionar");
};

// The category picker: the groups and the current group's subcategories side
// by side with what each one is about; below 640 wide the information stands
// above the lists. It always has a group and a subcategory chosen.
class MaterialCategoryPickerDialog : public QuarvDialogFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 640;

    explicit MaterialCategoryPickerDialog(std::optional<MaterialCategorySelection> initialSelection = std::nullopt,
                                          QWidget *parent = nullptr);

    const MaterialCategoryGroup &currentGroup() const;
    const MaterialSubcategory *currentSubcategory() const;
    MaterialCategorySelection currentSelection() const;

    void selectGroup(int index);
    void selectSubcategory(int index);
    // Closes with the current choice (nothing happens without a subcategory).
    void choose();

    QListWidget *groupList() const { return m_groups; }
    QListWidget *subcategoryList() const { return m_subcategories; }
    QWidget *infoPanel() const { return m_info; }
    bool isNarrow() const { return m_narrow; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

private:
    void renderSubcategories();
    void renderInfo();

    int m_group = 0;
    int m_subcategory = -1;
    bool m_narrow = false;
    bool m_rendering = false;
    QBoxLayout *m_panels = nullptr;
    QWidget *m_selector = nullptr;
    QListWidget *m_groups = nullptr;
    QListWidget *m_subcategories = nullptr;
    QWidget *m_info = nullptr;
    QLabel *m_infoHeading = nullptr;
    QLabel *m_infoGroup = nullptr;
    QLabel *m_infoSubcategory = nullptr;
    QLabel *m_aboutGroup = nullptr;
    QLabel *m_aboutSubcategoryTitle = nullptr;
    QLabel *m_aboutSubcategory = nullptr;
};

// Opens the category picker; completes with the chosen group and subcategory,
// or none when the user cancels, closes it or taps outside it.
QCoro::Task<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget *context, std::optional<MaterialCategorySelection> initialSelection = std::nullopt);

}  // namespace qv

Q_DECLARE_METATYPE(qv::MaterialCategorySelection)

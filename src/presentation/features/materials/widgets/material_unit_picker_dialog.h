#pragma once

#include "presentation/features/materials/state/material_unit_catalog.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QBoxLayout;
class QLabel;
class QListWidget;
class QWidget;

namespace qv {

struct MaterialUnitPickerTexts {
    static inline const QString title = QStringLiteral("Selecionar unidade");
    static inline const QString close = QStringLiteral("Fechar");
    static inline const QString lead =
        QStringLiteral("Escolha o grupo e a unidade de medida. KG, UN e Litro aparecem nos primeiros grupos.");
    static inline const QString groups = QStringLiteral("Grupo");
    static inline const QString units = QStringLiteral("Unidade");
    static inline const QString groupPrefix = QStringLiteral("Grupo: ");
    static inline const QString aboutGroup = QStringLiteral("Sobre o grupo");
    static inline const QString aboutUnit = QStringLiteral("Sobre a unidade");
    static inline const QString examples = QStringLiteral("Exemplos");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString select = QStringLiteral("Selecionar");
};

// The unit picker: the groups and the current group's units with what each
// one is for; below 640 wide the information stands above the lists. It
// always has a group and a unit chosen.
class MaterialUnitPickerDialog : public QuarvDialogFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 640;

    explicit MaterialUnitPickerDialog(std::optional<MaterialUnitSelection> initial = std::nullopt,
                                      QWidget *parent = nullptr);

    const MaterialUnitGroup &currentGroup() const;
    const MaterialUnitOption *currentUnit() const;

    void selectGroup(int index);
    void selectUnit(int index);
    // Closes with the current group and unit (nothing happens without a unit).
    void choose();

    QListWidget *groupList() const { return m_groups; }
    QListWidget *unitList() const { return m_units; }
    QWidget *infoPanel() const { return m_info; }
    bool isNarrow() const { return m_narrow; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

private:
    void renderUnits();
    void renderInfo();

    int m_group = 0;
    int m_unit = -1;
    bool m_narrow = false;
    bool m_rendering = false;
    QBoxLayout *m_panels = nullptr;
    QWidget *m_selector = nullptr;
    QListWidget *m_groups = nullptr;
    QListWidget *m_units = nullptr;
    QWidget *m_info = nullptr;
    QLabel *m_infoHeading = nullptr;
    QLabel *m_infoGroup = nullptr;
    QLabel *m_aboutGroup = nullptr;
    QLabel *m_aboutUnit = nullptr;
    QLabel *m_examplesTitle = nullptr;
    QLabel *m_examples = nullptr;
};

// Opens the unit picker; completes with the chosen group and unit, or none
// when the user cancels, closes it or taps outside it.
QCoro::Task<std::optional<MaterialUnitSelection>> showMaterialUnitPickerDialog(
    QWidget *context, std::optional<MaterialUnitSelection> initial = std::nullopt);

}  // namespace qv

Q_DECLARE_METATYPE(qv::MaterialUnitSelection)

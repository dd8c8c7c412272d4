#pragma once

// The material form: creates a material or edits one (name, code, category,
// unit, status, prices, the first stock of a new material and a picture) and
// saves it through the service's material creation endpoint, which takes a
// new and an edited material alike. It opens as a tall sheet that only its
// own buttons close. A failed or refused save leaves everything typed in
// place; a typed number that cannot be read stops the save and names its field.
#include "domain/entities/material_item.h"
#include "presentation/features/materials/state/material_category_catalog.h"
#include "presentation/features/materials/state/material_unit_catalog.h"
#include "presentation/features/materials/widgets/material_image_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace qv {

class FormDropdownField;
class FormTextField;

class CreateMaterialScreen : public QuarvDialogFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 640;
    static constexpr int kColumnsAbove = 900;

    CreateMaterialScreen(QStringList statuses, std::optional<MaterialItem> material, bool editing,
                         QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }
    bool isGenerating() const { return m_generating; }
    bool autoCode() const { return m_autoCode; }
    bool isCompact() const { return m_compact; }
    bool usesColumns() const { return m_columns; }
    const std::optional<MaterialCategorySelection> &categoryChoice() const { return m_category; }
    const std::optional<QString> &categoryText() const { return m_categoryText; }
    const std::optional<MaterialUnitSelection> &unitChoice() const { return m_unit; }
    const std::optional<QString> &unitText() const { return m_unitText; }
    const std::optional<PickedMaterialImage> &pickedImage() const { return m_picked; }

    FormTextField *nameField() const { return m_name; }
    FormTextField *codeField() const { return m_code; }
    FormTextField *purchaseField() const { return m_purchase; }
    FormTextField *saleField() const { return m_sale; }
    FormTextField *quantityField() const { return m_quantity; }
    FormDropdownField *statusField() const { return m_status; }
    QLabel *categoryLabel() const { return m_categoryShown; }
    QLabel *unitLabel() const { return m_unitShown; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

private:
    void buildHeader(QBoxLayout *column);
    QWidget *buildIdentityGroup();
    QWidget *buildUnitGroup();
    QWidget *buildValuesGroup();
    void buildButtons(QBoxLayout *column);
    void fillFromItem(const MaterialItem &item);
    void renderCategory();
    void renderUnit();
    void renderPicture();
    void renderBusy();
    void setAutoCode(bool on);

    QCoro::Task<> computeNextCode();
    QCoro::Task<> save();
    QCoro::Task<> chooseCategory();
    QCoro::Task<> chooseUnit();
    QCoro::Task<> pickImage();
    QCoro::Task<> loadStoredPicture();

    QStringList m_statuses;
    std::optional<MaterialItem> m_material;
    bool m_editing = false;
    bool m_autoCode = true;
    bool m_generating = false;
    bool m_saving = false;
    bool m_compact = false;
    bool m_columns = false;
    std::optional<MaterialCategorySelection> m_category;
    std::optional<QString> m_categoryText;
    std::optional<MaterialUnitSelection> m_unit;
    std::optional<QString> m_unitText;
    std::optional<PickedMaterialImage> m_picked;
    QString m_pictureAddress;
    QByteArray m_storedPicture;
    bool m_storedPictureFailed = false;

    QBoxLayout *m_groups = nullptr;
    QBoxLayout *m_buttonRow = nullptr;
    QBoxLayout *m_codeRow = nullptr;
    QPushButton *m_close = nullptr;
    FormTextField *m_name = nullptr;
    FormTextField *m_code = nullptr;
    QPushButton *m_generate = nullptr;
    QCheckBox *m_autoCodeBox = nullptr;
    QLabel *m_categoryShown = nullptr;
    QLabel *m_unitShown = nullptr;
    FormDropdownField *m_status = nullptr;
    FormTextField *m_purchase = nullptr;
    FormTextField *m_sale = nullptr;
    FormTextField *m_quantity = nullptr;
    QPushButton *m_pick = nullptr;
    QPushButton *m_undoPick = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};

// Opens the form over the screen; true when the material was saved.
QCoro::Task<bool> showMaterialFormBottomSheet(QWidget *context, bool editing, std::optional<MaterialItem> material,
                                              QStringList statuses);

}  // namespace qv

#pragma once

#include "offline/services/offline_catalog_entity_service.h"
#include "offline/storage/offline_database_models.h"
#include "presentation/features/materials/state/material_category_catalog.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv {

class QuarvDialogPrimaryButton;

struct OfflineCreateMaterialDialogTexts {
    static inline const QString title = QStringLiteral("Novo material (offline)");
    static inline const QString code = QStringLiteral("Código *");
    static inline const QString name = QStringLiteral("Nome *");
    static inline const QString noCategory = QStringLiteral("Selecione a categoria *");
    static inline const QString unit = QStringLiteral("Unidade");
    static inline const QString purchasePrice = QStringLiteral("Preço compra");
    static inline const QString salePrice = QStringLiteral("Preço venda");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString save = QStringLiteral("Salvar offline");
};

// The form of a material registered on this computer, its category chosen in
// the category picker.
class OfflineCreateMaterialDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    explicit OfflineCreateMaterialDialog(QWidget *parent = nullptr);

    QLineEdit *codeField() const { return m_code; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *categoryButton() const { return m_category; }
    QLineEdit *unitField() const { return m_unit; }
    QLineEdit *purchasePriceField() const { return m_purchase; }
    QLineEdit *salePriceField() const { return m_sale; }
    // The message under a price field that does not read (hidden while it reads).
    QLabel *purchasePriceError() const { return m_purchaseError; }
    QLabel *salePriceError() const { return m_saleError; }
    const std::optional<MaterialCategorySelection> &category() const { return m_choice; }

    // Opens the picker on the current choice; a choice replaces it.
    QCoro::Task<> pickCategory();
    // Writes the material and closes with it; on a failure the form stays open
    // with what was typed and a snack says why. A price that does not read
    // (letters, an exponent, a sign, more than 4 decimals) is named under its
    // field and nothing is written; a blank price is 0.
    void save();

private:
    void renderCategory();

    OfflineCatalogEntityService m_entities;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_category = nullptr;
    QLineEdit *m_unit = nullptr;
    QLineEdit *m_purchase = nullptr;
    QLineEdit *m_sale = nullptr;
    QLabel *m_purchaseError = nullptr;
    QLabel *m_saleError = nullptr;
    std::optional<MaterialCategorySelection> m_choice;
    bool m_picking = false;
    bool m_saved = false;
};

// "Novo material (offline)": completes with the new row, or none when the
// user cancels. The caller checks
// OfflineCatalogEntityService::canCreateMaterialOffline() first.
QCoro::Task<std::optional<OfflineMaterialRow>> showOfflineCreateMaterialDialog(QWidget *parent);

}  // namespace qv

Q_DECLARE_METATYPE(qv::OfflineMaterialRow)

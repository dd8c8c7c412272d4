#pragma once

#include "offline/services/offline_catalog_entity_service.h"
#include "offline/storage/offline_database_models.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;
class QWidget;

namespace qv {

class QuarvDialogPrimaryButton;

struct OfflineCreateSupplierDialogTexts {
    static inline const QString title = QStringLiteral("Novo fornecedor (offline)");
    static inline const QString name = QStringLiteral("Nome *");
    static inline const QString document = QStringLiteral("CPF/CNPJ");
    static inline const QString code = QStringLiteral("Código (opcional)");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString save = QStringLiteral("Salvar offline");
};

// The form of a supplier registered on this computer. One press of
// "Salvar offline" writes at most one supplier: the button is off while the
// save runs, and the local id is drawn inside the insert's transaction.
class OfflineCreateSupplierDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    explicit OfflineCreateSupplierDialog(QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *documentField() const { return m_document; }
    QLineEdit *codeField() const { return m_code; }
    QuarvDialogPrimaryButton *saveButton() const { return m_save; }
    bool isSaving() const { return m_saving; }

    // Writes the supplier and closes with it; on a failure the form stays open
    // with what was typed and a snack says why.
    void save();

private:
    void setSaving(bool saving);

    OfflineCatalogEntityService m_entities;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_code = nullptr;
    QuarvDialogPrimaryButton *m_save = nullptr;
    bool m_saving = false;
};

// Shows the dialog; completes with the new row, or none when the operator
// cancels or dismisses it.
QCoro::Task<std::optional<OfflineSupplierRow>> showOfflineCreateSupplierDialog(QWidget *parent);

}  // namespace qv

Q_DECLARE_METATYPE(qv::OfflineSupplierRow)

#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;

namespace qv {

class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

// Registers a partner by name on the service, from the partner choice: the
// name is sent trimmed and, once the service took it, handed back so the
// choice takes it at once. While the request runs both buttons are disabled
// and a second Enter does nothing; a refusal says so and keeps the dialog
// open with the name, ready for another try.
class PartnerQuickRegisterDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Cadastrar sócio");
    static inline const QString kNameLabel = QStringLiteral("Nome do sócio*");
    static inline const QString kNameRequired = QStringLiteral("Informe o nome do sócio.");
    static inline const QString kSaveFailed = QStringLiteral("Falha ao salvar sócio.");

    explicit PartnerQuickRegisterDialog(SalesLocalDataSource dataSource, QWidget *parent = nullptr);

    // "Cadastrar" and Enter in the name.
    QCoro::Task<> save();
    bool isSaving() const { return m_saving; }

    QLineEdit *nameField() const { return m_name; }
    QLabel *nameError() const { return m_error; }
    QuarvDialogPrimaryButton *registerButton() const { return m_register; }
    QuarvDialogSecondaryButton *cancelButton() const { return m_cancel; }
    QuarvProgressRing *progress() const { return m_progress; }

private:
    void setSaving(bool saving);

    SalesLocalDataSource m_dataSource;
    QLineEdit *m_name = nullptr;
    QLabel *m_error = nullptr;
    QuarvDialogPrimaryButton *m_register = nullptr;
    QuarvDialogSecondaryButton *m_cancel = nullptr;
    QuarvProgressRing *m_progress = nullptr;
    bool m_saving = false;
};

// Opens the dialog over the context (a tap outside does not close it); the
// registered name, or none when it was cancelled.
QCoro::Task<std::optional<QString>> openPartnerRegistrationModal(QWidget *context);

}  // namespace qv

#pragma once

// The form of a payee kept on this computer: its name, document and phone,
// and either a PIX key or a bank account. Used to make or edit a payee from
// the registration screen and to correct one before its upload.
#include "offline/models/offline_pagamento_record.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;

namespace qv {

class FormDropdownField;
class FormTextField;
class OfflinePagamentoService;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

struct OfflinePaymentFormTexts {
    static inline const QString kNewTitle = QStringLiteral("Novo PIX / Conta");
    static inline const QString kEditTitle = QStringLiteral("Editar cadastro");
    static inline const QString kName = QStringLiteral("Nome completo");
    static inline const QString kDocument = QStringLiteral("CPF/CNPJ");
    static inline const QString kPhone = QStringLiteral("Telefone");
    static inline const QString kPix = QStringLiteral("PIX");
    static inline const QString kConta = QStringLiteral("Conta");
    static inline const QString kKeyType = QStringLiteral("Tipo da chave");
    static inline const QString kKey = QStringLiteral("Chave PIX");
    static inline const QString kBankName = QStringLiteral("Banco");
    static inline const QString kBankCode = QStringLiteral("Codigo do banco");
    static inline const QString kBranch = QStringLiteral("Agencia");
    static inline const QString kAccount = QStringLiteral("Conta");
    static inline const QString kAccountType = QStringLiteral("Tipo (Corrente/Poupanca)");
    static inline const QString kKeyMissing = QStringLiteral("Informe a chave PIX");
    static inline const QString kAccountMissing = QStringLiteral("Informe agencia ou conta");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kSave = QStringLiteral("Salvar");
    static inline const QString kDefaultKeyType = QStringLiteral("Celular");
    static inline const QStringList kKeyTypes{QStringLiteral("Celular"), QStringLiteral("CPF"), QStringLiteral("CNPJ"),
                                              QStringLiteral("E-mail"), QStringLiteral("Chave aleatoria")};
};

class OfflinePaymentFormDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    // record: the payee to edit (none for a new one); title: none for the
    // default of a new or an edited payee.
    OfflinePaymentFormDialog(OfflinePagamentoService *service, std::optional<OfflinePagamentoRecord> record = {},
                             QString title = {}, QWidget *parent = nullptr);

    OfflinePaymentKind kind() const { return m_kind; }
    void setKind(OfflinePaymentKind kind);
    bool isSaving() const { return m_saving; }

    FormTextField *nameField() const { return m_name; }
    FormTextField *documentField() const { return m_document; }
    FormTextField *phoneField() const { return m_phone; }
    FormDropdownField *keyTypeField() const { return m_keyType; }
    FormTextField *keyField() const { return m_key; }
    FormTextField *bankNameField() const { return m_bankName; }
    FormTextField *bankCodeField() const { return m_bankCode; }
    FormTextField *branchField() const { return m_branch; }
    FormTextField *accountField() const { return m_account; }
    FormTextField *accountTypeField() const { return m_accountType; }
    QPushButton *pixChoice() const { return m_pixChoice; }
    QPushButton *contaChoice() const { return m_contaChoice; }
    QuarvDialogPrimaryButton *saveButton() const { return m_save; }

    // Validates every field shown; when all pass, writes the payee and closes
    // with it. A failed write keeps the form open with what was typed.
    void save();

private:
    bool validateAll();
    void setSaving(bool saving);
    void showKindFields();

    OfflinePagamentoService *m_service = nullptr;
    std::optional<OfflinePagamentoRecord> m_record;
    OfflinePaymentKind m_kind = OfflinePaymentKind::pix;
    bool m_saving = false;

    FormTextField *m_name = nullptr;
    FormTextField *m_document = nullptr;
    FormTextField *m_phone = nullptr;
    QPushButton *m_pixChoice = nullptr;
    QPushButton *m_contaChoice = nullptr;
    QWidget *m_pixBlock = nullptr;
    QWidget *m_contaBlock = nullptr;
    FormDropdownField *m_keyType = nullptr;
    FormTextField *m_key = nullptr;
    FormTextField *m_bankName = nullptr;
    FormTextField *m_bankCode = nullptr;
    FormTextField *m_branch = nullptr;
    FormTextField *m_account = nullptr;
    FormTextField *m_accountType = nullptr;
    QuarvDialogSecondaryButton *m_cancel = nullptr;
    QuarvDialogPrimaryButton *m_save = nullptr;
};

// Shows the form; completes with the saved payee, or none when it was
// cancelled or dismissed.
QCoro::Task<std::optional<OfflinePagamentoRecord>> showOfflinePaymentFormDialog(
    QWidget *context, OfflinePagamentoService *service, std::optional<OfflinePagamentoRecord> record = {},
    QString title = {});

}  // namespace qv

Q_DECLARE_METATYPE(qv::OfflinePagamentoRecord)

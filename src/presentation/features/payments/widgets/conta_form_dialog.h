#pragma once

// The form of one bank account of a payee: the bank (picked from the list of
// banks or typed), its code, the branch, the account and its type. It saves
// nothing; it answers the account with the keys of the service's account
// records and the caller stores it.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qv {

class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

struct ContaFormTexts {
    static inline const QString kTitulo = QStringLiteral("Adicionar conta bancária");
    static inline const QString kBanco = QStringLiteral("Banco");
    static inline const QString kInformarManual = QStringLiteral("Não encontrou? Informar banco manualmente");
    static inline const QString kUsarLista = QStringLiteral("Usar banco da lista");
    static inline const QString kBancoNomeManual = QStringLiteral("Banco (nome manual)");
    static inline const QString kBancoNome = QStringLiteral("Banco (nome)");
    static inline const QString kCodigo = QStringLiteral("Código do banco");
    static inline const QString kAgencia = QStringLiteral("Agência *");
    static inline const QString kConta = QStringLiteral("Conta *");
    static inline const QString kTipoConta = QStringLiteral("Tipo de conta");
    static inline const QString kCorrente = QStringLiteral("Corrente");
    static inline const QString kPoupanca = QStringLiteral("Poupança");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kAdicionar = QStringLiteral("Adicionar");
};

class ContaFormDialog : public QWidget {
    Q_OBJECT
public:
    explicit ContaFormDialog(SalesLocalDataSource dataSource, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QStringList &bancos() const { return m_bancos; }
    const std::optional<QString> &bancoSelecionado() const { return m_bancoSelecionado; }
    bool nomeManual() const { return m_nomeManual; }

    QComboBox *bankList() const { return m_bankList; }
    QPushButton *manualToggle() const { return m_toggle; }
    QLineEdit *bankNameField() const { return m_bankName; }
    QLabel *bankNameLabel() const { return m_bankNameLabel; }
    QLineEdit *bankCodeField() const { return m_bankCode; }
    QLineEdit *agencyField() const { return m_agency; }
    QLineEdit *accountField() const { return m_account; }
    QComboBox *accountTypeList() const { return m_accountType; }
    QuarvDialogPrimaryButton *addButton() const { return m_add; }
    QuarvDialogSecondaryButton *cancelButton() const { return m_cancel; }

    void escolherBanco(const QString &nome);
    void alternarNomeManual();
    // The account when branch and account are filled, else nothing.
    std::optional<QJsonObject> resultado() const;

private:
    QCoro::Task<> loadBancos();
    void adicionar();
    void render();

    SalesLocalDataSource m_dataSource;
    bool m_loading = false;
    QStringList m_bancos;
    std::optional<QString> m_bancoSelecionado;
    bool m_nomeManual = false;
    bool m_rendering = false;

    QProgressBar *m_progress = nullptr;
    QLabel *m_bankListLabel = nullptr;
    QComboBox *m_bankList = nullptr;
    QPushButton *m_toggle = nullptr;
    QLabel *m_bankNameLabel = nullptr;
    QLineEdit *m_bankName = nullptr;
    QLineEdit *m_bankCode = nullptr;
    QLineEdit *m_agency = nullptr;
    QLineEdit *m_account = nullptr;
    QComboBox *m_accountType = nullptr;
    QuarvDialogSecondaryButton *m_cancel = nullptr;
    QuarvDialogPrimaryButton *m_add = nullptr;
};

// Shows the form; nothing when it was cancelled or closed, else the account:
// "banco_nome" and "banco_codigo" (null when blank), "agencia", "conta" and
// "tipo_conta" ("Corrente" or "Poupança").
QCoro::Task<std::optional<QJsonObject>> showContaFormDialog(QWidget *context, SalesLocalDataSource dataSource);

}  // namespace qv

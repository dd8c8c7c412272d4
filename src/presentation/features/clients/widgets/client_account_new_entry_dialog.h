#pragma once

// The dialog that posts one manual movement to a client's current account: an
// advance (with its term and the credit concession around it), a payment by
// the client, or a positive or negative adjustment. The statement screen and
// the clients list open it.
#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;

namespace qv {

class AppScope;
class FormTextField;

// A kind of movement a user may post by hand. `credito` raises the client's
// balance; the others lower it.
struct ClientAccountMovimentoTipo {
    QString codigo;
    QString rotulo;
    bool credito = false;
};

// The four kinds, in the order the dialog and the statement's kind filter
// offer them.
const QList<ClientAccountMovimentoTipo> &clientAccountMovimentoTipos();

// The key of a client's account requests: its id, else its code, else its name.
QString clientAccountKeyOf(const ContactSummary &client);

struct ClientAccountEntryTexts {
    static inline const QString kTitle = QStringLiteral("Novo lancamento");
    static inline const QString kTipo = QStringLiteral("Tipo de movimento");
    static inline const QString kValor = QStringLiteral("Valor");
    static inline const QString kHintCredito = QStringLiteral("Credito: aumenta o saldo do cliente.");
    static inline const QString kHintDebito = QStringLiteral("Debito: reduz o saldo do cliente.");
    static inline const QString kPrazo = QStringLiteral("Prazo em dias");
    static inline const QString kPrazoHint = QStringLiteral("Em quantos dias este adiantamento deve ser quitado.");
    static inline const QString kObservacao = QStringLiteral("Observacao (opcional)");
    static inline const QString kValorInvalido = QStringLiteral("Informe um valor maior que zero.");
    static inline const QString kPrazoInvalido =
        QStringLiteral("Informe o prazo em dias (minimo 1) para o adiantamento.");
    static inline const QString kDividaTitulo = QStringLiteral("Empréstimo com dívida em aberto");
    static inline const QString kDividaContinuar = QStringLiteral("Continuar");
    static inline const QString kFalhaRegistro = QStringLiteral("Falha ao registrar o lancamento. Tente novamente.");
    static QString dividaMensagem(double saldoAtual, double valor);
};

// The form of the dialog and its save.
//
// One entry, one key: the first send makes an Idempotency-Key and keeps it,
// with the credit concession's outcome, while kind, amount, term and note
// stay as they were sent. A retry after a lost answer sends the same key and
// runs no second simulation nor registers a second request, so the service
// can never post the advance twice; a changed field starts anew.
class ClientAccountNewEntryForm : public QWidget {
    Q_OBJECT
public:
    ClientAccountNewEntryForm(ContactSummary client, QString clientKey, double saldoAtual,
                              SalesLocalDataSource dataSource, QWidget *parent = nullptr);

    QComboBox *tipoBox() const { return m_tipo; }
    FormTextField *valorField() const { return m_valor; }
    FormTextField *prazoField() const { return m_prazo; }
    FormTextField *observacaoField() const { return m_observacao; }
    QLabel *hintLabel() const { return m_hint; }
    QLabel *errorLabel() const { return m_error; }
    bool isSaving() const { return m_saving; }
    const ClientAccountMovimentoTipo &tipo() const;

    // Checks the fields, asks what must be asked and posts the entry; closes
    // the dialog with the new balance (a double) once the service took it.
    QCoro::Task<> submit();

Q_SIGNALS:
    void savingChanged(bool saving);

private:
    // What was last sent, and what it is sent with again while unchanged.
    struct SentEntry {
        QString codigo;
        qint64 cents = 0;
        std::optional<int> prazoDias;
        QString observacao;
        QString idempotencyKey;
        std::optional<qint64> solicitacaoId;

        bool sameValues(const SentEntry &other) const {
            return codigo == other.codigo && cents == other.cents && prazoDias == other.prazoDias &&
                   observacao == other.observacao;
        }
    };

    void applyTipo();
    void setSaving(bool saving);
    void setError(std::optional<QString> text);
    // The credit concession of an advance; false when the operator stays.
    QCoro::Task<bool> runConcession(SentEntry &entry);

    ContactSummary m_client;
    QString m_clientKey;
    double m_saldoAtual = 0;
    SalesLocalDataSource m_dataSource;
    int m_tipoIndex = 0;
    bool m_saving = false;
    bool m_asking = false;
    std::optional<SentEntry> m_sent;
    QComboBox *m_tipo = nullptr;
    FormTextField *m_valor = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_prazoBox = nullptr;
    FormTextField *m_prazo = nullptr;
    FormTextField *m_observacao = nullptr;
    QLabel *m_error = nullptr;
};

// Opens the dialog over `context` (a tap outside does not close it) for the
// client, with `saldo` as the balance it warns on (else the client's, else 0).
// The client's new balance after a saved entry; none when closed unsaved.
QCoro::Task<std::optional<double>> showClientAccountEntryDialog(QWidget *context, ContactSummary contact,
                                                                std::optional<double> saldo = std::nullopt);
QCoro::Task<std::optional<double>> showClientAccountEntryDialog(QWidget *context, ContactSummary contact,
                                                                std::optional<double> saldo, AppScope &scope);

}  // namespace qv

#pragma once

// The choice of the instrument that receives a purchase's payment: one row per
// PIX key and per bank account of a payee, and, for a payee saved on the
// service, the rows that add a key or an account there (a key can also be
// corrected from its row) through the payee forms of the purchase
// (PurchasePayeeForms). Whatever is added or corrected is saved on the
// payee at once, also when the cashier then cancels.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace qv {

struct CaixaPaymentOptionTexts {
    static inline const QString kAdicionarPix = QStringLiteral("Adicionar chave PIX");
    static inline const QString kAdicionarConta = QStringLiteral("Adicionar conta bancária");
    static inline const QString kEditarTooltip = QStringLiteral("Editar chave / tipo");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kChaveJaCadastrada = QStringLiteral("Chave PIX ja cadastrada");
    static inline const QString kChaveJaCadastradaFallback =
        QStringLiteral("Esta chave PIX ja esta cadastrada. Digite uma chave diferente.");
    static inline const QString kCadastro = QStringLiteral("cadastro");
};

// The rows of the choice, rebuilt from the working payee after each add or
// edit that did not end in a choice.
class CaixaPaymentOptionChooser : public QWidget {
    Q_OBJECT
public:
    CaixaPaymentOptionChooser(QJsonObject payee, SalesLocalDataSource dataSource, QWidget *parent = nullptr);

    const QJsonObject &workingPayee() const { return m_payee; }
    const QList<QJsonObject> &options() const { return m_options; }
    qint64 payeeId() const { return m_id; }
    // Where the chosen option is put before the route closes; it outlives the chooser.
    std::shared_ptr<std::optional<QJsonObject>> result() const { return m_result; }

    QCoro::Task<std::optional<QJsonObject>> abrirAddPix();
    QCoro::Task<std::optional<QJsonObject>> abrirAddConta();
    QCoro::Task<std::optional<QJsonObject>> abrirEditPix(QJsonObject option);

private:
    void rebuild();
    void choose(const QJsonObject &option);
    // Runs an add or edit; its option closes the choice, none rebuilds it.
    QCoro::Task<> runAction(QCoro::Task<std::optional<QJsonObject>> action);
    void takePayee(const QJsonObject &payee);

    QJsonObject m_payee;
    SalesLocalDataSource m_dataSource;
    QList<QJsonObject> m_options;
    qint64 m_id = 0;
    std::shared_ptr<std::optional<QJsonObject>> m_result;
    QVBoxLayout *m_rows = nullptr;
    bool m_closed = false;
};

// Shows the choice over `context` and completes with the chosen option, or
// none. A payee not saved on the service (id below 1) with one option gives it
// without asking, and with none gives none.
QCoro::Task<std::optional<QJsonObject>> pickPaymentOptionFromUsuario(
    QWidget *context, QJsonObject payee, SalesLocalDataSource dataSource,
    QString titlePrefix = CaixaPaymentPartiesTexts::kSelecionarPixOuConta);

}  // namespace qv

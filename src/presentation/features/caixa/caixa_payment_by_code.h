#pragma once

#include "presentation/features/caixa/state/caixa_payment_rules.h"

#include "domain/entities/caixa_payment_lookup.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace qv {

class AppScope;
class Router;

struct CaixaPaymentByCodeTexts {
    static inline const QString kNoPermission = QStringLiteral("Sem permissão para abrir o caixa.");
    static inline const QString kForeignPix =
        QStringLiteral("QR PIX sem identificação Quarvex do pedido. Use o número do pedido ou o QR do cupom Quarvex.");
    static inline const QString kInactive = QStringLiteral("Caixa está desativado nas configurações");
    static inline const QString kNotFound = QStringLiteral("Pagamento não encontrado para o número do pedido informado.");
    static inline const QString kProcessed = QStringLiteral("Esta operação já foi processada.");
    static inline const QString kCancelled = QStringLiteral("Confirmação cancelada.");
    static inline const QString kInvalidUser = QStringLiteral("Usuário inválido para confirmar pagamento");
    static inline const QString kConfirmed = QStringLiteral("Pagamento confirmado com sucesso");
    static inline const QString kConfirmError = QStringLiteral("Erro ao confirmar pagamento");
    // The confirmation's answer was lost and a second look could not tell
    // whether the payment was stored.
    static inline const QString kUnverified = QStringLiteral(
        "Não foi possível confirmar. Verifique em Pedidos se o pagamento já foi registrado antes de tentar de novo.");
    static constexpr std::chrono::milliseconds kUnverifiedDuration{8000};
    static inline const QString kReceiptFailed = QStringLiteral("Falha ao imprimir o cupom do pedido.");
    static inline const QString kRetry = QStringLiteral("Tentar novamente");
    static inline const QString kClose = QStringLiteral("Fechar");
    static inline const QString kNoOrderNumber = QStringLiteral("Pedido sem número para buscar imagens.");
    static inline const QString kNoPhotos = QStringLiteral("Nenhuma foto de painel ou plataforma encontrada neste pedido.");
    // "Este QR PIX é de outra empresa (QV<tenant>). …"
    static QString otherTenant(qint64 tenant);
    // The payment stands; its proofs or its credit link did not go through.
    static QString proofsNotSent(const QString &orderNumber);
    static QString creditNotLinked(const QString &orderNumber);
};

// Opening the payment of a scanned or typed code.
class CaixaPaymentByCode {
public:
    // Kept for the callers that name the texts through the class.
    static inline const QString kNoPermission = CaixaPaymentByCodeTexts::kNoPermission;
    static inline const QString kForeignPix = CaixaPaymentByCodeTexts::kForeignPix;

    // The cash-desk location of a scanned text with "_scan" set to the given
    // time, so the same code read twice opens a fresh cash desk; empty when the
    // text holds no payment code.
    static QString scanLocation(const QString &text, qint64 nowMs);
};

struct CaixaPaymentByCodeOptions {
    // The tenant the code is expected to belong to (from a route).
    std::optional<qint64> expectedPixTenant;
    // Run after a confirmation.
    std::function<void()> onAfterConfirmed;
};

// From a receipt's code to a payment recorded on the service: the cashier's
// right, the tenant of a PIX code, the session, the local settings and the
// lookup (read together), the notices of a payment already made or of
// diverging prices, the confirmation dialog, the confirmation, and after it
// the credit link, the proofs, the receipt and the refresh of the screens.
// The newest opening wins: an older one still on its way ends `cancelled`,
// and an older confirmation dialog still open is closed. Messages and
// dialogs go over the context while it exists.
QCoro::Task<CaixaPaymentByCodeResult> openCaixaPaymentByCode(QWidget *context, QString code, AppScope &scope,
                                                            CaixaPaymentByCodeOptions options = {});

// The steps from a payment's lookup to its confirmation on the service, shared
// by the payment by code and the receivables of the cash desk: the notice of a
// payment already made or blocked, the notice of diverging prices, the
// confirmation dialog, the confirmation, and after it the credit link, the
// proofs, the receipt and the refresh of the screens. What fails after the
// service confirmed is told with "Tentar novamente", which re-sends only that.
struct CaixaConfirmFlow {
    QString code;  // the payment's code (may be empty for a receivable)
    // Above 0 for a receivable: it is sent with the confirmation, its proofs
    // go under it, its texts are the receivables', and a cancel is silent.
    qint64 receivableId = 0;
    bool hasOpenSession = false;
    // False once a newer opening took over.
    std::function<bool()> isCurrent;
    // Run as the confirmation dialog is about to open.
    std::function<void()> onDialogOpening;
    // Run when the confirmation is about to be sent.
    std::function<void()> onSending;
    // Run after a confirmation.
    std::function<void()> onAfterConfirmed;
};
QCoro::Task<CaixaPaymentByCodeResult> confirmCaixaLookup(QPointer<QWidget> context, AppScope &scope,
                                                         SalesLocalDataSource dataSource, CaixaPaymentLookup lookup,
                                                         CaixaConfirmFlow flow);

// Closes the confirmation dialog an opening holds open, if any; its opening
// then ends `cancelled`.
QCoro::Task<> dismissActiveCaixaPaymentDialog();

// Shows the photos of an order's items in the gallery.
QCoro::Task<> mostrarImagensRemotasPedido(QWidget *context, SalesLocalDataSource dataSource, QString orderNumber);

// Goes to the cash desk with the scanned text's code through the router,
// without messages; a text without a code does nothing.
QCoro::Task<> navigateCupomScanToCaixaWithRouter(Router &router, QString code);

}  // namespace qv

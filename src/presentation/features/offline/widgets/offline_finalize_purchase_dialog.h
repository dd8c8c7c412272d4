#pragma once

// The finalize dialog of an offline purchase: the order's summary, the payee
// it is paid to (picked from the local payee list), and the confirmation.
#include "offline/models/offline_pagamento_record.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class OfflinePagamentoService;

struct OfflineFinalizePurchaseDialogTexts {
    static inline const QString kTitle = QStringLiteral("Finalizar compra");
    static inline const QString kPaymentHeading = QStringLiteral("Pagamento");
    static inline const QString kNoPayee = QStringLiteral("Nenhum pagamento selecionado");
    static inline const QString kSelect = QStringLiteral("Selecionar PIX/Conta");
    static inline const QString kRegister = QStringLiteral("Cadastro PIX/Conta");
    static inline const QString kRequired =
        QStringLiteral("Pagamento obrigatorio para finalizar (mesma regra da compra online).");
    static inline const QString kNoLocalPayees = QStringLiteral(
        "Nenhum cadastro PIX/conta local. Crie um cadastro ou atualize os materiais nas Configuracoes (com internet).");
    static inline const QString kSelectTitle = QStringLiteral("Selecionar pagamento");
    static inline const QString kPayeeMissing = QStringLiteral("Selecione PIX ou conta bancaria para finalizar a compra.");
    static inline const QString kConfirmTitle = QStringLiteral("Confirmar finalização");
    static inline const QString kConfirm = QStringLiteral("Sim, finalizar");
    static inline const QString kNo = QStringLiteral("Não");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kFinalize = QStringLiteral("Finalizar");
    static inline const QString kClose = QStringLiteral("Fechar");
};

struct OfflineFinalizePurchaseDialogResult {
    bool confirmed = true;
    std::optional<OfflinePagamentoRecord> payment;
};

// The payee's line in the card and the picker: its name, " · " and its subtitle.
QString offlinePayeeLabel(const OfflinePagamentoRecord &record);

// "Deseja finalizar a compra OFF-n?", the supplier and, outside restricted
// mode, the total.
QString offlineFinalizeConfirmMessage(const QString &orderLabel, const QString &supplierName, double total,
                                      bool restricted);

struct OfflineFinalizePurchaseDialogOptions {
    // The local payee list; unset reads the given service (or a service of its own).
    std::function<QList<OfflinePagamentoRecord>()> listPayees;
    // Whether a payee with payment data is required; unset reads the receipt setting.
    std::optional<bool> requirePayee;
};

// None when cancelled; the chosen payee otherwise.
QCoro::Task<std::optional<OfflineFinalizePurchaseDialogResult>> showOfflineFinalizePurchaseDialog(
    QWidget *context, std::optional<OfflinePagamentoRecord> currentPayment, int itemCount, QString orderLabel,
    OfflinePagamentoService *pagamentoService, double total, bool restricted, qint64 supplierId, QString supplierName,
    OfflineFinalizePurchaseDialogOptions options = {});

}  // namespace qv

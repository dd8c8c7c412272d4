#pragma once

// The end of an offline purchase: the finalize dialog, the storing of the
// order (and the removal of the saved draft) in one transaction, and the
// provisional receipt. The purchase screen calls it from "Finalizar compra",
// keeps its draft writes stopped until it has reset itself, then refreshes
// the orders tab.
#include "domain/entities/sale_line.h"
#include "offline/models/offline_pagamento_record.h"
#include "offline/storage/offline_database_models.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class OfflinePagamentoService;

namespace offline_finalize_text {
inline const QString kNoLines = QStringLiteral("Adicione pelo menos um item.");
inline const QString kNoSupplier = QStringLiteral(
    "Fornecedor \"Não identificado\" não está no lista de materiais no aparelho. Atualize em Configuracoes.");
inline const QString kUpdateRefused = QStringLiteral("Nao foi possivel atualizar o pedido offline.");
inline const QString kPrintFailedPrefix = QStringLiteral("Falha ao imprimir: ");
}  // namespace offline_finalize_text

// What the purchase screen hands over.
struct OfflinePurchaseFinalizeInput {
    QList<PurchaseLine> lines;
    std::optional<OfflineSupplierRow> selectedSupplier;
    // The catalogue's "Não identificado" row, used when no supplier is chosen.
    std::optional<OfflineSupplierRow> unknownSupplier;
    QList<OfflineMaterialRow> materials;
    std::optional<OfflinePagamentoRecord> selectedPayee;
    // The payee list the dialog offers; none takes a service of its own.
    OfflinePagamentoService *payeeService = nullptr;
    // The number the next new order gets (the screen shows "OFF-" and it).
    qint64 previewOrderNumber = 1;
    std::optional<QString> editingOrderUuid;
    std::optional<qint64> editingOrderLocalNumber;
    // None: read from OfflineRestrictedSettingsStore when the finalize starts
    // (what the screen should leave); given: used as it is.
    std::optional<bool> restricted;
    // Shown as they happen (the screen's snack bar): refusals, failures, a
    // print failure. The closing message is in the outcome instead, for the
    // screen to show after its reset.
    std::function<void(const QString &message)> showMessage;
};

enum class OfflinePurchaseFinalizeStatus {
    cancelled,  // refused before the dialog, or the dialog was cancelled: nothing stored
    saved,      // the order is stored and the draft removed
    failed,     // nothing stored (or, for an edited order, the row refused)
};

struct OfflinePurchaseFinalizeOutcome {
    OfflinePurchaseFinalizeStatus status = OfflinePurchaseFinalizeStatus::cancelled;
    // The restricted flag the finalize read (the screen keeps it).
    bool restricted = false;
    // The payee after the dialog: the one picked there, else the screen's.
    std::optional<OfflinePagamentoRecord> selectedPayee;
    // saved: "OFF-" and the number the storing transaction allocated (or the
    // edited order's), that number and the row's uuid.
    QString orderLabel;
    std::optional<qint64> localOrderNumber;
    QString uuid;
    bool updatedExistingOrder = false;
    // saved: the number the next order gets (the screen resets with it).
    qint64 nextPreviewOrderNumber = 1;
    // saved: "Compra offline OFF-n registrada." or "Pedido offline OFF-n
    // atualizado."; failed: the failure's text (already given to showMessage).
    QString message;
    // A print failure ("Falha ao imprimir: " and its text); the order stays stored.
    std::optional<QString> printFailure;

    bool saved() const { return status == OfflinePurchaseFinalizeStatus::saved; }
};

// The finalize flow. Never throws: every failure is in the outcome.
QCoro::Task<OfflinePurchaseFinalizeOutcome> finalizeOfflinePurchase(QWidget *parent, OfflinePurchaseFinalizeInput input);

}  // namespace qv

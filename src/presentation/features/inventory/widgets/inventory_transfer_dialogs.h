#pragma once

// The three dialogs of a transfer between materials: the source (from the
// action bar), the target with its quantity, and who authorises it. Each opens
// over `context`, is not closed by a tap outside, and takes its compact form
// below 720 pixels of screen width.
#include "domain/entities/inventory_item.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct InventoryTransferDialogTexts {
    static inline const QString kSourceTitle = QStringLiteral("Selecionar material de origem");
    static inline const QString kSourceHelpTitle = QStringLiteral("Como funciona a transferência");
    static inline const QString kSourceHelp1 = QStringLiteral("1) Escolha o material de origem (com saldo).");
    static inline const QString kSourceHelp2 =
        QStringLiteral("2) Depois escolha o material de destino e a quantidade.");
    static inline const QString kSourceHelp3 =
        QStringLiteral("3) O estoque sai da origem e entra no destino na mesma quantidade.");
    static inline const QString kSourceHelp4 = QStringLiteral("4) O custo médio acompanha a quantidade transferida.");
    static inline const QString kSourceSearch = QStringLiteral("Buscar material de origem");
    static inline const QString kSourceNone = QStringLiteral("Nenhum material de origem encontrado.");
    static inline const QString kSelect = QStringLiteral("Selecionar");
    static inline const QString kCancel = QStringLiteral("Cancelar");

    static inline const QString kTargetTitlePrefix = QStringLiteral("Transferir de ");
    static inline const QString kTargetExplanation = QStringLiteral(
        "Informe a quantidade e escolha o destino. A mesma quantidade sai da origem e entra no destino, levando o "
        "custo médio correspondente.");
    static inline const QString kTargetSearch = QStringLiteral("Buscar material destino");
    static inline const QString kTargetNone = QStringLiteral("Nenhum material encontrado.");
    static inline const QString kTransfer = QStringLiteral("Transferir");
    static inline const QString kClose = QStringLiteral("Fechar");

    static inline const QString kAuthorisationTitle = QStringLiteral("Autorizar transferência");
    static inline const QString kUser = QStringLiteral("Usuário");
    static inline const QString kPassword = QStringLiteral("Senha");
    static inline const QString kConfirm = QStringLiteral("Confirmar");
};

// The source: one of `candidates` (already filtered and sorted), none when cancelled.
QCoro::Task<std::optional<InventoryItem>> showInventoryTransferSourceDialog(QWidget *context,
                                                                            QList<InventoryItem> candidates);

// What the target dialog closes with: the target and the quantity to move
// (above 0, not above the source's balance).
struct InventoryTransferParams {
    InventoryItem target;
    double quantity = 0;
};

// The target and the quantity, from `targets` (already without the source and
// sorted); each target keeps its own quantity field and error while the
// search changes. None when closed.
QCoro::Task<std::optional<InventoryTransferParams>> showInventoryTransferTargetDialog(QWidget *context,
                                                                                     InventoryItem source,
                                                                                     QList<InventoryItem> targets);

// Who authorises the transfer, as typed (not trimmed). The password is
// obscured on screen and never written anywhere.
struct InventoryTransferAuthorisation {
    QString user;
    QString password;
};

// `line` is the sentence naming the transfer; the user field starts with
// `rememberedUser`. None when cancelled.
QCoro::Task<std::optional<InventoryTransferAuthorisation>> showInventoryTransferAuthorisationDialog(
    QWidget *context, QString line, QString rememberedUser);

}  // namespace qv

#pragma once

// The confirmation every direct change of a stock balance passes: the
// material, its balance before and after, the reason, and a six-digit code
// shown by the dialog that the user types back; when asked, the password of
// the signed-in user too. The dialog sends nothing: it hands the trimmed
// reason (and the password typed) back to the stock screen, which posts the
// change.
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct CriticalStockAdjustmentResult {
    QString motivo;  // trimmed, never empty
    // The password typed in this dialog, trimmed and never empty; none when
    // the dialog did not ask for it. Never stored anywhere.
    std::optional<QString> senha;
};

struct CriticalStockAdjustmentRequest {
    QString title;         // the action's label ("Zerar estoque", ...)
    QString materialName;
    QString materialCode;
    double currentQuantity = 0;
    double newQuantity = 0;
    QString unit;          // "un" is shown when blank
    // The login whose password the dialog asks for (the signed-in user's);
    // none: no password field.
    std::optional<QString> passwordOf;
};

struct CriticalStockAdjustmentTexts {
    static inline const QString kWarning =
        QStringLiteral("Esta operação modifica diretamente o saldo do estoque e será registrada para auditoria.");
    static inline const QString kReasonLabel = QStringLiteral("Motivo do ajuste *");
    static inline const QString kCodePrefix = QStringLiteral("Código de confirmação: ");
    static inline const QString kCodeLabel = QStringLiteral("Digite o código acima para confirmar");
    static inline const QString kReasonMissing = QStringLiteral("Informe o motivo do ajuste.");
    static inline const QString kCodeWrong = QStringLiteral("Código incorreto.");
    // The password field's caption is the prefix, the login and " *".
    static inline const QString kPasswordLabelPrefix = QStringLiteral("Senha de ");
    static inline const QString kPasswordMissing = QStringLiteral("Informe sua senha.");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kConfirm = QStringLiteral("Confirmar ajuste");
};

// Opens the dialog (a tap outside does not close it) over `context`; the code
// is drawn from the state container's ConfirmCodeSource once per opening.
// Completes with the reason when confirmed, none when cancelled or closed.
QCoro::Task<std::optional<CriticalStockAdjustmentResult>> showCriticalStockAdjustmentDialog(
    QWidget *context, CriticalStockAdjustmentRequest request);

}  // namespace qv

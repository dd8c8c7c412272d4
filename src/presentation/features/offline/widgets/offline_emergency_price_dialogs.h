#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct OfflineEmergencyPriceDialogTexts {
    static inline const QString kPasswordTitle = QStringLiteral("Emergência — preços");
    static inline const QString kPasswordMessage =
        QStringLiteral("Digite a senha do modo offline para alterar preços de compra.");
    static inline const QString kPasswordField = QStringLiteral("Senha do modo offline");
    static inline const QString kPasswordEmpty = QStringLiteral("Informe a senha do modo offline.");
    static inline const QString kContinue = QStringLiteral("Continuar");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kPriceTitle = QStringLiteral("Preço de compra");
    static inline const QString kPriceField = QStringLiteral("Novo preço de compra (R$)");
    static inline const QString kPriceTable = QStringLiteral("Tabela: ");
    static inline const QString kSave = QStringLiteral("Salvar");
};

// The password asked before emergency prices can be changed. Not closed by a
// click outside it; "Continuar" or Enter with a blank field keeps it open
// with "Informe a senha do modo offline.", and typing clears that. Completes
// with the text exactly as typed, or nothing when cancelled. Both dialogs
// close with nothing when context is destroyed.
QCoro::Task<std::optional<QString>> showOfflineEmergencyPasswordDialog(QWidget *context);

// A material's new purchase price in a table, the field pre-filled with
// initialText and taking only digits, "." and ",". Completes with the text
// as typed on "Salvar" or Enter, or nothing when cancelled; a text that does
// not read as a price (readOfflinePrice) keeps the dialog open with its
// message under the field.
QCoro::Task<std::optional<QString>> showOfflineEmergencyPriceDialog(QWidget *context, QString code, QString name,
                                                                    QString tableName, QString initialText);

}  // namespace qv

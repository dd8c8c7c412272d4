#pragma once

// The payee dialogs of an order's details: the picker of registered payees
// (searched on the service as the operator types; only the newest search's
// answer is shown), the choice between one payee's PIX keys and accounts, and
// the PIX and bank account dialogs of the payee saved on the order.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/state/order_details_values.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

struct OrderPayeeDialogTexts {
    static inline const QString kPickerTitle = QStringLiteral("Selecionar beneficiário");
    static inline const QString kSearchLabel = QStringLiteral("Buscar por nome, documento, telefone, PIX ou banco");
    static inline const QString kNone = QStringLiteral("Nenhum beneficiário encontrado.");
    static inline const QString kSearchFailed = QStringLiteral("Não foi possível buscar os beneficiários agora.");
    static inline const QString kRetry = QStringLiteral("Tentar novamente");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kNoRows = QStringLiteral("Cadastro sem PIX ou conta bancária.");
    static inline const QString kRowChoicePrefix = QStringLiteral("Selecionar PIX ou conta de ");
    static inline const QString kPixTitle = QStringLiteral("Dados PIX do pedido");
    static inline const QString kBankTitle = QStringLiteral("Dados da conta bancária");
    static inline const QString kNoQr = QStringLiteral("Não foi possível gerar o QR Code PIX.");
    static inline const QString kPriceOn = QStringLiteral("Preço no QR: ligado");
    static inline const QString kPriceOff = QStringLiteral("Preço no QR: desligado");
    static inline const QString kCopyPaste = QStringLiteral("Copiar código copia e cola");
    static inline const QString kCopy = QStringLiteral("Copiar código");
    static inline const QString kCopied = QStringLiteral("Código copia e cola PIX copiado!");
    static inline const QString kChange = QStringLiteral("Trocar beneficiário");
    static inline const QString kClose = QStringLiteral("Fechar");
};

// The count line of the picker.
QString payeePickerCountLine(int shown, int matching, int registered);

// Opens the picker; the chosen payee's row (one PIX key or one account), or
// none when it was closed without a choice.
QCoro::Task<std::optional<QJsonObject>> showOrderDetailsPayeePicker(QWidget *context,
                                                                   SalesLocalDataSource dataSource);

struct OrderPixDialogData {
    OrderPayee payee;
    double amount = 0;
    // The number the details were opened with (the payment code's txid).
    QString numeroPedido;
};

// The payment code the dialog shows for its data and switch.
QCoro::Task<QString> orderPixDialogPayload(OrderPixDialogData data, bool withPrice);

QCoro::Task<> showOrderDetailsPixDialog(QWidget *context, OrderPixDialogData data, std::function<void()> onChange);
QCoro::Task<> showOrderDetailsBankDialog(QWidget *context, OrderPayee payee, std::function<void()> onChange);

}  // namespace qv

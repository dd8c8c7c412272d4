/*
 * Offers two confirmations that answer true or false, and draws the six-digit codes. The plain one
 * builds a two-button dialog and awaits its value; the other maps its options onto the shared code
 * dialog and passes its answer on.
 */
#include "presentation/widgets/dialog/confirm_action_dialog.h"

#include "core/crypto/crypto.h"

#include <QtEndian>

namespace qv {

QString quarvDrawConfirmCode() {
    // Rejection sampling keeps every code equally likely.
    constexpr quint64 range = 900000;
    // The largest multiple of 900000 within 32 bits: 4772 times 900000, or 4294800000. The 167296
    // values above it would favour the low codes, so they are drawn again, fewer than once in
    // 25000 draws.
    constexpr quint64 limit = (quint64(1) << 32) / range * range;
    for (;;) {
        const QByteArray bytes = crypto::randomBytes(4);
        const quint64 value = qFromLittleEndian<quint32>(bytes.constData());
        if (value < limit) {
            // The offset rules out leading zeros: a value of 900005 leaves 5 and gives 100005.
            return QString::number(100000 + value % range);
        }
    }
}

QCoro::Task<bool> showConfirmActionDialog(QWidget *context, QString title, QString message,
                                          QString confirmLabel, QuarvConfirmActionOptions options) {
    std::optional<QuarvIcon> icon = options.icon;
    // Without an icon from the caller, one is chosen from the texts and the destructive flag.
    if (!icon) {
        icon = quarvConfirmDialogIcon(confirmLabel, options.destructive, message, title);
    }
    QuarvDialogOptions dialog;
    dialog.actions = QList<QuarvDialogAction>{
        {.label = options.cancelLabel, .value = QVariant(false), .primary = false, .destructive = false},
        {.label = confirmLabel, .value = QVariant(true), .primary = true, .destructive = options.destructive},
    };
    dialog.barrierDismissible = false;
    dialog.icon = icon;
    dialog.message = message;
    dialog.priority = options.destructive ? QuarvDialogPriority::critical : QuarvDialogPriority::important;
    const QuarvDialogType type = options.destructive ? QuarvDialogType::danger : QuarvDialogType::confirm;
    const std::optional<bool> answer = co_await showQuarvDialogAs<bool>(context, title, type, dialog);
    // Closing without a value counts as a refusal.
    co_return answer.value_or(false);
}

QCoro::Task<bool> showRandomCodeConfirmDialog(QWidget *context, QString title, QString message,
                                              QString confirmLabel, QuarvRandomCodeConfirmOptions options) {
    QuarvCodeConfirmOptions code;
    code.contextChip = options.contextChip;
    code.destructiveConfirm = options.destructiveConfirm;
    code.expectedCode = options.expectedCode;
    code.type = options.destructiveConfirm ? QuarvDialogType::danger : QuarvDialogType::confirm;
    const bool confirmed = co_await showQuarvCodeConfirmDialog(context, std::move(title), std::move(message),
                                                               std::move(confirmLabel), std::move(code));
    co_return confirmed;
}

}  // namespace qv

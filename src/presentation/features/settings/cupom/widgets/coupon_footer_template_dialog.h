#pragma once

#include "presentation/features/settings/cupom/state/coupon_footer_template_rules.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Asks the one value of a footer template in the shared form dialog: the
// field starts empty and is focused, the value is checked when the user
// confirms ("Usar mensagem", or Enter in a one-line field) and the dialog
// closes with it trimmed; "Cancelar" and the close button give none.
QCoro::Task<std::optional<QString>> promptFooterTemplateValue(QWidget *context, CouponFooterTemplatePrompt prompt);

// The block of ready-made footers in the footer message card: "Mensagens
// prontas", its line, and one tile per template (plain message, Instagram,
// Google Maps), wrapping when narrow.
class CouponFooterTemplateShortcuts : public QWidget {
    Q_OBJECT
public:
    explicit CouponFooterTemplateShortcuts(QWidget *parent = nullptr);

Q_SIGNALS:
    void templateChosen(CouponFooterTemplateKind kind);
};

}  // namespace qv

#pragma once

// The dialog that takes the text of a correction letter or a cancellation's
// justification: a multi-line field under its caption, "Voltar" and the
// confirming button. Completes with the field's text trimmed when confirmed,
// with nothing when the dialog was closed any other way.
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct FiscalTextoAcaoDialog {
    QString title;
    QString label;
    QString confirm;
    int maxLines = 4;

    static FiscalTextoAcaoDialog cce();
    static FiscalTextoAcaoDialog cancelamento();
};

QCoro::Task<std::optional<QString>> askFiscalTextoAcao(QWidget *context, FiscalTextoAcaoDialog dialog);

}  // namespace qv

#pragma once

#include "presentation/widgets/dialog/quarv_dialog.h"

namespace qv {

struct QuarvConfirmActionOptions {
    QString cancelLabel = QStringLiteral("Cancelar");
    bool destructive = false;
    std::optional<QuarvIcon> icon;
};

// Yes/no question; true only for the confirm button.
QCoro::Task<bool> showConfirmActionDialog(QWidget *context, QString title, QString message,
                                          QString confirmLabel, QuarvConfirmActionOptions options = {});

struct QuarvCodeConfirmOptions {
    QString codeHintLabel = QStringLiteral("Digite o código acima");
    QString contextChip;
    bool destructiveConfirm = false;
    // The code the user must type (trimmed); a random six-digit code when
    // absent or blank.
    std::optional<QString> expectedCode;
    QuarvDialogType type = QuarvDialogType::confirm;
};

// Shows a code and asks the user to type it; true only when the typed code matched.
QCoro::Task<bool> showQuarvCodeConfirmDialog(QWidget *context, QString title, QString message,
                                             QString confirmLabel, QuarvCodeConfirmOptions options = {});

struct QuarvRandomCodeConfirmOptions {
    QString contextChip;
    bool destructiveConfirm = false;
    std::optional<QString> expectedCode;
};

// The code confirmation with a random six-digit code (type danger when destructive).
QCoro::Task<bool> showRandomCodeConfirmDialog(QWidget *context, QString title, QString message,
                                              QString confirmLabel, QuarvRandomCodeConfirmOptions options = {});

// A uniform random code from 100000 to 999999, from the secure random source.
QString quarvDrawConfirmCode();

// Where the code dialogs take the codes they draw: an entry of the state
// container that draws with quarvDrawConfirmCode (tests may record or fix them).
class ConfirmCodeSource {
public:
    virtual ~ConfirmCodeSource() = default;
    virtual QString draw() { return quarvDrawConfirmCode(); }
};

}  // namespace qv

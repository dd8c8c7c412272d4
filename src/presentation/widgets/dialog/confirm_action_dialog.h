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

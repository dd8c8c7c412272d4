#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// Shows a short success message over a screen. The application root puts the
// shared success snack bar in the state container; without one the message
// goes to the console.
class SaveSuccessPresenter {
public:
    virtual ~SaveSuccessPresenter() = default;
    virtual void show(QWidget *context, const QString &message) = 0;
};

// The text shown after a save: the trimmed message, or "Salvo" when blank.
QString saveSuccessMessageText(const QString &message);

// Tells the user a save went through.
QCoro::Task<> showSaveSuccessDialog(QWidget *context, QString message);

}  // namespace qv

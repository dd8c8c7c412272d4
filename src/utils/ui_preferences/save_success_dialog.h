#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// Shows a short success message over a screen (the shared success snack bar,
// installed by the application root).
using SaveSuccessPresenter = std::function<void(QWidget *context, const QString &message)>;
void setSaveSuccessPresenter(SaveSuccessPresenter presenter);

// The text shown after a save: the trimmed message, or "Salvo" when blank.
QString saveSuccessMessageText(const QString &message);

// Tells the user a save went through.
QCoro::Task<> showSaveSuccessDialog(QWidget *context, QString message);

}  // namespace qv

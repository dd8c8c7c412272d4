#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// What the previews do with the PDF they show.

// Prints it on the saved receipt printer, else on the one the user picks; a
// failure is shown as a message over the context (a cancelled pick is not).
QCoro::Task<> printPreviewedPdf(QWidget *context, QByteArray pdf, QString jobName);
// Hands it to another program as the named file with the subject; a failure is
// shown as a message over the context.
QCoro::Task<> sharePreviewedPdf(QWidget *context, QByteArray pdf, QString fileName, QString subject);

}  // namespace qv

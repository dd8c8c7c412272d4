#pragma once

// The full view of one load photo: on black, 92 % of the window's width and
// 90 % of its height, a close button, the picture whole and centred, zoomed
// by wheel or pinch from 0.5 to 5 times and dragged up to 80 px beyond its
// edges, and a hint line. Completes when it closes.
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct CargaFotoZoomTexts {
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kDica = QStringLiteral("Pinça ou scroll para zoom · arraste para pan");
};

QCoro::Task<> showCargaFotoZoomDialog(QWidget *context, QByteArray bytes);

}  // namespace qv

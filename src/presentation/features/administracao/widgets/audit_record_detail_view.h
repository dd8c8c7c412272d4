#pragma once

#include <QJsonObject>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qv {

// The readable detail of one audit record: its title, the blocks "O que
// aconteceu", "Quem fez", "Quando", "Onde" and "Número do registro", then the
// detail lines. Read-only; every text is plain text.
class AuditRecordDetailView : public QWidget {
    Q_OBJECT
public:
    explicit AuditRecordDetailView(const QJsonObject &record, QWidget *parent = nullptr);

    // Opens the detail over the window of context: a dialog whose content is
    // 520 pixels wide on a window wider than 768, else a full page. Completes
    // when it is closed.
    static QCoro::Task<> open(QWidget *context, QJsonObject record);

    static constexpr int kCompactWidth = 768;
    static constexpr int kDialogContentWidth = 520;
};

}  // namespace qv

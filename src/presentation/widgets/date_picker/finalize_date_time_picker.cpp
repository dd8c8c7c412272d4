#include "presentation/widgets/date_picker/finalize_date_time_picker.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QVariant>

#include <memory>

namespace qv {

QString finalizeDateText(const QDateTime &dateTime) {
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return QStringLiteral("%1/%2/%3  %4:%5")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<std::optional<QTime>> FinalizeDateTimePicker::pickTime(QWidget *context, QTime initial) {
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    auto *edit = new QTimeEdit(initial, box);
    edit->setObjectName(QStringLiteral("finalizeTimePicker"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    col->addWidget(edit);
    auto *ok = new QPushButton(QStringLiteral("OK"), box);
    col->addWidget(ok);
    auto picked = std::make_shared<std::optional<QTime>>();
    QObject::connect(ok, &QPushButton::clicked, box, [box, edit, picked] {
        *picked = edit->time();
        closeQuarvDialog(box, QVariant(true));
    });
    auto showing = showQuarvDialogRoute(context, box);
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
    co_return std::optional<QTime>(*picked);
}

QDateTime finalizeCombineDateTime(const QDateTime &held, QDate picked, std::optional<QTime> pickedTime) {
    const QTime base = pickedTime.value_or(held.time());
    return QDateTime(picked, QTime(base.hour(), base.minute()));
}

}  // namespace qv

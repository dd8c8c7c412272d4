#pragma once

#include <QString>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The one clock of the program's time fields: hours and minutes, always on
// the 24-hour dial ("HH:mm"), whatever the system's locale says.

// What the dial says around its field, as the calendar's options: a help
// text heads it when given; the buttons read `cancelText` and `confirmText`
// ("OK" when empty).
// The widest the picker's dialog grows (logical pixels).
inline constexpr int kPtBrTimePickerMaxWidth = 320;

struct PtBrTimePickerOptions {
    QString helpText;
    QString cancelText = QStringLiteral("Cancelar");
    QString confirmText;

    bool operator==(const PtBrTimePickerOptions &other) const = default;
};

// The picker behind `pickTime`: an entry of the state container, so that
// tests put a scripted one in its place. None when the operator cancels.
class PtBrTimePicker {
public:
    virtual ~PtBrTimePicker() = default;
    // The bare dial ("Cancelar" and "OK").
    virtual QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initial);
    // The dial with what `options` says; with the default options it is
    // pickTime, so a picker that replaces only that one still answers.
    virtual QCoro::Task<std::optional<QTime>> pickTimeWith(QWidget *context, QTime initial,
                                                           PtBrTimePickerOptions options);

protected:
    static QCoro::Task<std::optional<QTime>> showTimeDial(QWidget *context, QTime initial,
                                                          PtBrTimePickerOptions options);
};

// Lets the operator pick a time of day, opened at `initial` (now, to the
// minute, when invalid). The answer has no seconds; none when cancelled.
QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QTime initial, PtBrTimePickerOptions options = {});

}  // namespace qv

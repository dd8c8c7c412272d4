#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace qv {

// Stands where a control that needs the service would be, on a screen that
// runs without it (the offline mode's settings): a crossed-out cloud and
// "Disponível apenas com internet.", so nothing is offered that would fail or
// do nothing.
class OnlineOnlyNotice : public QWidget {
    Q_OBJECT
public:
    static inline const QString kText = QStringLiteral("Disponível apenas com internet.");

    explicit OnlineOnlyNotice(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

private:
    QLabel *m_label = nullptr;
};

}  // namespace qv

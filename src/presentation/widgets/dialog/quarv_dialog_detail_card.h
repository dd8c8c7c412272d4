#pragma once

#include <QColor>
#include <QWidget>

namespace qv {

// Card around the details of a dialog: radius 16, a faint fill and a thin
// border in the accent.
class QuarvDialogDetailCard : public QWidget {
    Q_OBJECT
public:
    QuarvDialogDetailCard(QColor accentColor, QWidget *child, QWidget *parent = nullptr);
    QColor accentColor() const { return m_accent; }
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
    QWidget *m_child = nullptr;
};

}  // namespace qv

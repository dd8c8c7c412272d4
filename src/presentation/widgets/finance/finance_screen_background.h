#pragma once

#include <QWidget>

namespace qv {

// The finance page background: the child on a plain fill of the palette's
// background colour.
class FinanceScreenBackground : public QWidget {
    Q_OBJECT
public:
    explicit FinanceScreenBackground(QWidget *child = nullptr, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child = nullptr;
};

}  // namespace qv

#pragma once

#include <QWidget>

class QVBoxLayout;

namespace qv {

// The rounded surface (radius 28) every shared dialog is drawn on.
class QuarvDialogFrame : public QWidget {
    Q_OBJECT
public:
    explicit QuarvDialogFrame(QWidget *child = nullptr, QWidget *parent = nullptr);
    void setChild(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
};

}  // namespace qv

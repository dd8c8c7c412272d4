#pragma once

#include <QWidget>

class QVBoxLayout;

namespace qv {

// The rounded surface (radius 28 unless set) every shared dialog is drawn on.
class QuarvDialogFrame : public QWidget {
    Q_OBJECT
public:
    explicit QuarvDialogFrame(QWidget *child = nullptr, QWidget *parent = nullptr);
    void setChild(QWidget *child);
    // The corners' radius; a sheet rising from the bottom edge rounds only the
    // top ones.
    void setCornerRadius(qreal radius, bool roundBottom = true);
    qreal cornerRadius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    qreal m_radius = 28;
    bool m_roundBottom = true;
};

}  // namespace qv

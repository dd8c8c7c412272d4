#pragma once

#include <QFont>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class QLabel;
class QVariantAnimation;

namespace qv {

// A one-line text that slides when it does not fit: laid out whole (never
// wrapped nor cut) in a horizontal scroll view the user cannot scroll, it
// runs from its start to its end every 2.2 s and jumps back, for as long as it
// overflows. A text that fits stays still with its animation stopped.
class AutoScrollText : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 2200;

    AutoScrollText(QString text, QFont font, bool selectable, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setTextColor(const QColor &color);

    bool overflows() const { return m_overflows; }
    bool isSliding() const;
    QLabel *label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Compares the overflow with what was remembered and starts or stops the slide.
    void checkOverflow();

    QLabel *m_label = nullptr;
    QVariantAnimation *m_animation = nullptr;
    bool m_overflows = false;
};

}  // namespace qv

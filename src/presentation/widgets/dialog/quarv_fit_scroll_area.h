#pragma once

#include <QScrollArea>

namespace qv {

// A scroll area that, when fitting, is as tall as its content up to its
// maximum height; otherwise it takes what the layout gives it.
class QuarvFitScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit QuarvFitScrollArea(QWidget *parent = nullptr);
    void setFitToContent(bool fit);
    bool fitsToContent() const { return m_fit; }
    // Sets the scrolled widget, keeping it transparent.
    void setContent(QWidget *content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_fit; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int contentHeightFor(int width) const;
    bool m_fit = true;
};

}  // namespace qv

#pragma once

// A one-line label that takes the width its layout gives it and ends its text
// in an ellipsis when the text does not fit; text() stays whole. Used by the
// operation window's title (sales/widgets/sales_window_top_bar) and the cash
// desk's band (caixa/view/caixa_screen), whose lines must never wrap taller.
#include <QLabel>

namespace qv {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text is cut at the present width.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace qv

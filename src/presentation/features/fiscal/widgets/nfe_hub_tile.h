#pragma once

// One entry of the NF-e hub: a card holding the icon, the title with its
// subtitle below, and a chevron at the end. A click or Space opens it; a
// disabled entry is greyed and opens nothing.
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractButton>

namespace qv {

class NfeHubTile : public QAbstractButton {
    Q_OBJECT
public:
    NfeHubTile(QuarvGlyph glyph, QString title, QString subtitle, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QuarvGlyph m_glyph;
    QString m_title;
    QString m_subtitle;
};

}  // namespace qv

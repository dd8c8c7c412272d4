#pragma once

#include "utils/map/map_tile_source.h"

#include <QWidget>

#include <array>

class QToolButton;

namespace qv {

// The small control over a tile map that switches its view type: a raised
// white panel (95 % opacity, corner radius 10, inner margin 4; compact: 8 and
// 2) holding one segmented button, "Padrão" then "Satélite" (compact: "Pad."
// and "Sat."), each with its icon (18 logical pixels; compact 14). Exactly the
// selected type's segment is checked; choosing the other one emits
// viewTypeChosen, choosing the checked one changes nothing. The owner sets the
// selection back with setSelected (the map keeps the value).
// Users: the dumpster screen's pin picker and operational map.
class MapViewTypeSelector : public QWidget {
    Q_OBJECT
public:
    explicit MapViewTypeSelector(MapViewType selected = MapViewType::padrao, bool compact = false,
                                 QWidget *parent = nullptr);

    void setSelected(MapViewType type);
    MapViewType selected() const { return m_selected; }
    bool isCompact() const { return m_compact; }
    QToolButton *segment(MapViewType type) const;

    static QPixmap viewTypeIcon(MapViewType type, int size, const QColor &color, qreal devicePixelRatio = 1.0);

Q_SIGNALS:
    void viewTypeChosen(qv::MapViewType type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncChecks();

    MapViewType m_selected;
    bool m_compact;
    std::array<QToolButton *, 2> m_segments{};
};

}  // namespace qv

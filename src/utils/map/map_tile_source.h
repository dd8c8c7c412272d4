#pragma once

#include "utils/map/web_mercator.h"

#include <QString>
#include <QUrl>

namespace qv {

// The two looks of the tile maps, in the order their selector shows them.
enum class MapViewType {
    padrao,    // the street map (Carto voyager)
    satelite,  // satellite imagery (ArcGIS World Imagery)
};

// "Padrão" / "Satélite", or "Pad." / "Sat." in the compact form.
QString mapViewTypeLabel(MapViewType type, bool compact = false);

// The sub-domains a template's {s} takes, chosen per tile by (x + y) mod 4.
QString mapTileSubdomain(const MapTileId &tile);

// Where the tiles of one view type come from: an http(s) or file: address
// template with {s} (sub-domain), {z}, {x}, {y} and {r} (the high-density
// marker, always empty: standard tiles). An empty template, or one of another
// scheme, fetches nothing.
class MapTileSource {
public:
    MapTileSource() = default;
    explicit MapTileSource(QString urlTemplate);

    // The configured template of a view type: satellite imagery for
    // `satelite`, the street map for any other value.
    static MapTileSource forViewType(MapViewType type);

    const QString &urlTemplate() const { return m_template; }
    bool isEnabled() const { return m_enabled; }
    bool isFile() const { return m_file; }
    // The address of a tile; empty when the source is disabled or the tile is
    // outside the grid of its level (or deeper than the services' last level).
    QUrl urlFor(const MapTileId &tile) const;

    friend bool operator==(const MapTileSource &a, const MapTileSource &b) { return a.m_template == b.m_template; }

private:
    QString m_template;
    bool m_enabled = false;
    bool m_file = false;
};

}  // namespace qv

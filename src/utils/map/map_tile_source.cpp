/*
 * Turns a tile's level, column and row into the address to fetch it from. The constructor decides
 * once, from the template's scheme alone, whether the source is enabled and whether it reads
 * files; urlFor relies on that decision, checks the tile against the grid and then fills the
 * placeholders.
 */
#include "utils/map/map_tile_source.h"

#include "core/config/service_endpoints.h"

namespace qv {

QString mapViewTypeLabel(MapViewType type, bool compact) {
    if (type == MapViewType::satelite) {
        return compact ? QStringLiteral("Sat.") : QStringLiteral("Satélite");
    }
    return compact ? QStringLiteral("Pad.") : QStringLiteral("Padrão");
}

QString mapTileSubdomain(const MapTileId &tile) {
    static const char kSubdomains[] = {'a', 'b', 'c', 'd'};
    // The sum is widened first, so two large int coordinates cannot overflow.
    const long long sum = static_cast<long long>(tile.x) + tile.y;
    // In C++ the remainder keeps the sign of the sum, so 4 is added before the second modulo: a
    // sum of -3 gives index 1, "b", instead of a negative index.
    const int index = static_cast<int>(((sum % 4) + 4) % 4);
    return QString(QLatin1Char(kSubdomains[index]));
}

MapTileSource::MapTileSource(QString urlTemplate) : m_template(urlTemplate.trimmed()) {
    if (m_template.isEmpty()) {
        return;
    }
    // The scheme is read before the placeholders are filled ("{s}.host" is no valid host yet).
    const qsizetype colon = m_template.indexOf(QLatin1Char(':'));
    // Without a colon, or with one at the very start, the scheme stays empty and the source stays
    // disabled.
    const QString scheme = colon > 0 ? m_template.left(colon).toLower() : QString();
    m_file = scheme == QLatin1String("file");
    m_enabled = m_file || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

MapTileSource MapTileSource::forViewType(MapViewType type) {
    return MapTileSource(type == MapViewType::satelite ? mapTilesSatelliteUrlTemplate()
                                                       : mapTilesStandardUrlTemplate());
}

QUrl MapTileSource::urlFor(const MapTileId &tile) const {
    if (!m_enabled || tile.z < 0 || tile.z > web_mercator::kMaxTileZoom) {
        return {};
    }
    // The zoom check above keeps this shift within int: at most 1 << 19, or 524288 tiles a side.
    const int n = 1 << tile.z;
    if (tile.x < 0 || tile.y < 0 || tile.x >= n || tile.y >= n) {
        return {};
    }
    QString text = m_template;
    text.replace(QLatin1String("{s}"), mapTileSubdomain(tile));
    text.replace(QLatin1String("{z}"), QString::number(tile.z));
    text.replace(QLatin1String("{x}"), QString::number(tile.x));
    text.replace(QLatin1String("{y}"), QString::number(tile.y));
    text.replace(QLatin1String("{r}"), QString());
    const QUrl url(text);
    if (!url.isValid()) {
        return {};
    }
    return url;
}

}  // namespace qv

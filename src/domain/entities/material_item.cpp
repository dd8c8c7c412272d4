/*
 * Answers what screens ask of a catalogue material: whether it is active, how it is labelled,
 * whether it matches a search and where its picture loads from. The field list and the hash cover
 * the same twelve fields.
 */
#include "domain/entities/material_item.h"

#include <QUrl>

namespace qv {

bool MaterialItem::isActive() const {
    const QString s = status.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("ativo") || s == QLatin1String("active") ||
           s == QLatin1String("ativado");
}

QString MaterialItem::displayLabel() const {
    if (!code.isEmpty()) {
        return code + QStringLiteral(" - ") + name;
    }
    return name;
}

bool MaterialItem::matches(const QString &query) const {
    const QString q = query.toLower();
    return name.toLower().contains(q) || code.toLower().contains(q);
}

QString MaterialItem::previewImageUrl() const {
    const QString content = imageContentUrl.trimmed();
    const QString image = imageUrl.trimmed();
    // Without a picture the result is empty even when there is a content endpoint, and hasImage()
    // relies on that.
    if (image.isEmpty()) {
        return {};
    }
    if (content.isEmpty()) {
        return image;
    }
    // An endpoint that already has a query is extended with "&": content "x?s=1" and image "a/b"
    // give "x?s=1&v=a%2Fb", while content "x" gives "x?v=a%2Fb".
    const QString separator = content.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    // Encoded as one URI component: slashes and blanks too.
    const QByteArray tag = QUrl::toPercentEncoding(image, QByteArrayLiteral("!*'()"));
    return content + separator + QStringLiteral("v=") + QString::fromLatin1(tag);
}

QVariantList MaterialItem::props() const {
    return {id, code, name, unit, status, category, imageUrl, imageContentUrl, price, salePrice, averageCost, quantity};
}

size_t qHash(const MaterialItem &item, size_t seed) noexcept {
    const size_t texts = qHashMulti(seed, item.id, item.code, item.name, item.unit, item.status, item.category,
                                    item.imageUrl, item.imageContentUrl);
    return qHashMulti(texts, item.price, item.salePrice, item.averageCost, item.quantity);
}

}  // namespace qv

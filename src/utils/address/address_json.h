#pragma once

// Small readers shared by the postal-code lookup and the address search.
#include "core/utils/json_values.h"

#include <QJsonObject>
#include <QString>

namespace qv::address {

// The ASCII digits of the text, in order.
inline QString digitsIn(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
        }
    }
    return out;
}

// A member as text (jsonTextForm); empty when missing or null.
inline QString memberText(const QJsonObject &body, const char *key) {
    return jsonTextForm(body.value(QLatin1String(key)));
}

}  // namespace qv::address

#pragma once

// Small readers shared by the postal-code lookup and the address search.
#include "core/utils/json_values.h"

#include <QJsonObject>
#include <QString>

namespace qv::address {

// A member as text (jsonTextForm); empty when missing or null.
inline QString memberText(const QJsonObject &body, const char *key) {
    return jsonTextForm(body.value(QLatin1String(key)));
}

}  // namespace qv::address

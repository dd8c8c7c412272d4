/*
 * Checks the form of version texts, splits them into numbers and orders two of them. Parsing is
 * lenient and does not apply the form check itself, so a text from outside has to pass
 * isUpdateVersionText first.
 */
#include "services/update/update_version.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv {

namespace {

qint64 versionGroupValue(const QString &text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

}  // namespace

// The \A and \z anchors bind the whole text; \z also refuses a trailing line break, which $ would
// let through.
bool isUpdateVersionText(const QString &text) {
    // At most nine digits a group, so every group fits the comparison's integers.
    static const QRegularExpression form(
        QStringLiteral(R"(\A[0-9]{1,9}(?:\.[0-9]{1,9}){0,3}(?:\+[0-9]{1,9})?\z)"));
    return form.match(text).hasMatch();
}

QList<qint64> parseVersionTuple(const QString &version) {
    QString text = version.trimmed();
    qint64 buildNumber = 0;
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        buildNumber = versionGroupValue(text.mid(plus + 1));
        text = text.left(plus);
    }
    QList<qint64> parts;
    // Nothing stands before the plus sign: "+5" gives 0, 5.
    if (text.trimmed().isEmpty()) {
        return {0, buildNumber};
    }
    for (const QString &part : text.split(QLatin1Char('.'))) {
        parts.append(versionGroupValue(part));
    }
    parts.append(buildNumber);
    return parts;
}

bool isVersionNewer(const QString &current, const QString &candidate) {
    const QList<qint64> a = parseVersionTuple(current);
    const QList<qint64> b = parseVersionTuple(candidate);
    const qsizetype length = std::max(a.size(), b.size());
    // The first differing position decides: from "3.7.0+479" to "3.8.0+1", 8 beats 7 and the
    // builds are not compared. Equal lists answer false.
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (y > x) {
            return true;
        }
        if (y < x) {
            return false;
        }
    }
    return false;
}

}  // namespace qv

/*
 * Composes the address a request goes to and prepares text for use in paths and logs. The base
 * address counts only for a path without an http or https scheme of its own; the query is then
 * appended in either case.
 */
#include "core/http/http_request.h"

#include <QRegularExpression>

namespace qv {

bool HttpRequest::isAbsolute() const {
    const QString lower = path.trimmed().toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"));
}

QUrl HttpRequest::url() const {
    QString text;
    if (isAbsolute()) {
        text = path.trimmed();
    } else {
        QString base = baseUrl;
        while (base.endsWith(QLatin1Char('/'))) {
            base.chop(1);
        }
        QString rel = path;
        if (!rel.isEmpty() && !rel.startsWith(QLatin1Char('/'))) {
            rel.prepend(QLatin1Char('/'));
        }
        text = base + rel;
    }
    if (!query.isEmpty()) {
        QString q;
        for (const auto &item : query) {
            if (!q.isEmpty()) {
                q += QLatin1Char('&');
            }
            // Encoding key and value separately keeps an "&" or "=" inside them from splitting the
            // pair: "a&b" becomes "a%26b".
            q += QString::fromLatin1(QUrl::toPercentEncoding(item.first)) + QLatin1Char('=') +
                 QString::fromLatin1(QUrl::toPercentEncoding(item.second));
        }
        // The path may bring its own query: "/x?a=1" with b=2 becomes "/x?a=1&b=2".
        text += (text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + q;
    }
    // Strict mode yields an invalid QUrl for a malformed address instead of repairing it, so
    // variable parts of a path must be encoded beforehand.
    return QUrl(text, QUrl::StrictMode);
}

QString encodePathSegment(const QString &segment) {
    if (segment == QLatin1String(".") || segment == QLatin1String("..")) {
        // toPercentEncoding leaves dots as they are, so these two segments are written out by
        // hand.
        return QStringLiteral("%2E").repeated(segment.size());
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

QString addressForLog(const QString &address) {
    QString text = address.trimmed();
    // Cut before parsing, so the fallback at the end, which returns the text unparsed, has no
    // query either.
    const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0) {
        text.truncate(cut);
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
        return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    }
    return text;
}

}  // namespace qv

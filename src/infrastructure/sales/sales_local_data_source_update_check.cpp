// Asks the service whether a newer version of the application exists.
#include "infrastructure/sales/sales_local_data_source_update_check.h"

#include "core/http/http_client.h"

namespace qv {

namespace {

// A value's text form; none for an absent or null value.
std::optional<QString> textOf(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    // The two cases are caught before stringValue, so a key that is missing and a key set to null
    // look alike to the callers. An empty text is not none.
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (value.isString()) {
        return value.toString();
    }
    return SalesLocalDataSource::stringValue(value);
}

std::optional<QString> firstTextOf(const QJsonObject &map, const QString &first, const QString &second) {
    std::optional<QString> text = textOf(map, first);
    // The second key is read only when the first is absent or null; an empty text under the first
    // key still wins.
    return text ? text : textOf(map, second);
}

bool isTrue(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    // Only the JSON value true counts; 1 or "true" gives false.
    return value.isBool() && value.toBool();
}

AppUpdateCheckResult resultFrom(const QJsonObject &map, QString latestVersion, bool notesFirst) {
    AppUpdateCheckResult result;
    result.latestVersion = std::move(latestVersion);
    result.hasUpdate = isTrue(map, QStringLiteral("has_update"));
    // One true among these keys is enough, and a later false does not take it back.
    for (const char *key : {"critical", "mandatory", "force_update", "is_critical"}) {
        result.isCritical = result.isCritical || isTrue(map, QString::fromLatin1(key));
    }
    result.downloadUrl = textOf(map, QStringLiteral("download_url"));
    // The two endpoints differ in which key leads, so when both are present the caller's flag
    // decides which text is shown.
    result.releaseNotes = notesFirst
                              ? firstTextOf(map, QStringLiteral("notes"), QStringLiteral("release_notes"))
                              : firstTextOf(map, QStringLiteral("release_notes"), QStringLiteral("notes"));
    return result;
}

HttpRequest updateCheckRequest(const QString &path, const QString &currentVersion) {
    RequestOptions options;
    options.extras.insert(extras::skipErrorTelemetry, true);
    HttpRequest request = SalesLocalDataSource::buildRequest(QStringLiteral("GET"), path, {}, options);
    request.addQuery(QStringLiteral("current_version"), currentVersion);
    request.addQuery(QStringLiteral("platform"), QStringLiteral("windows"));
    request.addQuery(QStringLiteral("channel"), QStringLiteral("stable"));
    return request;
}


QCoro::Task<std::optional<AppUpdateCheckResult>> askForUpdate(HttpClient client, QString currentVersion) {
    // The trimmed version is what gets sent; a blank one ends the check without any call.
    const QString version = currentVersion.trimmed();
    if (version.isEmpty()) {
        co_return std::nullopt;
    }

    // The public version endpoint first.
    try {
        const HttpRequest request = updateCheckRequest(QStringLiteral("/app/version"), version);
        const HttpResponse response = co_await client.fetch(request);
        // The status is not looked at: what makes the answer usable is an object with a version
        // that is not blank. Anything less falls through to the second endpoint, just as a failure
        // does.
        if (response.data.isObject()) {
            const QJsonObject map = response.data.toObject();
            QString latest = textOf(map, QStringLiteral("version")).value_or(QString()).trimmed();
            // A "version" of spaces counts as missing here, because the text is trimmed before the
            // test.
            if (latest.isEmpty()) {
                latest = textOf(map, QStringLiteral("latest_version")).value_or(QString()).trimmed();
            }
            if (!latest.isEmpty()) {
                co_return resultFrom(map, latest, true);
            }
        }
    } catch (...) {
        // The API's update check decides.
    }

    // The second attempt stands after the handler, not inside it, because C++ does not allow
    // co_await in a catch block.
    try {
        const HttpRequest request = updateCheckRequest(QStringLiteral("/api/app/update-check"), version);
        const HttpResponse response = co_await client.fetch(request);
        if (!response.data.isObject()) {
            co_return std::nullopt;
        }
        const QJsonObject map = response.data.toObject();
        const QString latest = textOf(map, QStringLiteral("latest_version")).value_or(QString()).trimmed();
        // Without a version there is no result, even if the answer sets "has_update".
        if (latest.isEmpty()) {
            co_return std::nullopt;
        }
        co_return resultFrom(map, latest, false);
    } catch (...) {
    }
    // Failures of this call end here as well, so a caller cannot tell "no usable answer" from "no
    // connection".
    co_return std::nullopt;
}

}  // namespace

// The client handle and the version go into the coroutine by value, as it is suspended while the
// calls run and must own what it uses.
QCoro::Task<std::optional<AppUpdateCheckResult>> SalesLocalDataSource::checkForAppUpdate(QString currentVersion) {
    return askForUpdate(client(), std::move(currentVersion));
}

}  // namespace qv

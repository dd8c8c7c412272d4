// The logo half of CompanyPreferences: the tenant's logo on the service, the
// style's local file and the images that ship with the application.
#include "utils/preferences/company_preferences.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "utils/images/packaged_assets.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/company_preferences_state.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
using company_state::process;
using company_state::unit;

namespace {

QString logoErrorText(const std::exception_ptr &error) { return describeException(error); }

// Asset names are relative to the resource root, so "api_online/quarvex_icone.png" is read from
// ":/assets/api_online/quarvex_icone.png".
std::optional<QByteArray> readShippedAsset(const QString &asset) { return readPackagedResource(u":/assets/"_s + asset); }

// Absent and empty bytes count alike as no logo, which is what lets each source in getLogoBytes
// fall through to the next.
bool hasLogoBytes(const std::optional<QByteArray> &bytes) { return bytes && !bytes->isEmpty(); }

// A blank token and a failure to read it both mean no session, so the logo lookup goes on with
// local images instead of failing.
bool hasSessionToken() {
    try {
        return !AuthPreferences::getSessionToken().value_or(QString()).trimmed().isEmpty();
    } catch (...) {
        return false;
    }
}

// The picture of the style's own file, when it names one that exists.
std::optional<QByteArray> readStyleLogoFile(const CouponCompanyStyle &style) {
    if (!style.logoPath || style.logoPath->isEmpty()) {
        return std::nullopt;
    }
    try {
        QFile file(*style.logoPath);
        if (QFileInfo::exists(*style.logoPath)) {
            // An existing file that cannot be opened is thrown to the catch below, so it is
            // logged. A path to a missing file gives no logo without a log line.
            if (!file.open(QIODevice::ReadOnly)) {
                throw std::runtime_error(file.errorString().toStdString());
            }
            return file.readAll();
        }
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao carregar logo local: "_s + logoErrorText(std::current_exception()));
    }
    return std::nullopt;
}

}  // namespace

// The order is the order of preference: loadDefaultCouponLogoAsset stops at the first entry that
// yields bytes.
const QStringList &CompanyPreferences::defaultCouponLogoAssets() {
    static const QStringList assets = {u"api_online/logo_cupom_original.png"_s, u"api_online/quarvex_icone.png"_s,
                                       u"windows/runner/resources/reciclar_300x300.png"_s};
    return assets;
}

void CompanyPreferences::setLogoAssetLoaderForTests(
    std::function<std::optional<QByteArray>(const QString &asset)> loader) {
    process().assetLoader = std::move(loader);
}

// With or without the fetch time, the next getLogoBytes cannot reuse the cache, because reuse also
// needs logoLoaded and non-empty bytes.
void CompanyPreferences::dropLogoCache(bool keepFetchTime) {
    auto &state = unit();
    state.logo.reset();
    state.logoLoaded = false;
    if (!keepFetchTime) {
        state.lastLogoFetch.reset();
    }
}

QString CompanyPreferences::sanitizeLogoBase64(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype marker = trimmed.indexOf(u"base64,"_s);
    // A data URI keeps only what follows the marker, whose length is 7:
    // "data:image/png;base64,QUJD" becomes "QUJD".
    if (marker >= 0) {
        return trimmed.mid(marker + 7).trimmed();
    }
    // Plain base64 may be wrapped over several lines. The breaks have to go because getLogoFromApi
    // decodes strictly and would reject them.
    static const QRegularExpression whitespace(u"\\s+"_s);
    return QString(trimmed).remove(whitespace);
}

// Every answer that holds no usable picture becomes nullopt. Exceptions from the request are not
// caught here; getLogoBytes logs them and goes on to the local sources.
QCoro::Task<std::optional<QByteArray>> CompanyPreferences::getLogoFromApi() {
    HttpRequest request = HttpClient::request(u"GET"_s, kLogoPath);
    const HttpResponse response = co_await company_state::sendCompanyRequest(std::move(request));
    if (response.statusCode != 200 || !response.data.isObject()) {
        co_return std::nullopt;
    }
    const QJsonObject body = response.data.toObject();
    // Only the JSON value true passes; a missing field, the text "true" or the number 1 all count
    // as not found.
    if (body.value(u"found"_s) != QJsonValue(true)) {
        co_return std::nullopt;
    }
    const QString encoded = jsonText(jsonFirstOf(body, {"image_base64", "logo_base64"}), {.trim = true});
    if (encoded.isEmpty()) {
        co_return std::nullopt;
    }
    // The strict option makes damaged text fail as a whole. The default decoding would skip the
    // bad characters and return bytes that are no longer the picture.
    const auto decoded = QByteArray::fromBase64Encoding(sanitizeLogoBase64(encoded).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        debugPrint(u"CompanyPreferences: falha ao decodificar logo remota: texto base64 invalido"_s);
        co_return std::nullopt;
    }
    // Decoding can succeed with nothing in it, for example when the text was only a data URI
    // prefix.
    if (decoded.decoded.isEmpty()) {
        co_return std::nullopt;
    }
    co_return decoded.decoded;
}

// An asset that throws, is absent or is empty just moves the search to the next one. A loader set
// for tests replaces the packaged resources for the whole list.
std::optional<QByteArray> CompanyPreferences::loadDefaultCouponLogoAsset() {
    const auto &loader = process().assetLoader;
    for (const QString &asset : defaultCouponLogoAssets()) {
        try {
            const std::optional<QByteArray> bytes = loader ? loader(asset) : readShippedAsset(asset);
            if (hasLogoBytes(bytes)) {
                return bytes;
            }
        } catch (...) {
        }
    }
    return std::nullopt;
}

// Sources are tried in a fixed order: a recent cached logo, the service, the style's own file, the
// shipped images and last the logo cached before this call. The result is then cached for the
// tenant that asked, so the order decides what later calls and localLogoBytes see.
QCoro::Task<std::optional<QByteArray>> CompanyPreferences::getLogoBytes(bool forceRefresh) {
    const CouponCompanyStyle style = getCouponStyle();
    if (!style.showLogo) {
        // A hidden logo also empties the cache. Since reuse requires bytes, switching the logo on
        // again leads to a new lookup.
        unit().logo.reset();
        unit().logoLoaded = true;
        co_return std::nullopt;
    }
    const QDateTime now = Clock::current().now();
    {
        const auto &state = unit();
        // The comparison is strict, so a logo exactly as old as the window is looked up again.
        // forceRefresh skips this shortcut but still follows the same order of sources.
        if (!forceRefresh && state.logoLoaded && hasLogoBytes(state.logo) && state.lastLogoFetch &&
            state.lastLogoFetch->msecsTo(now) < std::chrono::milliseconds(kLogoReuseWindow).count()) {
            co_return std::optional<QByteArray>(state.logo);  // a copy: co_return moves
        }
    }
    // The tenant may change while the request is suspended, and unit() would then return another
    // state. The handle keeps the one this call started with, and its old logo is copied before
    // anything can replace it.
    const company_state::UnitHandle held = company_state::holdUnit();
    const std::optional<QByteArray> previous = held->logo;

    std::optional<QByteArray> result;
    // With no session (the offline mode) the service is not asked: it would
    // refuse, and nothing is sent without a login.
    if (hasSessionToken()) {
        try {
            result = co_await getLogoFromApi();
        } catch (...) {
            debugPrint(u"CompanyPreferences: erro ao carregar logo remota: "_s +
                       logoErrorText(std::current_exception()));
        }
    }
    // Another tenant or session meanwhile: its logo is not this one.
    const bool sameTenant = company_state::isCurrent(held);
    if (sameTenant) {
        // The time is stamped even when the service failed or was not asked. A local image found
        // below is therefore reused for the whole window before the service is tried again, unless
        // the caller forces a refresh.
        held->lastLogoFetch = now;
    }

    if (!hasLogoBytes(result)) {
        result = readStyleLogoFile(style);
    }
    if (!hasLogoBytes(result)) {
        result = loadDefaultCouponLogoAsset();
    }
    if (!hasLogoBytes(result) && hasLogoBytes(previous)) {
        result = previous;
    }
    // Empty bytes are turned into nullopt, so neither the cache nor the caller receives an empty
    // picture.
    if (!hasLogoBytes(result)) {
        result.reset();
    }
    if (sameTenant) {
        held->logo = result;
        held->logoLoaded = true;
    }
    co_return result;
}

// Works without suspending or asking the service. A cached logo is returned whatever its age, and
// an image found here is not put in the cache, so it cannot stand in for a later fetch.
std::optional<QByteArray> CompanyPreferences::localLogoBytes() {
    const CouponCompanyStyle style = getCouponStyle();
    if (!style.showLogo) {
        return std::nullopt;
    }
    const auto &state = unit();
    if (state.logoLoaded && hasLogoBytes(state.logo)) {
        return state.logo;
    }
    std::optional<QByteArray> result = readStyleLogoFile(style);
    if (!hasLogoBytes(result)) {
        result = loadDefaultCouponLogoAsset();
    }
    return hasLogoBytes(result) ? result : std::nullopt;
}

QCoro::Task<bool> CompanyPreferences::saveLogoToApi(QByteArray bytes) {
    HttpRequest request =
        HttpClient::request(u"PUT"_s, kLogoPath,
                            HttpBody::json(QJsonObject{{u"image_base64"_s, QString::fromLatin1(bytes.toBase64())},
                                                       {u"mime_type"_s, u"image/png"_s}}));
    const HttpResponse response = co_await company_state::sendCompanyRequest(std::move(request));
    // Success means exactly 200; any other status is reported as not stored.
    co_return response.statusCode == 200;
}

QCoro::Task<bool> CompanyPreferences::saveCouponLogoBytes(QByteArray bytes) {
    if (bytes.isEmpty()) {
        co_return false;
    }
    try {
        // The argument is moved into the request, so a copy is kept for the cache. QByteArray
        // shares its data, which makes the copy cheap.
        const QByteArray sent = bytes;
        const company_state::UnitHandle held = company_state::holdUnit();
        const bool stored = co_await saveLogoToApi(std::move(bytes));
        if (!stored) {
            co_return false;
        }
        // The cache changes only after the service accepted the picture and only for the tenant
        // that sent it. The new fetch time lets getLogoBytes reuse it without downloading it
        // again.
        if (company_state::isCurrent(held)) {
            held->logo = sent;
            held->logoLoaded = true;
            held->lastLogoFetch = Clock::current().now();
        }
        co_return true;
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar logo no servidor: "_s +
                   logoErrorText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> CompanyPreferences::deleteLogoFromApi() {
    HttpRequest request = HttpClient::request(u"DELETE"_s, kLogoPath);
    // The tenant had no custom logo: that is done too, not a failure.
    request.validateStatus = [](int status) { return (status >= 200 && status < 300) || status == 404; };
    const HttpResponse response = co_await company_state::sendCompanyRequest(std::move(request));
    co_return response.statusCode == 200 || response.statusCode == 404;
}

QCoro::Task<bool> CompanyPreferences::clearCustomLogo() {
    try {
        const company_state::UnitHandle held = company_state::holdUnit();
        const bool removed = co_await deleteLogoFromApi();
        if (!removed) {
            co_return false;
        }
        if (company_state::isCurrent(held)) {
            // dropLogoCache works on unit(), which is the held state only because isCurrent has
            // just confirmed it. Dropping the time too leaves no trace of the removed logo.
            dropLogoCache(false);
        }
        co_return true;
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao remover logo no servidor: "_s +
                   logoErrorText(std::current_exception()));
        co_return false;
    }
}

}  // namespace qv

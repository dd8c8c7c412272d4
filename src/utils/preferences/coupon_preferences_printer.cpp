// Where receipts print: the default format and templates, the saved printer
// and the network receipt printer.
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QRegularExpression>
#include <QUrl>

#include <map>

namespace qv {

namespace {

struct CouponPrinterCache {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    std::optional<CouponFormat> defaultFormat;
    std::map<CouponFormat, CouponTemplateVariant> templates;
    bool escPosLoaded = false;
    QString escPosHost;
    int escPosPort = CouponPreferences::kDefaultEscPosPort;
};

CouponPrinterCache &printerCache() { return AppScope::root().get<CouponPrinterCache>(); }

std::optional<QString> readSetting(const QString &key) {
    try {
        return LocalAppConfigStore::readString(key);
    } catch (...) {
        debugPrint(QStringLiteral("CouponPreferences: erro ao ler ") + key + QStringLiteral(": ") +
                   describeException(std::current_exception()));
        return std::nullopt;
    }
}

// A decimal whole number within 1 to 65535.
std::optional<int> readPort(const QString &text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    if (!ok || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

void ensureEscPosLoaded() {
    CouponPrinterCache &cache = printerCache();
    if (cache.escPosLoaded) {
        return;
    }
    cache.escPosLoaded = true;
    cache.escPosHost = readSetting(CouponPreferences::kEscPosHostKey).value_or(QString()).trimmed();
    const std::optional<QString> port = readSetting(CouponPreferences::kEscPosPortKey);
    cache.escPosPort = (port ? readPort(*port) : std::nullopt).value_or(CouponPreferences::kDefaultEscPosPort);
}

}  // namespace

QCoro::Task<CouponFormat> CouponPreferences::getDefaultPrintFormat() {
    CouponPrinterCache &cache = printerCache();
    if (!cache.defaultFormat) {
        const std::optional<QString> stored = readSetting(kPreferredFormatKey);
        cache.defaultFormat = (stored ? couponFormatFromName(*stored) : std::nullopt).value_or(CouponFormat::a4);
    }
    co_return *cache.defaultFormat;
}

QCoro::Task<CouponTemplateVariant> CouponPreferences::getTemplateForFormat(CouponFormat format) {
    CouponPrinterCache &cache = printerCache();
    auto found = cache.templates.find(format);
    if (found == cache.templates.end()) {
        const std::optional<QString> stored = readSetting(kTemplateKeyPrefix + couponFormatName(format));
        const CouponTemplateVariant variant =
            (stored ? couponTemplateVariantFromName(*stored) : std::nullopt).value_or(CouponTemplateVariant::standard);
        found = cache.templates.emplace(format, variant).first;
    }
    co_return CouponTemplateVariant(found->second);
}

QCoro::Task<std::optional<QString>> CouponPreferences::getDefaultPrinterId() {
    const std::optional<QString> stored = readSetting(kPreferredPrinterKey);
    if (!stored || stored->isEmpty()) {
        co_return std::nullopt;
    }
    co_return stored;
}

QCoro::Task<QString> CouponPreferences::getEscPosHost() {
    ensureEscPosLoaded();
    co_return QString(printerCache().escPosHost);
}

QCoro::Task<int> CouponPreferences::getEscPosPort() {
    ensureEscPosLoaded();
    co_return printerCache().escPosPort;
}

QCoro::Task<std::optional<EscPosTarget>> CouponPreferences::resolveEscPosTarget() {
    ensureEscPosLoaded();
    const CouponPrinterCache &cache = printerCache();
    if (!cache.escPosHost.isEmpty()) {
        co_return EscPosTarget{cache.escPosHost, cache.escPosPort};
    }
    const std::optional<QString> id = co_await getDefaultPrinterId();
    co_return parseEscPosTargetFromPrinterId(id);
}

std::optional<EscPosTarget> CouponPreferences::parseEscPosTargetFromPrinterId(const std::optional<QString> &id) {
    const QString text = id ? id->trimmed() : QString();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (text.contains(QLatin1String("://"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
            const int port = url.port();
            return EscPosTarget{url.host(), port > 0 ? port : kDefaultEscPosPort};
        }
    }
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString host = text.left(colon).trimmed();
        const std::optional<int> port = readPort(text.mid(colon + 1));
        if (!host.isEmpty() && port) {
            return EscPosTarget{host, *port};
        }
    }
    if (looksLikeNetworkHost(text)) {
        return EscPosTarget{text, kDefaultEscPosPort};
    }
    return std::nullopt;
}

bool CouponPreferences::looksLikeNetworkHost(const QString &text) {
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,3}(?:\\.[0-9]{1,3}){3}$"));
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    const QString value = text.trimmed();
    if (value.isEmpty()) {
        return false;
    }
    if (value == QLatin1String("localhost")) {
        return true;
    }
    return dotted.match(value).hasMatch() || hostName.match(value).hasMatch();
}

}  // namespace qv

// Where receipts print: the default format and templates, the saved printer
// and the network receipt printer.
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/coupon_preferences_state.h"

#include <QRegularExpression>
#include <QUrl>

namespace qv {

using namespace Qt::StringLiterals;
using coupon_state::cache;
using coupon_state::CouponSettingsCache;
using coupon_state::published;
using coupon_state::readSetting;
using coupon_state::writeSetting;

namespace {

// A decimal whole number within 1 to 65535.
std::optional<int> readPort(const QString &text) {
    // Text that is empty or not a number leaves ok false and gives none, just as 0 or 70000 does.
    // Blanks around the digits are accepted: " 9100 " gives 9100.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    if (!ok || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

void ensureEscPosLoaded() {
    CouponSettingsCache &held = cache();
    if (held.escPosLoaded) {
        return;
    }
    // A store that cannot be read looks like absent keys, so it ends in an empty host and the
    // default port, and is not asked again while this cache lives.
    held.escPosLoaded = true;
    held.escPosHost = readSetting(CouponPreferences::kEscPosHostKey).value_or(QString()).trimmed();
    const std::optional<QString> port = readSetting(CouponPreferences::kEscPosPortKey);
    // An absent port and an unusable one such as "abc" or "70000" both end at the default port.
    held.escPosPort = (port ? readPort(*port) : std::nullopt).value_or(CouponPreferences::kDefaultEscPosPort);
}

}  // namespace

// ---- printer and format -------------------------------------------------------

QCoro::Task<std::optional<QString>> CouponPreferences::getDefaultPrinterId() {
    CouponSettingsCache &held = cache();
    // The outer optional says whether the store was asked, the inner one whether a printer is
    // chosen. "No printer" is therefore remembered too and does not cause another read.
    if (!held.printerId) {
        std::optional<QString> stored = readSetting(kPreferredPrinterKey);
        if (stored && stored->isEmpty()) {
            stored.reset();
        }
        // The cache is filled before the notifier is set, so a listener that asks
        // cachedDefaultPrinterId gets the same value it was told.
        held.printerId = stored;
        printerNotifier().setState(stored);
    }
    co_return cachedDefaultPrinterId();
}

// Cache and notifier change before the write is awaited. As writeSetting swallows failures, the
// choice holds for this session even when it could not be stored.
QCoro::Task<> CouponPreferences::setDefaultPrinterId(std::optional<QString> id) {
    if (id && id->isEmpty()) {
        // An empty id becomes none, which makes writeSetting delete the key instead of storing
        // empty text.
        id.reset();
    }
    cache().printerId = id;
    printerNotifier().setState(id);
    co_await writeSetting(kPreferredPrinterKey, id);
}

// Never reads the store. None means either "not loaded yet" or "no printer chosen"; a caller that
// must tell them apart awaits getDefaultPrinterId.
std::optional<QString> CouponPreferences::cachedDefaultPrinterId() {
    return cache().printerId.value_or(std::optional<QString>());
}

Notifier<std::optional<QString>> &CouponPreferences::printerNotifier() { return published().printer; }

QCoro::Task<CouponFormat> CouponPreferences::getDefaultPrintFormat() {
    CouponSettingsCache &held = cache();
    if (!held.formatLoaded) {
        const std::optional<QString> stored = readSetting(kPreferredFormatKey);
        // An absent or unknown name leaves the format as it stands, a4 in a fresh cache, and still
        // counts as loaded.
        if (const std::optional<CouponFormat> format = stored ? couponFormatFromName(*stored) : std::nullopt) {
            held.format = *format;
        }
        held.formatLoaded = true;
        // Published even when nothing was stored: the notifier outlives the session's cache and
        // could otherwise go on showing the previous session's format.
        formatNotifier().setState(held.format);
    }
    co_return CouponFormat(held.format);
}

QCoro::Task<> CouponPreferences::setDefaultPrintFormat(CouponFormat format) {
    CouponSettingsCache &held = cache();
    held.format = format;
    // Without the flag the next getDefaultPrintFormat would read the store and could replace this
    // choice with an older one.
    held.formatLoaded = true;
    formatNotifier().setState(format);
    co_await writeSetting(kPreferredFormatKey, couponFormatName(format));
}

CouponFormat CouponPreferences::cachedDefaultPrintFormat() { return cache().format; }

Notifier<CouponFormat> &CouponPreferences::formatNotifier() { return published().format; }

// ---- templates ----------------------------------------------------------------

QCoro::Task<CouponTemplateVariant> CouponPreferences::getTemplateForFormat(CouponFormat format) {
    CouponSettingsCache &held = cache();
    // Loading is tracked per format, as each has a key of its own: the prefix followed by the
    // format's name.
    if (!held.templateLoaded.contains(format)) {
        if (const std::optional<QString> stored = readSetting(kTemplateKeyPrefix + couponFormatName(format))) {
            // An unknown name is cached as standard. An absent key adds no entry at all, and
            // cachedTemplateFor answers standard for that case.
            held.templates[format] = couponTemplateVariantFromName(*stored).value_or(CouponTemplateVariant::standard);
        }
        held.templateLoaded.insert(format);
        templateNotifier(format).setState(cachedTemplateFor(format));
    }
    co_return cachedTemplateFor(format);
}

QCoro::Task<> CouponPreferences::setTemplateForFormat(CouponFormat format, CouponTemplateVariant variant) {
    CouponSettingsCache &held = cache();
    held.templates[format] = variant;
    held.templateLoaded.insert(format);
    templateNotifier(format).setState(variant);
    co_await writeSetting(kTemplateKeyPrefix + couponFormatName(format), couponTemplateVariantName(variant));
}

CouponTemplateVariant CouponPreferences::cachedTemplateFor(CouponFormat format) {
    const CouponSettingsCache &held = cache();
    const auto found = held.templates.find(format);
    return found != held.templates.end() ? found->second : CouponTemplateVariant::standard;
}

Notifier<CouponTemplateVariant> &CouponPreferences::templateNotifier(CouponFormat format) {
    // The enum's numeric value is the index, so the formats must stay numbered from 0 and within
    // the array's three slots; at() throws for a value beyond them.
    return *published().templates.at(static_cast<std::size_t>(format));
}

// ---- the network receipt printer ------------------------------------------------

QCoro::Task<QString> CouponPreferences::getEscPosHost() {
    ensureEscPosLoaded();
    co_return QString(cache().escPosHost);
}

QCoro::Task<int> CouponPreferences::getEscPosPort() {
    ensureEscPosLoaded();
    co_return cache().escPosPort;
}

QCoro::Task<> CouponPreferences::setEscPosConfig(QString host, int port) {
    CouponSettingsCache &held = cache();
    const QString trimmed = host.trimmed();
    // A port out of range, such as 0 or 70000, is replaced by the default rather than refused, so
    // cache and store both get a usable number.
    const int kept = port >= 1 && port <= 65535 ? port : kDefaultEscPosPort;
    // Host, port and flag are set together before the first wait, so a getter that runs during the
    // writes sees the new pair and not a mix.
    held.escPosHost = trimmed;
    held.escPosPort = kept;
    held.escPosLoaded = true;
    // Computed before the waits: GCC mishandles temporaries of a conditional
    // inside a co_await expression.
    std::optional<QString> storedHost;
    // An empty host stays none, so its key is deleted and resolveEscPosTarget goes back to the
    // default printer's id.
    if (!trimmed.isEmpty()) {
        storedHost = trimmed;
    }
    const QString storedPort = QString::number(kept);
    co_await writeSetting(kEscPosHostKey, storedHost);
    co_await writeSetting(kEscPosPortKey, storedPort);
}

// A configured host wins. Only without one is the default printer's id loaded and parsed, and the
// configured port is then not used.
QCoro::Task<std::optional<EscPosTarget>> CouponPreferences::resolveEscPosTarget() {
    ensureEscPosLoaded();
    const CouponSettingsCache &held = cache();
    if (!held.escPosHost.isEmpty()) {
        co_return EscPosTarget{held.escPosHost, held.escPosPort};
    }
    const std::optional<QString> id = co_await getDefaultPrinterId();
    co_return parseEscPosTargetFromPrinterId(id);
}
// Tries three forms in turn: a URL, then host:port, then a bare host. A form that does not fit
// falls through to the next, and none is left when all fail.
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

// Judges by form alone, with no name lookup: "caixa-01" passes, a name with a space inside does
// not. The patterns are static, so they are built once.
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

#pragma once

#include "core/http/http_headers.h"
#include "core/state/notifier.h"
#include "domain/entities/company_profile.h"
#include "domain/entities/coupon_company_style.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace qv {

// The company data of the tenant whose client code is current: the profile, the
// receipt header style and fields, the logo and the switch that puts the
// company on PDF reports. Static, never instantiated; every value is read once
// and then served from memory (the state container holds it), and no operation
// throws to its caller.
//
// The profile comes from the service (GET /company/profile), falling back to a
// local snapshot per client code. It is never padded with made-up data: with
// neither a profile on the service nor a snapshot the fields stay empty, and a
// field the service has blank stays blank.
//
// The company requests share one convention: a client of their own on the
// service's base address with connect and receive time-outs, the session
// headers of buildProfileApiHeaders and the "codigo" and "codigo_cliente"
// query parameters; no request signature, no idempotency key, no retry, and
// only the status 200 counts as success.
class CompanyPreferences {
public:
    static inline const QString kProfileDataKey = QStringLiteral("company_profile_data");
    // Set while the snapshot holds a profile the service has not accepted yet.
    static inline const QString kProfilePendingKey = QStringLiteral("company_profile_pending");
    static inline const QString kHeaderFieldsKey = QStringLiteral("company_header_fields");
    static inline const QString kShowOnPdfReportsKey = QStringLiteral("company_show_data_on_pdf_reports");
    static inline const QString kCouponStyleKey = QStringLiteral("company_coupon_style");

    static inline const QString kProfilePath = QStringLiteral("/company/profile");
    static inline const QString kLogoPath = QStringLiteral("/company/logo");
    static inline const QString kCouponFooterPath = QStringLiteral("/company/coupon-footer-message");

    // A logo fetched from the service is reused this long.
    static constexpr std::chrono::seconds kLogoReuseWindow{20};

    // ---- profile ----

    // The cached profile, or a fresh load: the service's profile when it has
    // one (written as this client code's snapshot, its footer handed to the
    // receipt settings); else the snapshot; else what is cached; else empty.
    static QCoro::Task<CompanyProfile> getProfile(bool forceRefresh = false);
    // Caches and snapshots the profile, sends it, and reads the service's copy
    // back. True when the service accepted it; the new data stay in use on
    // this computer either way, marked pending until the service takes them.
    static QCoro::Task<bool> saveProfile(CompanyProfile profile);
    // Whether this client code's snapshot holds data the service refused or
    // never received. While it does, no read of the service replaces them.
    static bool hasPendingProfile();
    // Sends the pending snapshot again; true when nothing is pending any more.
    static QCoro::Task<bool> sendPendingProfile();
    // Replaces the cache by the service's profile; false when it has none, or
    // when pending data could not be sent first.
    static QCoro::Task<bool> importProfileFromDatabase();
    // Loads the profile (failures ignored), then displayCompanyName().
    static QCoro::Task<QString> resolveDisplayCompanyName();
    // The cached profile's display name, else the first receipt header line.
    static QString displayCompanyName();
    // Forgets the profile, the header fields and the logo of the unit left.
    static void invalidateAfterUnidadeSwitch();
    static CompanyProfile cachedProfile();
    static Notifier<CompanyProfile> &profileNotifier();

    // The session headers of a company request (Authorization, X-API-KEY,
    // X-Machine-Id, X-Codigo-Cliente), each only when not blank.
    static QCoro::Task<HttpHeaders> buildProfileApiHeaders();
    // "codigo" and "codigo_cliente" = the trimmed client code, when there is one.
    static QList<QPair<QString, QString>> buildProfileApiQueryParameters();
    // The key, "__" and the trimmed client code; the bare key without a code.
    static QString scopedStorageKey(const QString &key);

    // ---- receipt header ----

    static CouponCompanyStyle getCouponStyle();
    // Also drops the logo cache, so the next logo read fetches again.
    static void saveCouponStyle(const CouponCompanyStyle &style);
    static CompanyHeaderFieldSet getHeaderFields();
    static void saveHeaderFields(const CompanyHeaderFieldSet &fields);
    static CouponCompanyStyle cachedStyle();
    static CompanyHeaderFieldSet cachedHeaderFields();
    static Notifier<CouponCompanyStyle> &styleNotifier();
    static Notifier<CompanyHeaderFieldSet> &headerFieldsNotifier();

    // The header lines of a receipt, in the fixed field order; by default the
    // cached selection and profile.
    static QStringList buildHeaderLines(const std::optional<CompanyHeaderFieldSet> &fields = std::nullopt,
                                        const std::optional<CompanyProfile> &profile = std::nullopt);
    // Eight digits as NNNNN-NNN; any other count as bare digits.
    static QString formatCep(const QString &text);
    // (DD), (DD) N..., (DD) NNNN-NNNN for ten digits, (DD) NNNNN-NNNN otherwise.
    static QString formatPhone(const QString &text);
    // Stores the tenant's receipt footer on the service; true when accepted.
    static QCoro::Task<bool> putCouponFooterMessage(QString message);

    // ---- logo ----

    // The logo to print: the service's (reused for kLogoReuseWindow; asked
    // only with a session), else the style's local file, else a shipped
    // image, else the last one; none when the style hides the logo.
    static QCoro::Task<std::optional<QByteArray>> getLogoBytes(bool forceRefresh = false);
    // The logo as this computer gives it without the service (with no session,
    // the offline mode): the one held from the service earlier, else the
    // style's local file, else a shipped image; none when the style hides it.
    static std::optional<QByteArray> localLogoBytes();
    static QCoro::Task<bool> saveCouponLogoBytes(QByteArray bytes);
    // Removes the custom logo on the service (also true when it had none).
    static QCoro::Task<bool> clearCustomLogo();
    // The images that ship with the application, in the order they are tried.
    static const QStringList &defaultCouponLogoAssets();
    // Replaces how a shipped image is read (tests); an empty function restores it.
    static void setLogoAssetLoaderForTests(std::function<std::optional<QByteArray>(const QString &asset)> loader);

    // ---- PDF reports ----

    // Whether PDF reports carry the company block (default on).
    static bool getShowCompanyDataOnPdfReports();
    static void setShowCompanyDataOnPdfReports(bool value);
    static Notifier<bool> &showCompanyOnPdfReportsNotifier();

private:
    struct ApiProfileFetch {
        bool succeeded = false;
        bool found = false;
        std::optional<CompanyProfile> profile;
    };

    static void ensureProfileCodigoContext();
    static std::optional<CompanyProfile> loadProfileSnapshotFromStorage();
    static void saveProfileSnapshotToStorage(const CompanyProfile &profile);
    static void setProfilePending(const QString &scopedKey, bool pending);
    static CompanyProfile mergeProfile(const CompanyProfile &primary, const CompanyProfile &fallback);
    static bool profileHasAnyData(const CompanyProfile &profile);
    static QCoro::Task<ApiProfileFetch> fetchProfileFromApi();
    static QCoro::Task<std::optional<CompanyProfile>> getProfileFromApi();
    static QCoro::Task<bool> saveProfileToApi(CompanyProfile profile);
    static CompanyProfile profileFromApiMap(const QJsonObject &map);
    static QString normalizeAddressNumber(const QString &number);
    static bool isSeededPlaceholderProfile(const QString &corporateName, const QString &street,
                                           const QString &tradeName);
    static CompanyProfile withoutSeededPlaceholder(CompanyProfile profile);
    static void publishProfile(const CompanyProfile &profile);

    static QCoro::Task<std::optional<QByteArray>> getLogoFromApi();
    static QCoro::Task<bool> saveLogoToApi(QByteArray bytes);
    static QCoro::Task<bool> deleteLogoFromApi();
    static std::optional<QByteArray> loadDefaultCouponLogoAsset();
    static QString sanitizeLogoBase64(const QString &text);
    static void dropLogoCache(bool keepFetchTime);
};

}  // namespace qv

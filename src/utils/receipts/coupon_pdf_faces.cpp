/*
 * Finds the picture that heads a receipt's PDF pages and hands out the fonts of those pages.
 * resolveLogoBytes walks a chain of sources and waits only for the download and the company logo.
 * Asset reads, whether for the receipt's own path or for the built-in icons, go through loadAsset,
 * which prefers a shared replaceable reader over the packaged resources. Exceptions from the
 * download, the asset reader and the company logo are absorbed, so control moves on to the next
 * source.
 */
#include "utils/receipts/coupon_pdf_faces.h"

#include "core/http/http_client.h"
#include "utils/images/packaged_assets.h"
#include "utils/preferences/company_preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kAppIconAsset = u"api_online/quarvex_icone.png"_s;
const QString kRecyclingIconAsset = u"reciclar_300x300.png"_s;

// The slot is handed out by reference, so the setter assigns to the same object that loadAsset
// tests on each read.
std::function<std::optional<QByteArray>(const QString &)> &assetLoaderOverride() {
    static std::function<std::optional<QByteArray>(const QString &)> loader;
    return loader;
}

std::optional<QByteArray> loadAsset(const QString &name) {
    try {
        std::optional<QByteArray> bytes;
        if (const auto &loader = assetLoaderOverride()) {
            bytes = loader(name);
        } else {
            bytes = readPackagedResource(u":/assets/"_s + name);
        }
        // An empty asset counts as absent, so the lookup goes on instead of ending with nothing to
        // draw.
        if (bytes && bytes->isEmpty()) {
            bytes.reset();
        }
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

bool isWebAddress(const QString &text) {
    // A plain path has no http scheme and fails here, so no request is made for it.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

// The address is taken by value so that it lives in the coroutine's frame across the wait.
QCoro::Task<std::optional<QByteArray>> download(QString address) {
    try {
        HttpClientOptions options;
        options.connectTimeout = 4s;
        options.receiveTimeout = 15s;
        HttpClient client(options);
        HttpRequest request = HttpClient::request(u"GET"_s, address);
        request.responseType = ResponseType::Bytes;
        // Every status is let through, so the range test below alone decides: a 404 is an ordinary
        // miss.
        request.validateStatus = [](int) { return true; };
        HttpResponse response = co_await client.fetch(std::move(request));
        if (response.statusCode >= 200 && response.statusCode <= 299 && !response.rawBody.isEmpty()) {
            co_return std::optional<QByteArray>(response.rawBody);
        }
    } catch (...) {
        // The lookup goes on with the next source.
    }
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<PdfFonts> loadPdfFonts() { co_return PdfFonts{}; }

void setCouponLogoAssetLoaderForTests(std::function<std::optional<QByteArray>(const QString &asset)> loader) {
    assetLoaderOverride() = std::move(loader);
}

QCoro::Task<std::optional<QByteArray>> resolveLogoBytes(CouponData data) {
    if (data.logoBytes && !data.logoBytes->isEmpty()) {
        co_return std::optional<QByteArray>(*data.logoBytes);
    }
    const QString path = data.logoPath.value_or(QString());
    if (!path.isEmpty()) {
        if (isWebAddress(path.trimmed())) {
            std::optional<QByteArray> fetched = co_await download(path.trimmed());
            if (fetched) {
                co_return fetched;
            }
        }
        // An address whose download failed also reaches this test.
        const QFileInfo info(path);
        if (info.exists() && info.isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                co_return std::optional<QByteArray>(file.readAll());
            }
        } else if (std::optional<QByteArray> asset = loadAsset(path)) {
            co_return asset;
        }
    }
    try {
        std::optional<QByteArray> company = co_await CompanyPreferences::getLogoBytes();
        if (company && !company->isEmpty()) {
            co_return company;
        }
    } catch (...) {
    }
    if (std::optional<QByteArray> icon = loadAsset(kAppIconAsset)) {
        co_return icon;
    }
    if (std::optional<QByteArray> icon = loadAsset(kRecyclingIconAsset)) {
        co_return icon;
    }
    co_return std::nullopt;
}

}  // namespace qv

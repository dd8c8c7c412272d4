#include "services/dvr/intelbras_dvr_service.h"

#include "core/state/app_scope.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace qv {
namespace {

// The addresses of every interface, in the system's order.
class SystemIpv4AddressSource final : public LocalIpv4AddressSource {
public:
    QStringList listarEnderecosIpv4() override {
        QStringList addresses;
        for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry &entry : networkInterface.addressEntries()) {
                const QHostAddress address = entry.ip();
                if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                    addresses.append(address.toString());
                }
            }
        }
        return addresses;
    }
};

}  // namespace

std::shared_ptr<LocalIpv4AddressSource> LocalIpv4AddressSource::createDefault(AppScope &) {
    return std::make_shared<SystemIpv4AddressSource>();
}

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarIpLocal() {
    QStringList addresses;
    try {
        addresses = AppScope::root().get<LocalIpv4AddressSource>().listarEnderecosIpv4();
    } catch (...) {
        co_return std::nullopt;
    }
    for (const QString &address : addresses) {
        if (!address.startsWith(QStringLiteral("127.")) && !address.startsWith(QStringLiteral("169.254."))) {
            co_return address;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarPrefixoRedeLocal() {
    const std::optional<QString> address = co_await detectarIpLocal();
    if (!address) {
        co_return std::nullopt;
    }
    const qsizetype lastDot = address->lastIndexOf(QLatin1Char('.'));
    if (lastDot <= 0) {
        co_return std::nullopt;
    }
    co_return address->left(lastDot);
}

QString IntelbrasDvrService::mascararCredenciais(const QString &texto) {
    // scheme://anything-but-slash-or-blank@ : the user info of an address.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s@]*@"));
    QString masked = texto;
    masked.replace(userInfo, QStringLiteral("\\1***:***@"));
    return masked;
}

// The DVR's network requests. Until they are written they answer "none".
QString IntelbrasDvrService::montarUrlRtsp(const QString &, const QString &, const QString &, int, bool) {
    return {};
}

QCoro::Task<std::optional<QByteArray>> IntelbrasDvrService::capturarSnapshotJpeg(QString, QString, QString, int,
                                                                                  int) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<QDateTime>> IntelbrasDvrService::obterDataHoraDvr(QString, QString, QString) {
    co_return std::nullopt;
}

QCoro::Task<QList<DvrDispositivoDescoberto>> IntelbrasDvrService::descobrirDispositivos(std::optional<QString>) {
    co_return QList<DvrDispositivoDescoberto>{};
}

}  // namespace qv

#include "services/balanca/balanca_ativa_resolver.h"

#include "core/logging/logger.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "utils/preferences/balanca_preferences.h"

#include <QCoreApplication>

#include <exception>

namespace qv {
namespace {

// The finding whose frame looks like a scale's own (a bridge's labelled
// frames, a Toledo status frame), else the first.
std::optional<BalancaSerialDescoberta> escolherDescobertaResolver(const QList<BalancaSerialDescoberta> &achados) {
    static const QStringList kMarcas = {QStringLiteral("balanca_tx"), QStringLiteral("balanca_rx"),
                                        QStringLiteral("peso:"), QStringLiteral("st,gs")};
    for (const BalancaSerialDescoberta &achado : achados) {
        const QString linha = achado.linha.toLower();
        for (const QString &marca : kMarcas) {
            if (linha.contains(marca)) {
                return achado;
            }
        }
    }
    if (achados.isEmpty()) {
        return std::nullopt;
    }
    return achados.first();
}

}  // namespace

QCoro::Task<std::optional<BalancaConfig>> BalancaAtivaResolver::resolver() {
    std::optional<BalancaConfig> ativa = co_await BalancaPreferences::carregarAtivo();
    if (ativa) {
        co_return ativa;
    }
    co_return co_await detectarAutomaticamente();
}

QCoro::Task<BalancaConfig> BalancaAtivaResolver::detectarAutomaticamente() {
    auto descobrindo =
        BalancaSerialService::descobrir(BalancaProtocolo::automatico, BalancaSerialService::kBaudRatesDeteccao);
    const QList<BalancaSerialDescoberta> achados = co_await std::move(descobrindo);
    if (!QCoreApplication::instance()) {
        co_return BalancaConfig{};  // the program ended during the search: nothing is stored
    }
    QString porta;
    int baudRate = BalancaConfig::kBaudRatePadrao;
    if (const std::optional<BalancaSerialDescoberta> achado = escolherDescobertaResolver(achados)) {
        porta = achado->porta;
        baudRate = achado->baudRate;
    } else {
        // Nothing answered: the last port used while it is still there, else
        // COM6 when listed, else the last listed port, else the first serial
        // port of the system.
        const QStringList portas = BalancaSerialService::listarPortasCom();
        const std::optional<QString> ultima = co_await BalancaPreferences::carregarUltimaCom();
        if (ultima && portas.contains(*ultima)) {
            porta = *ultima;
        } else if (portas.contains(QStringLiteral("COM6"))) {
            porta = QStringLiteral("COM6");
        } else if (!portas.isEmpty()) {
            porta = portas.last();
        } else {
            porta = balancaPortaSerialPadrao();
        }
        baudRate = (co_await BalancaPreferences::carregarUltimaPorta()).value_or(BalancaConfig::kBaudRatePadrao);
    }
    BalancaConfig config;
    config.id = BalancaConfig::novoId();
    config.nome = kNomeDetectada;
    config.tipo = BalancaTipoConexao::serial;
    config.portaSerial = porta;
    config.baudRate = baudRate;
    config.host = QStringLiteral("127.0.0.1");
    config.porta = 4001;
    config.protocolo = BalancaProtocolo::automatico;
    config.comandoLeitura = QString();
    // A scale that cannot be stored is still read in this run.
    try {
        co_await BalancaPreferences::upsert(config);
    } catch (...) {
        debugPrint(QStringLiteral("BalancaAtivaResolver: ") + describeException(std::current_exception()));
    }
    co_return config;
}

}  // namespace qv

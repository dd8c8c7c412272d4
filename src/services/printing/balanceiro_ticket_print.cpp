#include "services/printing/balanceiro_ticket_print.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "services/printing/escpos_transport.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <exception>
#include <memory>
#include <utility>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The stored printer identifier and paper format, once the settings are
// loaded; none when no printer is chosen.
QCoro::Task<std::optional<std::pair<QString, CouponFormat>>> balanceiroImpressoraConfigurada() {
    co_await BalanceiroPrinterPreferences::ensureLoaded();
    const std::optional<QString> id = BalanceiroPrinterPreferences::printerId();
    if (!id || id->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return std::make_pair(*id, BalanceiroPrinterPreferences::format());
}

// One raw job of the bytes on the printer the identifier stands for.
QCoro::Task<bool> balanceiroEnviarBytes(QString identificador, QByteArray bytes, QString documento) {
    if (identificador.trimmed().isEmpty()) {
        co_return false;
    }
    auto resolucao = resolveBalanceiroPrinterName(identificador);
    const std::optional<QString> nome = co_await std::move(resolucao);
    if (!nome || nome->trimmed().isEmpty()) {
        co_return false;
    }
    auto envio = printEscPosBytesWindowsRaw(bytes, *nome, documento);
    co_await std::move(envio);
    co_return true;
}

}  // namespace

QCoro::Task<std::optional<QString>> resolveBalanceiroPrinterName(QString identifier) {
    QList<PrinterInfo> printers;
    try {
        // Shared, so a layer replaced while the list is read stays alive.
        std::shared_ptr<RawPrinter> layer = AppScope::root().share<RawPrinter>();
        auto lista = layer->printers();
        printers = co_await std::move(lista);
    } catch (const std::exception &) {
        // No list: the identifier itself is tried as the queue's name.
        printers.clear();
    }
    for (const PrinterInfo &printer : std::as_const(printers)) {
        if (printer.name == identifier) {
            const QString name = printer.name.trimmed();
            if (name.isEmpty()) {
                co_return std::nullopt;
            }
            co_return name;
        }
    }
    const QString trimmed = identifier.trimmed();
    if (trimmed.isEmpty()) {
        co_return std::nullopt;
    }
    co_return trimmed;
}

QCoro::Task<bool> imprimirItemBalanceiroTicket(bool correcao, QDateTime hora, QString materialNome, int numero,
                                               double pesoKg) {
    auto leitura = balanceiroImpressoraConfigurada();
    const auto impressora = co_await std::move(leitura);
    if (!impressora) {
        co_return false;
    }
    const QByteArray bytes = buildBalanceiroItemEscPosBytes(correcao, hora, materialNome, numero, pesoKg,
                                                            impressora->second, numero == 1);
    auto envio = balanceiroEnviarBytes(impressora->first, bytes, kBalanceiroItemDocName);
    co_return co_await std::move(envio);
}

QCoro::Task<bool> imprimirListaPesagensBalanceiroTicket(QString clienteNome, QString codigo,
                                                        std::optional<QDateTime> fim,
                                                        std::optional<QDateTime> inicio,
                                                        QList<BalanceiroPesagemLinha> pesagens) {
    if (pesagens.isEmpty()) {
        co_return false;
    }
    auto leitura = balanceiroImpressoraConfigurada();
    const auto impressora = co_await std::move(leitura);
    if (!impressora) {
        co_return false;
    }
    const QByteArray bytes = buildBalanceiroListaEscPosBytes(clienteNome, codigo, fim, inicio, pesagens,
                                                             impressora->second, Clock::current().now());
    auto envio = balanceiroEnviarBytes(impressora->first, bytes, kBalanceiroListaDocName);
    co_return co_await std::move(envio);
}

QCoro::Task<bool> imprimirResumoFinalizacaoBalanceiroTicket(QString clienteNome, QString codigo) {
    auto leitura = balanceiroImpressoraConfigurada();
    const auto impressora = co_await std::move(leitura);
    if (!impressora) {
        co_return false;
    }
    const QByteArray bytes =
        buildBalanceiroResumoFinalizacaoEscPosBytes(clienteNome, codigo, Clock::current().now(), impressora->second);
    auto envio = balanceiroEnviarBytes(impressora->first, bytes, kBalanceiroResumoDocName);
    co_return co_await std::move(envio);
}

QCoro::Task<bool> imprimirCupomCargaBalanceiroTicket(QString titulo, QString codigo, QDateTime hora, QString placa,
                                                     QString responsavelMarcacao, QString clienteNome,
                                                     QString motoristaNome, double pesoTotalKg,
                                                     QList<BalanceiroCargaCupomLinha> linhas) {
    auto leitura = balanceiroImpressoraConfigurada();
    const auto impressora = co_await std::move(leitura);
    if (!impressora) {
        co_return false;
    }
    const QByteArray bytes =
        buildBalanceiroCargaCupomEscPosBytes(titulo, codigo, hora, placa, responsavelMarcacao, clienteNome,
                                             motoristaNome, pesoTotalKg, linhas, impressora->second);
    auto envio = balanceiroEnviarBytes(impressora->first, bytes, kBalanceiroCupomCargaDocPrefix + codigo);
    co_return co_await std::move(envio);
}

QCoro::Task<bool> imprimirCupomCargaComFallback(CargaCupomDados dados) {
    try {
        auto ticket = imprimirCupomCargaBalanceiroTicket(dados.titulo, dados.codigoOperacao, dados.dataHora,
                                                         dados.placa, dados.responsavelMarcacao, dados.cliente,
                                                         dados.motorista, dados.pesoTotalKg, dados.linhas);
        const bool enviado = co_await std::move(ticket);
        co_return enviado;
    } catch (const std::exception &) {
        co_return false;
    } catch (...) {
        co_return false;
    }
}

}  // namespace qv

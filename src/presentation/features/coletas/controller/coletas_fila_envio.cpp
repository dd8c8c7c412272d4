#include "presentation/features/coletas/controller/coletas_fila_envio.h"

#include "core/errors/state_error.h"
#include "core/http/api_failure.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/json_values.h"
#include "infrastructure/coletas/coletas_local_store.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "utils/preferences/auth_preferences.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

const QString kRegistrada = u"REGISTRADA"_s;

// What a failure of one step means for the collection.
enum class Falha { recusa, semResposta, local };

Falha classificar(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        const int status = failure.statusCode();
        return status >= 400 && status < 500 ? Falha::recusa : Falha::semResposta;
    } catch (const StateError &e) {
        // A refused write of the queue; an answer without its object is the
        // service's fault and waits like no answer.
        return e.message() == coletas_store::kStoreWriteFailed ? Falha::local : Falha::semResposta;
    } catch (...) {
        return Falha::local;
    }
}

// What the home says when a collection waits for the next pass: the
// service's own text when an answer came (a 5xx with its message), the
// connection text only when none came.
QString textoSemResposta(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (!failure.response) {
            return ColetasRemoteDataSource::kSemConexaoText;
        }
    } catch (...) {
    }
    return ColetasRemoteDataSource::userMessageFromError(error);
}

void gravar(const ColetasColetaNaFila &coleta) {
    ColetasOfflineQueue::setRunMembers(coleta.chave, {{ColetasOfflineQueue::kEnvio, coleta.progresso.toJson()}});
}

}  // namespace

ColetasFilaEnvio::ColetasFilaEnvio(ColetasServices services) : m_services(std::move(services)) {}

std::shared_ptr<ColetasFilaEnvio> ColetasFilaEnvio::createDefault(AppScope &scope) {
    return std::make_shared<ColetasFilaEnvio>(scope.get<ColetasServices>());
}

QList<ColetasColetaNaFila> ColetasFilaEnvio::aguardando(const std::optional<QString> &codigoCliente) {
    QList<ColetasColetaNaFila> out;
    for (ColetasColetaNaFila &coleta : coletasColetasDaFila(ColetasOfflineQueue::list())) {
        if (coleta.semEmpresa() || coletasDoCliente(coleta, codigoCliente)) {
            out.append(std::move(coleta));
        }
    }
    return out;
}

int ColetasFilaEnvio::adotar(const std::optional<QString> &codigoCliente, const QStringList &marcas) {
    // A company is written only when the login knows one: without it the
    // collection keeps naming none, and stays offered to every company.
    const QString empresa = codigoCliente.value_or(QString());
    const bool comEmpresa = !empresa.trimmed().isEmpty();
    // One read, one write: the picked collections' entries, found by their
    // places in the queue (their ids may repeat); an old one gets a key of
    // its own.
    QStringList restantes = marcas;
    QMap<int, OrderedJsonFields> campos;
    int adotadas = 0;
    for (const ColetasColetaNaFila &coleta : coletasColetasDaFila(ColetasOfflineQueue::list())) {
        if (!coletasAguardaEscolha(coleta, codigoCliente) || !restantes.removeOne(coleta.marca)) {
            continue;
        }
        OrderedJsonFields fields;
        if (coleta.antiga()) {
            fields.append({ColetasOfflineQueue::kChave, IdempotencyKey::create()});
        }
        if (comEmpresa) {
            fields.append({ColetasOfflineQueue::kCodigoCliente, empresa});
        }
        if (fields.isEmpty()) {
            continue;
        }
        for (int posicao : coleta.posicoes) {
            campos.insert(posicao, fields);
        }
        ++adotadas;
    }
    if (adotadas == 0) {
        return 0;
    }
    ColetasOfflineQueue::setMembers([&](const QJsonObject &, int posicao) -> std::optional<OrderedJsonFields> {
        if (!campos.contains(posicao)) {
            return std::nullopt;
        }
        return campos.value(posicao);
    });
    return adotadas;
}

// coroutine guard: not needed, the sender is held by `self` (shared_from_this)
// for as long as the pass runs, and lives in the state container for the run.
QCoro::Task<ColetasFilaEnvio::Fim> ColetasFilaEnvio::enviar(bool pedido) {
    if (m_enviando) {
        co_return Fim::ocupado;
    }
    const std::shared_ptr<ColetasFilaEnvio> self = shared_from_this();
    m_enviando = true;
    Q_EMIT mudou();
    Fim fim = Fim::nada;
    QString falha;
    try {
        const std::optional<QString> codigo = AuthPreferences::getCodigoCliente();
        const std::shared_ptr<ColetasRemoteDataSource> api = m_services.newRemote();
        for (const ColetasColetaNaFila &coleta : coletasColetasDaFila(ColetasOfflineQueue::list())) {
            if (!coletasDoCliente(coleta, codigo) || m_reservadas.contains(coleta.chave) ||
                (coleta.progresso.recusa && !pedido)) {
                continue;
            }
            auto sending = enviarColeta(coleta, api);
            const Resultado resultado = co_await std::move(sending);
            Q_EMIT mudou();
            if (resultado == Resultado::semResposta) {
                fim = Fim::semResposta;
                falha = m_textoSemResposta;
                break;
            }
            if (resultado == Resultado::falhaLocal) {
                fim = Fim::falhaLocal;
                falha = u"Não foi possível atualizar a fila deste computador."_s;
                break;
            }
            fim = Fim::enviado;
        }
    } catch (...) {
        fim = Fim::falhaLocal;
        falha = u"Não foi possível ler a fila deste computador."_s;
    }
    m_ultimaFalha = falha;
    m_enviando = false;
    Q_EMIT mudou();
    co_return fim;
}

QCoro::Task<ColetasFilaEnvio::Resultado> ColetasFilaEnvio::enviarColeta(ColetasColetaNaFila coleta,
                                                                       std::shared_ptr<ColetasRemoteDataSource> api) {
    ColetasEnvioProgresso &p = coleta.progresso;
    // A refusal is forgotten with the first step that goes through now.
    p.recusa.reset();
    std::exception_ptr erro;
    const bool retomada = p.operacaoId.has_value();
    try {
        if (!p.operacaoId) {
            auto criando = api->criarOperacao(coleta.operacaoNova(), coleta.chave);
            const QJsonObject operacao = co_await std::move(criando);
            p.operacaoId = jsonIdFromText(operacao.value(u"id"_s));
            if (!p.operacaoId) {
                throw StateError(ColetasRemoteDataSource::kFalhaCriarColeta);
            }
            gravar(coleta);
        }
        const qint64 id = *p.operacaoId;
        const QJsonArray itens = coleta.itens();
        const QStringList fotos = coleta.fotos();
        // The photos the service lists already, by path, less those this
        // computer knows it sent.
        QStringList fotosNoServico;
        if (retomada && (p.itensEnviados < itens.size() || p.fotosEnviadas < fotos.size())) {
            // A line or photo whose answer was lost may be on the service
            // already: the collection's own lines and photos say how far the
            // last pass got.
            auto lendo = api->getOperacao(id);
            const QJsonObject operacao = co_await std::move(lendo);
            QJsonValue noServico = operacao.value(u"itens"_s);
            if (!noServico.isArray()) {
                noServico = operacao.value(u"items"_s);
            }
            p.itensEnviados = qMax(p.itensEnviados, qMin(static_cast<int>(noServico.toArray().size()),
                                                         static_cast<int>(itens.size())));
            fotosNoServico = coletasFotosDaOperacao(operacao);
            for (int at = 0; at < p.fotosEnviadas && at < fotos.size(); ++at) {
                fotosNoServico.removeOne(fotos.at(at));
            }
        }
        while (p.itensEnviados < itens.size()) {
            auto adding = api->addItem(id, coletasItemDaFila(itens.at(p.itensEnviados).toObject()));
            co_await std::move(adding);
            ++p.itensEnviados;
            gravar(coleta);
        }
        while (p.fotosEnviadas < fotos.size()) {
            if (!fotosNoServico.removeOne(fotos.at(p.fotosEnviadas))) {
                auto adding = api->addImagem(id, fotos.at(p.fotosEnviadas));
                co_await std::move(adding);
            }
            ++p.fotosEnviadas;
            gravar(coleta);
        }
        if (coleta.registro && !p.statusRegistrado) {
            auto patching = api->patchOperacao(id, kRegistrada);
            co_await std::move(patching);
            p.statusRegistrado = true;
            gravar(coleta);
        }
        ColetasOfflineQueue::removeRun(coleta.chave);
        co_return Resultado::enviada;
    } catch (...) {
        erro = std::current_exception();
    }
    switch (classificar(erro)) {
    case Falha::recusa:
        p.recusa = ColetasRemoteDataSource::userMessageFromError(erro);
        try {
            gravar(coleta);
        } catch (...) {
            co_return Resultado::falhaLocal;
        }
        co_return Resultado::recusada;
    case Falha::semResposta:
        m_textoSemResposta = textoSemResposta(erro);
        co_return Resultado::semResposta;
    case Falha::local:
        break;
    }
    co_return Resultado::falhaLocal;
}

}  // namespace qv

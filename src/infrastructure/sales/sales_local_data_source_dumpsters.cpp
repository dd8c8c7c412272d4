// The dumpsters, their allocations and the clients' addresses in the service
// client. The members are thin: the work runs in coroutines of this file that
// hold the client handle by value.
#include "infrastructure/sales/sales_local_data_source_dumpsters.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_service_calls.h"

#include <QJsonArray>

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using ResultadoCacamba = SalesLocalDataSource::ResultadoOperacao;
using namespace service_calls;

const QString kCacambasPath = QStringLiteral("/api/cacambas");
const QString kEnderecosPath = QStringLiteral("/api/enderecos");
const QString kCacambasLimit = QStringLiteral("600");

// --- refusal codes ---

struct CodigoMensagem {
    const char *codigo;
    const char *mensagem;
};

// The trimmed "error" code of an error body; empty for anything else.
QString codigoErroDe(const QJsonValue &body) {
    if (!body.isObject()) {
        return {};
    }
    return Sales::stringValue(body.toObject().value(QLatin1String("error")));
}

// The table's message for the body's code; an unlisted code is shown with its
// underscores as blanks when the table says so.
std::optional<QString> traduzirCodigo(const QJsonValue &body, std::initializer_list<CodigoMensagem> tabela,
                                      bool outrosComoTexto) {
    const QString codigo = codigoErroDe(body);
    if (codigo.isEmpty()) {
        return std::nullopt;
    }
    for (const CodigoMensagem &linha : tabela) {
        if (codigo == QLatin1String(linha.codigo)) {
            return QString::fromUtf8(linha.mensagem);
        }
    }
    if (!outrosComoTexto) {
        return std::nullopt;
    }
    QString texto = codigo;
    texto.replace(QLatin1Char('_'), QLatin1Char(' '));
    return texto;
}

std::optional<QString> mensagemErroCacamba(const QJsonValue &body) {
    return traduzirCodigo(
        body,
        {{"cacamba_alocada_ativa", "Caçamba com alocação ativa. Finalize antes de excluir ou alterar o status."},
         {"cacamba_ja_cadastrada", "Já existe outra caçamba com este código."},
         {"cacamba_nao_encontrada", "Caçamba não encontrada."},
         {"status_invalido", "Status inválido. Use disponivel, alocada ou manutencao."}},
        true);
}

std::optional<QString> mensagemErroCacambaAlocacao(const QJsonValue &body) {
    return traduzirCodigo(
        body,
        {{"alocacao_ativa_nao_pode_excluir", "Não é possível excluir alocação ativa. Finalize a caçamba antes."},
         {"alocacao_nao_encontrada", "Registro de alocação não encontrado."}},
        true);
}

std::optional<QString> mensagemErroEndereco(const QJsonValue &body) {
    return traduzirCodigo(
        body,
        {{"endereco_em_uso_alocacao_ativa", "Endereço em uso por caçamba alocada. Finalize a alocação antes."},
         {"endereco_nao_encontrado", "Endereço não encontrado."}},
        true);
}

std::optional<QString> mensagemCadastroEnderecoDoCorpo(const QJsonValue &body) {
    if (codigoErroDe(body) == QLatin1String("campos_obrigatorios")) {
        QStringList campos;
        for (const QJsonValue &campo : body.toObject().value(QLatin1String("fields")).toArray()) {
            campos.append(jsonTextForm(campo));
        }
        if (campos.isEmpty()) {
            return QStringLiteral("Preencha todos os campos obrigatórios do endereço.");
        }
        return QStringLiteral("Campos obrigatórios ausentes: ") + campos.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    return traduzirCodigo(
        body,
        {{"cliente_id e obrigatorio", "Selecione um cliente para cadastrar o endereço."},
         {"nome_local ou rua e obrigatorio", "Informe o nome do local ou a rua do endereço."},
         {"falha_cadastrar_endereco", "Falha ao gravar endereço no servidor. Verifique os dados (UF com 2 letras)."}},
        false);
}

// --- requests ---

// A local date-time in ISO 8601 without a zone, with milliseconds (the
// microseconds a date-time here never carries are not written).
QString dataHoraAlocacao(const QDateTime &value) {
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString cacambaIdPath(const QString &base, qint64 id) { return base + QLatin1Char('/') + QString::number(id); }

HttpRequest listaRequest(const QString &path, bool comBusca) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), path);
    if (comBusca) {
        request.addQuery(QStringLiteral("q"), QString());
    }
    request.addQuery(QStringLiteral("limit"), kCacambasLimit);
    return request;
}

HttpRequest semBusca(const QString &path) { return Sales::buildRequest(QStringLiteral("GET"), path); }

// The answer's "items" objects of a status-200 answer; none for anything else.
std::optional<QList<QJsonObject>> itensDe(const ServiceCallOutcome &outcome) {
    const QJsonValue items =
        outcome.response ? outcome.response->data.toObject().value(QLatin1String("items")) : QJsonValue();
    if (!outcome.answered(200) || !items.isArray()) {
        return std::nullopt;
    }
    return jsonObjects(items);
}

QCoro::Task<Sales::LeituraListaCacambas> lerListaCacambasLeitura(HttpClient client, HttpRequest request,
                                                                  const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (auto items = itensDe(outcome)) {
        co_return Sales::LeituraListaCacambas{std::move(*items), true};
    }
    logQuietFailure(member, outcome);
    co_return Sales::LeituraListaCacambas{};
}

QCoro::Task<QList<QJsonObject>> itensDaLeituraCacambas(QCoro::Task<Sales::LeituraListaCacambas> reading) {
    Sales::LeituraListaCacambas lida = co_await std::move(reading);
    co_return std::move(lida.items);
}

// The diagnostic lines of the members that describe their failures themselves.
void debugDaFalha(const QString &tag, const ServiceCallOutcome &outcome, bool comMensagem) {
    const QString corpo = Sales::responseText(outcome.body());
    if (outcome.response) {
        debugPrint(tag + QStringLiteral(" resposta inesperada status=") + QString::number(outcome.status()) +
                   QStringLiteral(" body=") + corpo);
    } else if (outcome.failure) {
        QString line = tag + QStringLiteral(" erro_http status=") + QString::number(outcome.status()) +
                       QStringLiteral(" body=") + corpo;
        if (comMensagem) {
            line += QStringLiteral(" mensagem=") + userFacingError(*outcome.failure);
        }
        debugPrint(line);
    } else {
        debugPrint(tag + QStringLiteral(" erro inesperado: ") + outcome.describe());
    }
}

QCoro::Task<Sales::LeituraListaCacambas> lerHistoricoLeitura(HttpClient client) {
    const ServiceCallOutcome outcome =
        co_await callService(std::move(client), listaRequest(kCacambasPath + QStringLiteral("/historico"), false));
    if (auto items = itensDe(outcome)) {
        co_return Sales::LeituraListaCacambas{std::move(*items), true};
    }
    debugDaFalha(QStringLiteral("[CacambaHistorico]"), outcome, true);
    co_return Sales::LeituraListaCacambas{};
}

// Which statuses a member takes as success.
enum class SucessoCacamba { so200, com201 };

// An object of the answer's field on success; none (logged) otherwise.
QCoro::Task<std::optional<QJsonObject>> objetoDaResposta(HttpClient client, HttpRequest request, SucessoCacamba sucesso,
                                                         const char *field, const char *member) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (outcome.answered(200) || (sucesso == SucessoCacamba::com201 && outcome.answered(201))) {
        if (auto object = objectField(outcome.response->data, field)) {
            co_return object;
        }
    }
    logQuietFailure(member, outcome);
    co_return std::nullopt;
}

// The shared way of the members that answer a (ok, erro) pair.
struct TextosDaOperacao {
    std::optional<QString> (*tabela)(const QJsonValue &);
    QString falha;
    QString inesperado;
};

QCoro::Task<ResultadoCacamba> executarOperacao(HttpClient client, HttpRequest request, TextosDaOperacao textos) {
    const ServiceCallOutcome outcome = co_await callService(std::move(client), std::move(request));
    if (outcome.answered(200)) {
        co_return ResultadoCacamba::sucesso();
    }
    if (outcome.response || outcome.failure) {
        co_return ResultadoCacamba::falha(textos.tabela(outcome.body()).value_or(textos.falha));
    }
    co_return ResultadoCacamba::falha(textos.inesperado);
}

OrderedJsonFields corpoCacamba(const Sales::CacambaInput &c) {
    OrderedJsonFields body{
        {QStringLiteral("codigo"), c.codigo.trimmed().toUpper()},
        {QStringLiteral("modelo"), c.modelo.trimmed()},
        {QStringLiteral("medidas"), c.medidas.trimmed()},
    };
    if (c.tara) {
        body.append({QStringLiteral("tara"), *c.tara});
    }
    body.append({QStringLiteral("status"), c.status.trimmed()});
    if (!c.corMarcador.trimmed().isEmpty()) {
        body.append({QStringLiteral("cor_marcador"), c.corMarcador.trimmed()});
    }
    return body;
}

OrderedJsonFields corpoAlteracaoCacamba(const QString &status, const Sales::CacambaChange &c) {
    OrderedJsonFields body;
    if (c.codigo && !c.codigo->trimmed().isEmpty()) {
        body.append({QStringLiteral("codigo"), c.codigo->trimmed().toUpper()});
    }
    if (c.modelo) {
        body.append({QStringLiteral("modelo"), c.modelo->trimmed()});
    }
    if (c.medidas) {
        body.append({QStringLiteral("medidas"), c.medidas->trimmed()});
    }
    if (c.tara) {
        body.append({QStringLiteral("tara"), *c.tara});
    }
    if (!status.trimmed().isEmpty()) {
        body.append({QStringLiteral("status"), status.trimmed().toLower()});
    }
    if (c.corMarcador && !c.corMarcador->trimmed().isEmpty()) {
        body.append({QStringLiteral("cor_marcador"), c.corMarcador->trimmed()});
    }
    return body;
}

OrderedJsonFields corpoEndereco(const Sales::EnderecoInput &e) {
    OrderedJsonFields body;
    if (e.clienteId && *e.clienteId > 0) {
        body.append({QStringLiteral("cliente_id"), *e.clienteId});
    }
    const std::pair<const char *, const QString *> textos[] = {
        {"nome_local", &e.nomeLocal}, {"rua", &e.rua},       {"numero", &e.numero}, {"complemento", &e.complemento},
        {"bairro", &e.bairro},        {"cidade", &e.cidade}, {"uf", &e.uf},         {"cep", &e.cep},
    };
    for (const auto &[key, value] : textos) {
        body.append({QLatin1String(key), value->trimmed()});
    }
    if (e.latitude) {
        body.append({QStringLiteral("latitude"), *e.latitude});
    }
    if (e.longitude) {
        body.append({QStringLiteral("longitude"), *e.longitude});
    }
    body.append({QStringLiteral("principal"), e.principal});
    return body;
}

QCoro::Task<std::optional<QJsonObject>> registrarCacamba(HttpClient client, Sales::CacambaInput cacamba) {
    if (cacamba.codigo.trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return co_await objetoDaResposta(std::move(client),
                                        orderedRequest(QStringLiteral("POST"), kCacambasPath, corpoCacamba(cacamba)),
                                        SucessoCacamba::com201, "item", "createCacamba");
}

QCoro::Task<ResultadoCacamba> alterarCacamba(HttpClient client, qint64 id, QString status,
                                             Sales::CacambaChange change) {
    if (id < 1) {
        co_return ResultadoCacamba::falha(QStringLiteral("Caçamba inválida."));
    }
    const OrderedJsonFields body = corpoAlteracaoCacamba(status, change);
    if (body.isEmpty()) {
        co_return ResultadoCacamba::falha(QStringLiteral("Nenhum campo para atualizar."));
    }
    co_return co_await executarOperacao(std::move(client),
                                        orderedRequest(QStringLiteral("PUT"), cacambaIdPath(kCacambasPath, id), body),
                                        {mensagemErroCacamba, QStringLiteral("Não foi possível editar a caçamba."),
                                         QStringLiteral("Erro inesperado ao editar caçamba.")});
}

QCoro::Task<std::optional<QJsonObject>> alterarCorCacamba(HttpClient client, qint64 id, QString cor) {
    const QString color = cor.trimmed();
    if (id < 1 || color.isEmpty()) {
        co_return std::nullopt;
    }
    const OrderedJsonFields body{{QStringLiteral("cor_marcador"), color}};
    co_return co_await objetoDaResposta(std::move(client),
                                        orderedRequest(QStringLiteral("PATCH"), cacambaIdPath(kCacambasPath, id), body),
                                        SucessoCacamba::so200, "item", "updateCacambaCorMarcador");
}

QCoro::Task<ResultadoCacamba> excluirCadastro(HttpClient client, qint64 id, QString path, QString invalido,
                                              TextosDaOperacao textos) {
    if (id < 1) {
        co_return ResultadoCacamba::falha(std::move(invalido));
    }
    co_return co_await executarOperacao(std::move(client), Sales::buildRequest(QStringLiteral("DELETE"), path),
                                        std::move(textos));
}

QCoro::Task<std::optional<QJsonObject>> alocarNoEndereco(HttpClient client, Sales::AlocacaoInput a) {
    if (a.cacambaId < 1 || a.enderecoId < 1) {
        co_return std::nullopt;
    }
    OrderedJsonFields body{
        {QStringLiteral("cacamba_id"), a.cacambaId},
        {QStringLiteral("endereco_id"), a.enderecoId},
    };
    if (a.clienteId && *a.clienteId > 0) {
        body.append({QStringLiteral("cliente_id"), *a.clienteId});
    }
    body.append({QStringLiteral("data_entrega"), dataHoraAlocacao(a.dataEntrega)});
    if (a.previsaoColeta) {
        body.append({QStringLiteral("previsao_coleta"), dataHoraAlocacao(*a.previsaoColeta)});
    }
    if (!a.observacao.trimmed().isEmpty()) {
        body.append({QStringLiteral("observacao"), a.observacao.trimmed()});
    }
    HttpRequest request = orderedRequest(QStringLiteral("POST"), QStringLiteral("/api/cacamba/alocar"), body);
    const QString key = a.idempotencyKey.value_or(QString()).trimmed();
    if (!key.isEmpty()) {
        request.extras.insert(extras::idempotencyKey, key);
    }
    co_return co_await objetoDaResposta(std::move(client), std::move(request), SucessoCacamba::com201, "alocacao",
                                        "alocarCacamba");
}

QCoro::Task<std::optional<QJsonObject>> finalizarAlocacao(HttpClient client, std::optional<qint64> alocacaoId,
                                                          std::optional<qint64> cacambaId, QDateTime dataRetirada,
                                                          QString observacao) {
    const bool comAlocacao = alocacaoId && *alocacaoId > 0;
    const bool comCacamba = cacambaId && *cacambaId > 0;
    if (!comAlocacao && !comCacamba) {
        co_return std::nullopt;
    }
    OrderedJsonFields body;
    if (comAlocacao) {
        body.append({QStringLiteral("alocacao_id"), *alocacaoId});
    }
    if (comCacamba) {
        body.append({QStringLiteral("cacamba_id"), *cacambaId});
    }
    body.append({QStringLiteral("data_retirada"), dataHoraAlocacao(dataRetirada)});
    if (!observacao.trimmed().isEmpty()) {
        body.append({QStringLiteral("observacao"), observacao.trimmed()});
    }
    const ServiceCallOutcome outcome = co_await callService(
        std::move(client), orderedRequest(QStringLiteral("POST"), QStringLiteral("/api/cacamba/finalizar"), body));
    if (outcome.answeredOneOf({200, 201})) {
        if (auto alocacao = objectField(outcome.response->data, "alocacao")) {
            co_return alocacao;
        }
    }
    debugDaFalha(QStringLiteral("[CacambaFinalizar]"), outcome, true);
    co_return std::nullopt;
}

QCoro::Task<Sales::ResultadoCadastroEndereco> cadastrarEndereco(HttpClient client, Sales::EnderecoInput endereco) {
    const ServiceCallOutcome outcome = co_await callService(
        std::move(client), orderedRequest(QStringLiteral("POST"), kEnderecosPath, corpoEndereco(endereco)));
    Sales::ResultadoCadastroEndereco result;
    if (outcome.response) {
        if (outcome.answeredOneOf({200, 201})) {
            if (auto item = objectField(outcome.response->data, "item")) {
                result.item = std::move(item);
                co_return result;
            }
        }
        debugDaFalha(QStringLiteral("[EnderecoCadastrar]"), outcome, false);
        result.erro = Sales::mensagemErroCadastroEndereco(std::nullopt, outcome.response->data);
    } else if (outcome.failure) {
        debugDaFalha(QStringLiteral("[EnderecoCadastrar]"), outcome, false);
        result.erro = Sales::mensagemErroCadastroEndereco(outcome.failure)
                          .value_or(QStringLiteral("Não foi possível cadastrar o endereço."));
    } else {
        debugDaFalha(QStringLiteral("[EnderecoCadastrar]"), outcome, false);
        result.erro = QStringLiteral("Erro inesperado ao cadastrar endereço.");
    }
    co_return result;
}

QCoro::Task<std::optional<QJsonObject>> alterarEndereco(HttpClient client, qint64 id, Sales::EnderecoInput endereco) {
    if (id < 1) {
        co_return std::nullopt;
    }
    co_return co_await objetoDaResposta(
        std::move(client),
        orderedRequest(QStringLiteral("PUT"), cacambaIdPath(kEnderecosPath, id), corpoEndereco(endereco)),
        SucessoCacamba::com201, "item", "updateEndereco");
}

}  // namespace

std::optional<QString> SalesLocalDataSource::mensagemErroCadastroEndereco(const std::optional<ApiFailure> &failure,
                                                                          const QJsonValue &resposta) {
    const bool carried = failure && failure->response && !failure->response->data.isUndefined();
    return mensagemCadastroEnderecoDoCorpo(carried ? failure->response->data : resposta);
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listCacambas() {
    return itensDaLeituraCacambas(listCacambasReading());
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listCacambasMapa() {
    return itensDaLeituraCacambas(listCacambasMapaReading());
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listCacambasHistorico() {
    return itensDaLeituraCacambas(listCacambasHistoricoReading());
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listEnderecos() {
    return itensDaLeituraCacambas(listEnderecosReading());
}

QCoro::Task<SalesLocalDataSource::LeituraListaCacambas> SalesLocalDataSource::listCacambasReading() {
    return lerListaCacambasLeitura(client(), listaRequest(kCacambasPath, true), "listCacambas");
}

QCoro::Task<SalesLocalDataSource::LeituraListaCacambas> SalesLocalDataSource::listCacambasMapaReading() {
    return lerListaCacambasLeitura(client(), semBusca(kCacambasPath + QStringLiteral("/mapa")), "listCacambasMapa");
}

QCoro::Task<SalesLocalDataSource::LeituraListaCacambas> SalesLocalDataSource::listCacambasHistoricoReading() {
    return lerHistoricoLeitura(client());
}

QCoro::Task<SalesLocalDataSource::LeituraListaCacambas> SalesLocalDataSource::listEnderecosReading() {
    return lerListaCacambasLeitura(client(), listaRequest(kEnderecosPath, true), "listEnderecos");
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::createCacamba(CacambaInput cacamba) {
    return registrarCacamba(client(), std::move(cacamba));
}

QCoro::Task<SalesLocalDataSource::ResultadoOperacao> SalesLocalDataSource::updateCacamba(qint64 id, QString status,
                                                                                         CacambaChange change) {
    return alterarCacamba(client(), id, std::move(status), std::move(change));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateCacambaCorMarcador(qint64 id, QString cor) {
    return alterarCorCacamba(client(), id, std::move(cor));
}

QCoro::Task<SalesLocalDataSource::ResultadoOperacao> SalesLocalDataSource::deleteCacamba(qint64 id) {
    return excluirCadastro(client(), id, cacambaIdPath(kCacambasPath, id), QStringLiteral("Caçamba inválida."),
                           {mensagemErroCacamba, QStringLiteral("Não foi possível excluir a caçamba."),
                            QStringLiteral("Erro inesperado ao excluir caçamba.")});
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::alocarCacamba(AlocacaoInput alocacao) {
    return alocarNoEndereco(client(), std::move(alocacao));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::finalizarCacamba(std::optional<qint64> alocacaoId,
                                                                               std::optional<qint64> cacambaId,
                                                                               QDateTime dataRetirada,
                                                                               QString observacao) {
    return finalizarAlocacao(client(), alocacaoId, cacambaId, std::move(dataRetirada), std::move(observacao));
}

QCoro::Task<SalesLocalDataSource::ResultadoOperacao> SalesLocalDataSource::deleteCacambaAlocacao(qint64 id) {
    return excluirCadastro(client(), id, cacambaIdPath(kCacambasPath + QStringLiteral("/alocacoes"), id),
                           QStringLiteral("Alocação inválida."),
                           {mensagemErroCacambaAlocacao, QStringLiteral("Não foi possível excluir o registro."),
                            QStringLiteral("Erro inesperado ao excluir registro.")});
}

QCoro::Task<SalesLocalDataSource::ResultadoCadastroEndereco> SalesLocalDataSource::createEndereco(
    EnderecoInput endereco) {
    return cadastrarEndereco(client(), std::move(endereco));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::updateEndereco(qint64 id, EnderecoInput endereco) {
    return alterarEndereco(client(), id, std::move(endereco));
}

QCoro::Task<SalesLocalDataSource::ResultadoOperacao> SalesLocalDataSource::deleteEndereco(qint64 id) {
    return excluirCadastro(client(), id, cacambaIdPath(kEnderecosPath, id), QStringLiteral("Endereço inválido."),
                           {mensagemErroEndereco, QStringLiteral("Não foi possível excluir o endereço."),
                            QStringLiteral("Erro inesperado ao excluir endereço.")});
}

}  // namespace qv

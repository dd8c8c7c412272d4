#pragma once

// The field-collection product's own client of the service ("/api/coletas/"):
// collections with their items, photos, cancellation and GPS points, fuelling
// records, pre-trip checklists, the material catalogue and the company's
// vehicles.
//
// Every request carries "Authorization: Bearer <token>" and X-Machine-Id, and
// nothing else of the session: no API key, signature or session-token header,
// and no write confirmation. Only the creation of a collection kept on this
// computer carries an Idempotency-Key: its run's key, the same on every try,
// so that the service keeps one collection however often it is sent. The tenant (codigo_cliente)
// and the computer (machine_id) travel in the query of reads and in the JSON
// body of writes. Failures of the HTTP client reach the caller as the
// factory's ApiFailure; an answer without the expected object fails with a
// StateError whose message is a fixed code (never shown: userMessageFromError
// turns it into the generic text).
#include "core/http/http_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace qv {

// A new collection as the wizard starts it.
struct ColetasOperacaoNova {
    std::optional<qint64> caminhaoId;
    QString clienteNome;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> motoristaNome;
    std::optional<QString> placa;
};

// One material line of a collection ("CATALOGO" or "LOTE_MISTO").
struct ColetasItemDados {
    std::optional<QString> descricao;
    std::optional<qint64> materialId;
    QString materialNome;
    QString modo;
    std::optional<double> pesoEstimadoKg;
};

// One fuelling record; every value may be left out.
struct ColetasAbastecimentoDados {
    std::optional<double> litros;
    std::optional<QString> observacoes;
    std::optional<QString> posto;
    std::optional<double> valorTotal;
    std::optional<double> valorLitro;
    std::optional<qint64> veiculoId;
    std::optional<QString> placa;
};

class ColetasRemoteDataSource {
public:
    // Where this computer's id comes from; resolveMachineId unless a test
    // gives another (an empty id sends no X-Machine-Id and no machine_id).
    using MachineIdReader = std::function<QCoro::Task<QString>()>;

    // The codes of the answers that lack their object.
    static inline const QString kFalhaCriarColeta = QStringLiteral("falha_criar_coleta");
    static inline const QString kColetaNaoEncontrada = QStringLiteral("coleta_nao_encontrada");
    static inline const QString kFalhaPatchColeta = QStringLiteral("falha_patch_coleta");
    static inline const QString kFalhaItem = QStringLiteral("falha_item");
    static inline const QString kFalhaPatchItem = QStringLiteral("falha_patch_item");
    static inline const QString kFalhaImagem = QStringLiteral("falha_imagem");
    static inline const QString kFalhaCancelar = QStringLiteral("falha_cancelar");
    static inline const QString kFalhaAbastecimento = QStringLiteral("falha_abastecimento");
    static inline const QString kFalhaChecklist = QStringLiteral("falha_checklist");

    static inline const QString kSemConexaoText = QStringLiteral("Sem conexão. A coleta pode ficar na fila offline.");
    static inline const QString kGenericErrorText = QStringLiteral("Não foi possível concluir a operação.");

    // On the service's base address (computeApiBaseUrlFrom) with the client
    // factory's time-outs, error texts and certificate pin.
    ColetasRemoteDataSource();
    explicit ColetasRemoteDataSource(MachineIdReader machineId);

    // The collections under "items" (or "operacoes" when "items" is missing
    // or null); an empty status sends no status parameter.
    QCoro::Task<QList<QJsonObject>> listOperacoes(int limit, std::optional<QString> status = std::nullopt);
    // With a key (not blank), the request carries it as Idempotency-Key.
    QCoro::Task<QJsonObject> criarOperacao(ColetasOperacaoNova nova, std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<QJsonObject> getOperacao(qint64 id);
    QCoro::Task<QJsonObject> patchOperacao(qint64 id, std::optional<QString> status = std::nullopt,
                                           std::optional<QString> clienteNome = std::nullopt);
    QCoro::Task<QJsonObject> addItem(qint64 operacaoId, ColetasItemDados item);
    // Sends peso_estimado_kg always (null clears the weight).
    QCoro::Task<QJsonObject> patchItem(qint64 operacaoId, qint64 itemId, ColetasItemDados item);
    QCoro::Task<> deleteItem(qint64 operacaoId, qint64 itemId);
    // Registers the photo's path on this computer (tipo "coleta_campo").
    QCoro::Task<QJsonObject> addImagem(qint64 operacaoId, QString caminhoArquivo);
    QCoro::Task<QJsonObject> cancelar(qint64 operacaoId, QString motivo);
    // The whole answer when it is an object, else {"status": "ok"}.
    QCoro::Task<QJsonObject> postGpsBatch(std::optional<qint64> operacaoId, QJsonArray pontos);
    QCoro::Task<QJsonObject> registrarAbastecimento(ColetasAbastecimentoDados dados);
    QCoro::Task<QJsonObject> salvarChecklist(QJsonObject itens, std::optional<QString> observacoes = std::nullopt);
    QCoro::Task<QList<QJsonObject>> listMateriaisCatalogo();
    QCoro::Task<QList<QJsonObject>> listVeiculosEmpresa();

    // The text the user reads for a failure of this client: the service's own
    // message (or error), the no-connection text when it could not be
    // reached, else the generic text.
    static QString userMessageFromError(const std::exception_ptr &error);

    // The notes of a fuelling record: "valor_litro=…; veiculo_id=…; placa=…"
    // and the typed notes joined by " | "; empty when there is nothing.
    static QString composeAbastecimentoObservacoes(const ColetasAbastecimentoDados &dados);
    // A real in its shortest form with a point, with ".0" when it has no fraction.
    static QString formatReal(double value);

private:
    struct AuthValues {
        std::optional<QString> codigoCliente;
        std::optional<QString> machineId;
    };
    QCoro::Task<AuthValues> authValues() const;

    HttpClient m_http;
    MachineIdReader m_machineId;
};

}  // namespace qv

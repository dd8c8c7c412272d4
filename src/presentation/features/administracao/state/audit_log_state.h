#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_finance.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qv {

// The filters of the administration's audit log.
struct AuditLogFilterState {
    QString tabela;  // a table name, empty for every area
    QString acao;    // "INSERT", "UPDATE" or "DELETE", empty for every type
    QString numero;  // the typed order number (sent as the record id)
    std::optional<QDateTime> dataInicio;
    std::optional<QDateTime> dataFim;

    bool temFiltroAtivo() const;
    // What the client sends: only the filters that are set.
    SalesLocalDataSource::AuditLogFilters toRequest() const;
    // One line for the closed filter drawer ("Toque para filtrar" when none).
    QString resumoRecolhido() const;

    // A picked day as the start (00:00:00) or the end (23:59:59) of the period.
    static QDateTime inicioDoDia(QDate day);
    static QDateTime fimDoDia(QDate day);
};

// One page of the log as the screen keeps it.
struct AuditLogPage {
    QList<QJsonObject> itens;
    qint64 total = 0;
    bool tabelaDisponivel = true;
    std::optional<QString> mensagemApi;
};

// The texts and rules of the audit list.
class AuditLogTexts {
public:
    static inline const QString kSemPermissao =
        QStringLiteral("Você não tem permissão para ver o histórico de alterações.");
    static inline const QString kIndisponivel = QStringLiteral(
        "O histórico de alterações ainda não está disponível nesta conta. Fale com o suporte Quarvex_.");
    static inline const QString kSemConexao =
        QStringLiteral("Não foi possível consultar o histórico agora. Verifique a conexão e tente novamente.");
    static inline const QString kErroCarga = QStringLiteral(
        "Não foi possível carregar o histórico de alterações. Verifique a conexão e tente de novo.");
    static inline const QString kNenhuma = QStringLiteral("Nenhuma alteração encontrada com estes filtros.");
    static inline const QString kCarregandoHistorico = QStringLiteral("Carregando histórico…");
    static inline const QString kNota = QStringLiteral(
        "Histórico de cadastros, preços, usuários, caixa e crédito. Filtro Área separa cadastro × preço × "
        "financeiro. A aba Auditoria em Estoque é outra tela — só analisa saldos.");

    // The tables of the "Área" filter, in order, after the empty value.
    static const QStringList &tabelasFiltro();

    // A service message in words for the user.
    static QString mensagemAmigavelApi(const QString &message);
    // The page a reply of the service gives.
    static AuditLogPage lerResposta(const QJsonObject &reply);
    // "Carregando alterações…" before any load ended, else the count.
    static QString textoContagem(qint64 total, bool carregando, bool carregou);
    // The card's summary line: the record summary without its leading
    // "date · por name ·" part.
    static QString resumoCartao(const QJsonObject &record);
    static QString autorCartao(const QJsonObject &record);
};

}  // namespace qv

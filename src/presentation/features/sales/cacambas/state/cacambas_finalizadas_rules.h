#pragma once

// The finished allocations list's rules, free of widgets: which history rows
// it shows, its search and its period of dates, the count line, the texts of
// a finished card and the deletion's question.
//
// Used by the finished list (widgets/cacambas_finalizadas_lista), in the
// screen's "Finalizadas" tab and in the "Caçambas finalizadas" panel alike.
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::cacambas {

struct CacambasFinalizadasTexts {
    static inline const QString nenhumaFinalizada = QStringLiteral("Nenhuma caçamba finalizada");
    static inline const QString nenhumaFinalizadaTexto =
        QStringLiteral("As alocações encerradas aparecerão nesta aba após finalizar.");
    static inline const QString nenhumResultado = QStringLiteral("Nenhum resultado");
    static inline const QString nenhumResultadoTexto =
        QStringLiteral("Ajuste a busca por caçamba, cliente ou período de datas.");
    static inline const QString busca = QStringLiteral("Buscar caçamba ou cliente");
    static inline const QString dicaBusca = QStringLiteral("Código, modelo ou nome do cliente");
    static inline const QString limparBusca = QStringLiteral("Limpar busca");
    static inline const QString dataDe = QStringLiteral("Data de");
    static inline const QString dataAte = QStringLiteral("Data até");
    static inline const QString qualquer = QStringLiteral("Qualquer");
    static inline const QString limparData = QStringLiteral("Limpar data");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString confirmar = QStringLiteral("Confirmar");
    static inline const QString statusFinalizada = QStringLiteral("finalizada");
    static inline const QString enderecoNaoInformado = QStringLiteral("Endereço não informado");
    static inline const QString excluirRegistro = QStringLiteral("Excluir registro");
    static inline const QString tituloExcluir = QStringLiteral("Excluir registro finalizado");
    static inline const QString semId = QStringLiteral("Não foi possível identificar o registro de finalização.");
    static inline const QString excluido = QStringLiteral("Registro de finalização excluído.");
    static inline const QString falhaExclusao = QStringLiteral("Não foi possível excluir o registro.");
};

// The search text and the period of the list. The two bounds are
// independent: a lower bound after the upper one lets no row pass.
struct FiltroFinalizadas {
    QString busca;
    std::optional<QDate> de;
    std::optional<QDate> ate;

    // The search is not blank or a bound is set (the count line shows).
    bool ativo() const;
    bool operator==(const FiltroFinalizadas &) const = default;
};

// The texts of a finished card.
struct CartaoFinalizadaTextos {
    qint64 idAlocacao = 0;  // 0: no id badge and no "Excluir registro"
    QString titulo;         // code and model joined by " · "; empty when both are
    QString cliente;        // empty: no client line
    QString endereco;       // "Endereço não informado" when empty
    QString datas;          // "Entrega/alocação: <data> · Finalização: <data>"
    QString observacao;     // "Obs.: <texto>"; empty: no line

    bool operator==(const CartaoFinalizadaTextos &) const = default;
};

// A finished row ready to be filtered over and over: its search text and its
// dates are read once.
struct FinalizadaIndexada {
    QJsonObject row;
    QString textoBusca;       // lower-cased
    QList<QDate> datas;       // the readable dates, in the filter's order
    CartaoFinalizadaTextos cartao;
};

// codigo_cacamba, codigo, modelo, nome_cliente and endereco_descricao joined
// by single blanks, lower-cased (accents kept).
QString textoBuscaFinalizada(const QJsonObject &row);

// The calendar dates of data_alocacao, data_finalizacao, data_entrega,
// data_retirada, finalizado_em, alocado_em and criado_em, in this order, as
// written in each value (no conversion to local time: 02:00Z on the 1st is the
// 1st); a value that does not read is skipped.
QList<QDate> datasFiltroFinalizada(const QJsonObject &row);

// With no bound every row passes; else the first date within the bounds (both
// inclusive) lets it pass, and a row without one fails.
bool dataDentroFiltroFinalizadas(const QList<QDate> &datas, const std::optional<QDate> &de,
                                 const std::optional<QDate> &ate);
bool dataLinhaDentroFiltroFinalizadas(const QJsonObject &row, const std::optional<QDate> &de,
                                      const std::optional<QDate> &ate);

CartaoFinalizadaTextos cartaoFinalizada(const QJsonObject &row);

// The finished rows of a history (alocacao::ehFinalizada), in its order, indexed.
QList<FinalizadaIndexada> indexarFinalizadas(const QList<QJsonObject> &historico);

// The search: the trimmed, lower-cased text is empty or inside the row's
// search text.
bool passaBuscaFinalizada(const FinalizadaIndexada &linha, const QString &buscaNormalizada);
QString normalizarBuscaFinalizadas(const QString &busca);

// The positions (in `linhas`) of the rows that pass the search and the dates,
// in order.
QList<int> filtrarFinalizadas(const QList<FinalizadaIndexada> &linhas, const FiltroFinalizadas &filtro);
// The same over a history, as rows.
QList<QJsonObject> filtrarCacambasFinalizadas(const QList<QJsonObject> &historico, const FiltroFinalizadas &filtro);

// "Exibindo <passam> de <total>".
QString linhaContagemFinalizadas(int passam, int total);

// "Excluir o registro de finalização da caçamba <codigo_cacamba> (ID alocação <id>)?"
QString mensagemExcluirFinalizada(const QJsonObject &row);

}  // namespace qv::cacambas

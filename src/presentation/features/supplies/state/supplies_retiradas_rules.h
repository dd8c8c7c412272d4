#pragma once

// The withdrawals history as values: the period and its label, the rows of a
// load prepared once per answer (their search text lower-cased once), the
// filters over those rows, the summary counts, the card texts and the edit
// form with the body it sends. Pure functions; none fails.
#include "infrastructure/sales/supply_movements_decoder.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include <optional>

namespace qv {

// The texts of the withdrawals history and its dialogs.
struct RetiradasTexts {
    static inline const QString falhaCarregar = QStringLiteral("Não foi possível carregar. Tente novamente.");
    static inline const QString tentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString buscar = QStringLiteral("Buscar retirada");
    static inline const QString dicaBusca = QStringLiteral("Item, variação, usuário, colaborador ou observação");
    static inline const QString dicaBuscaCompacta = QStringLiteral("Buscar item, usuário ou observação");
    static inline const QString limparBusca = QStringLiteral("Limpar busca");
    static inline const QString categoria = QStringLiteral("Categoria");
    static inline const QString todasCategorias = QStringLiteral("Todas categorias");
    static inline const QString quemRecebeu = QStringLiteral("Quem recebeu");
    static inline const QString todos = QStringLiteral("Todos");
    static inline const QString retiradasDe = QStringLiteral("Retiradas de ");
    static inline const QString atualizar = QStringLiteral("Atualizar");
    static inline const QString hoje = QStringLiteral("Hoje");
    static inline const QString semana = QStringLiteral("Semana");
    static inline const QString mes = QStringLiteral("Mês");
    static inline const QString filtrarPorData = QStringLiteral("Filtrar por data");
    static inline const QString imprimirEpi = QStringLiteral("Imprimir entrega de EPI");
    static inline const QString periodo = QStringLiteral("Período · ");
    static inline const QString filtrosPeriodo = QStringLiteral("Filtros de período");
    static inline const QString datas = QStringLiteral("Datas: ");
    static inline const QString nenhuma = QStringLiteral("Nenhuma retirada encontrada");
    static inline const QString verRetiradas = QStringLiteral("Ver retiradas");
    static inline const QString historico = QStringLiteral("Histórico de retiradas");
    static inline const QString total = QStringLiteral("Total");
    static inline const QString consumo = QStringLiteral("Consumo");
    static inline const QString epi = QStringLiteral("EPI");
    static inline const QString ajuste = QStringLiteral("Ajuste");
    // The custom period dialog.
    static inline const QString selecionarPeriodo = QStringLiteral("Selecionar Período");
    static inline const QString dataInicio = QStringLiteral("Data Início");
    static inline const QString dataFim = QStringLiteral("Data Fim");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString aplicar = QStringLiteral("Aplicar");
    // The details dialog.
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString editar = QStringLiteral("Editar");
    static inline const QString excluir = QStringLiteral("Excluir");
    // The edit form.
    static inline const QString editarRetirada = QStringLiteral("Editar retirada");
    static inline const QString item = QStringLiteral("Item");
    static inline const QString variacao = QStringLiteral("Variação");
    static inline const QString tipoRetirada = QStringLiteral("Tipo de retirada");
    static inline const QString colaborador = QStringLiteral("Colaborador");
    static inline const QString quantidade = QStringLiteral("Quantidade");
    static inline const QString observacao = QStringLiteral("Observação");
    static inline const QString selecioneColaborador = QStringLiteral("Selecione o colaborador");
    static inline const QString naoSalvou = QStringLiteral("Não foi possível salvar. Verifique o saldo disponível.");
    static inline const QString atualizada = QStringLiteral("Retirada atualizada");
    static inline const QString falhaAtualizar = QStringLiteral("Falha ao atualizar retirada");
    // The deletion.
    static inline const QString excluirRetirada = QStringLiteral("Excluir retirada");
    static inline const QString excluirMensagem =
        QStringLiteral("Ao excluir a retirada, a quantidade volta para o estoque de suprimentos.");
    static inline const QString excluida = QStringLiteral("Retirada excluída");
    static inline const QString falhaExcluir = QStringLiteral("Falha ao excluir retirada");
};

// The kind of a withdrawal, by its "origem".
enum class TipoRetirada { consumo, epi, ajuste };

// "EPI_FUNCIONARIO" is protective equipment, "AJUSTE" an adjustment, anything
// else (empty included) consumption.
TipoRetirada tipoRetiradaDeOrigem(const QString &origem);
TipoRetirada tipoRetirada(const QJsonObject &retirada);
// "EPI", "Ajuste" or "Consumo".
QString rotuloTipoRetirada(TipoRetirada tipo);
// The kind's colour as ARGB: orange, purple or blue.
quint32 corTipoRetirada(TipoRetirada tipo);

// An id read from any value: its text, trimmed, as a decimal integer; none
// for anything else.
std::optional<qint64> idDeRetirada(const QJsonValue &value);

// 00:00:00.000 and 23:59:59.999 of the same calendar day, local time.
QDateTime inicioDoDia(const QDateTime &momento);
QDateTime fimDoDia(const QDateTime &momento);
// "dd/MM/yyyy".
QString formatDateOnly(const QDateTime &momento);
// "dd/MM/yyyy HH:mm" of a service moment; "-" when it does not read.
QString formatarDataRetirada(const QJsonValue &valor);

// The period the history lists; both bounds are tested by their calendar day.
struct PeriodoRetiradas {
    QDateTime inicio;
    QDateTime fim;

    // "dd/MM/yyyy até dd/MM/yyyy".
    QString rotulo() const;
    bool operator==(const PeriodoRetiradas &other) const = default;
};

enum class PresetPeriodoRetiradas { hoje, semana, mes };

// At opening: 30 days back to now, each with its time of day.
PeriodoRetiradas periodoRetiradasInicial(const QDateTime &agora);
// A period set by the presets or the custom dialog: both bounds at midnight.
PeriodoRetiradas periodoRetiradasAplicado(const QDateTime &inicio, const QDateTime &fim);
PeriodoRetiradas periodoRetiradasPreset(PresetPeriodoRetiradas preset, const QDateTime &agora);

// The loaded items and categories as the rows need them.
struct CatalogoRetiradas {
    // Item id to its category's name (empty when no loaded category has it).
    QHash<qint64, QString> categoriaPorItem;
    // Item id to the "categoria_id" of the first loaded item with that id.
    QHash<qint64, std::optional<qint64>> categoriaIdPorItem;
};

CatalogoRetiradas catalogoRetiradas(const QList<QJsonObject> &itens, const QList<QJsonObject> &categorias);

// One listed withdrawal, prepared once per answer.
struct RetiradaLinha {
    // The movement's fields, read once and left in the answer's rows (shared
    // by every row of a load); the whole record on demand.
    std::shared_ptr<const QList<SupplyMovementRow>> movimentos;
    qsizetype indice = 0;
    // An empty movement when the row holds none.
    const SupplyMovementRow &movimento() const;
    QJsonObject registro() const { return movimento().objeto(); }
    // The moment's local calendar fields as one ordered number.
    qint64 momento = 0;
    TipoRetirada tipo = TipoRetirada::consumo;
    // The item's category id, when the item is among the loaded items.
    bool itemCarregado = false;
    std::optional<qint64> categoriaIdItem;
    QString categoria;
    QString destinatario;
    QString cracha;
    // The ten searched texts joined by blanks, lower-cased.
    QString busca;
};

// The movements of type "SAIDA" (exactly) whose moment reads and lies in the
// period's days, both days included, newest first.
QList<RetiradaLinha> prepararRetiradas(QList<SupplyMovementRow> movimentos, const CatalogoRetiradas &catalogo,
                                       const PeriodoRetiradas &periodo);
// The same over maps (read through supplyMovementRowOf).
QList<RetiradaLinha> prepararRetiradas(const QList<QJsonObject> &movimentos, const CatalogoRetiradas &catalogo,
                                       const PeriodoRetiradas &periodo);

// What the card shows.
QString tituloRetirada(const QJsonObject &retirada);
QString subtituloRetirada(const RetiradaLinha &linha);
QString valorRetirada(const QJsonObject &retirada);
// The same texts from a prepared row, without reading its record.
QString tituloRetirada(const RetiradaLinha &linha);
QString valorRetirada(const RetiradaLinha &linha);

struct FiltroRetiradas {
    std::optional<qint64> categoria;
    // Blank: everyone.
    QString destinatario;
    QString busca;
};

// The rows passing the category, recipient and search tests, in order, as
// indices into `linhas`.
QList<int> filtrarRetiradas(const QList<RetiradaLinha> &linhas, const FiltroRetiradas &filtro);

struct ResumoRetiradas {
    int total = 0;
    int consumo = 0;
    int epi = 0;
    bool operator==(const ResumoRetiradas &other) const = default;
};
ResumoRetiradas resumoRetiradas(const QList<RetiradaLinha> &linhas, const QList<int> &filtradas);

// The distinct non-empty recipients of every row, by character code.
QStringList destinatariosDisponiveis(const QList<RetiradaLinha> &linhas);

// The detail lines of the details dialog, in order. `destaque` marks the
// recipient line (bold, in the kind's colour).
struct LinhaDetalheRetirada {
    QString texto;
    bool destaque = false;
    bool espacoAntes = false;
};
QList<LinhaDetalheRetirada> detalhesRetirada(const RetiradaLinha &linha);

// ---- editing ------------------------------------------------------------------

// The kinds of the edit form: "CONSUMO", "EPI", "AJUSTE".
struct EdicaoRetirada {
    qint64 id = 0;
    std::optional<qint64> itemId;
    std::optional<qint64> variacaoId;
    QString tipo = QStringLiteral("CONSUMO");
    std::optional<qint64> codigoFuncionario;
    QString quantidade;
    QString observacao;
};

// The form of a withdrawal; none when its id is missing or not above 0.
std::optional<EdicaoRetirada> edicaoDeRetirada(const QJsonObject &retirada);
// The items the form offers: "controla_estoque" true or a text "true" in any case.
QList<QJsonObject> itensEdicaoRetirada(const QList<QJsonObject> &itens);
// A kind chosen in the form: "EPI" keeps the employee, any other clears it.
void escolherTipoEdicao(EdicaoRetirada &edicao, const QString &tipo);
// An item chosen in the form clears the variation.
void escolherItemEdicao(EdicaoRetirada &edicao, std::optional<qint64> itemId);
// The typed quantity; 0 when it does not read (a text with both a point and a
// comma never reads).
double quantidadeEdicao(const QString &texto);

enum class ValidacaoEdicao { pronta, semItem, quantidadeInvalida, semColaborador };
ValidacaoEdicao validarEdicao(const EdicaoRetirada &edicao);

// The eight keys of an edit, always all of them; the client writes them in
// this order: item_id, variacao_id, tipo, quantidade, origem,
// codigo_funcionario, usuario_login, observacao. A blank login is "unknown".
QJsonObject corpoEdicaoRetirada(const EdicaoRetirada &edicao, const QString &usuarioLogin);

}  // namespace qv

#pragma once

// The rules of the stock performance tab, with no widget: how the service's
// performance answer is read (numbers, integers and flags in their lenient
// forms), which material rows a search keeps and in which order, and the
// texts and tones of a row. Every figure and flag comes computed from the
// service; nothing here judges a cost.

#include "domain/entities/material_item.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv::desempenho {

// The tab's texts, in one place.
struct PerformanceTexts {
    static inline const QString titulo = QStringLiteral("Desempenho Estratégico");
    static inline const QString subtitulo =
        QStringLiteral("Visão de futuro baseada no estoque atual, sem recorte por data.");
    static inline const QString buscarDica = QStringLiteral("Buscar por nome ou codigo");
    static inline const QString ordenarDica = QStringLiteral("Ordenar");
    static inline const QString detalhe = QStringLiteral("Detalhe por material");
    static inline const QString semMateriais =
        QStringLiteral("Nenhum material com estoque disponível para projeção.");
    static inline const QString semResultado = QStringLiteral("Nenhum material encontrado para a busca atual.");
    static inline const QString falhaCarregar = QStringLiteral("Não foi possível carregar os dados de desempenho.");
    static inline const QString tentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString verMateriais = QStringLiteral("Ver materiais");
    static inline const QString materialSingular = QStringLiteral("material");
    static inline const QString materialPlural = QStringLiteral("materiais");
    static inline const QString semNome = QStringLiteral("Sem nome");
    static inline const QString semCusto = QStringLiteral("SEM CUSTO");
    static inline const QString logFalha = QStringLiteral("PerformanceScreen: erro ao carregar desempenho: ");
};

// The list's sort orders, in the selector's order.
enum class Ordenacao { quantidadeMaiorMenor, quantidadeMenorMaior, margemMaiorMenor, margemMenorMaior };
QList<Ordenacao> ordenacoes();
// "Qtd: maior → menor", …
QString ordenacaoLabel(Ordenacao ordenacao);

// A number: a JSON number as it is, else its text read with a decimal point
// ("12,5" and anything else that does not read count 0). Never NaN or infinite.
double readNumber(const QJsonValue &value);
// An integer: a number truncated towards zero, else its text read as an
// integer (0 when it does not read).
qint64 toInt(const QJsonValue &value);
// A flag: a boolean as it is, else its text, trimmed and lower-cased, is true
// only for "true", "1", "sim" or "yes".
bool toBool(const QJsonValue &value);

// The figures and counts of one performance answer.
struct PerformanceFigures {
    double lucroProjetadoTotal = 0;
    double valorTotalEstoque = 0;
    double valorTotalEstoqueSemCusto = 0;
    double receitaPotencial = 0;
    double margemMediaPercentual = 0;
    qint64 quantidadeMateriaisComEstoque = 0;
    qint64 materiaisSemCusto = 0;
    qint64 materiaisComCusto = 0;
    qint64 materiaisComCustoBaixo = 0;
    qint64 materiaisComCustoValido = 0;
    qint64 materiaisEstoqueNegativo = 0;

    bool operator==(const PerformanceFigures &) const = default;
};
PerformanceFigures figuresOf(const QJsonObject &answer);
// The material rows of `materiais` in the service's order: the elements that
// are objects; anything but a list gives none.
QList<QJsonObject> materialRowsOf(const QJsonObject &answer);

// The code of each catalogue material by its id, both trimmed; materials
// without either are left out, and a later id replaces an earlier one.
QHash<QString, QString> codesByMaterialId(const QList<MaterialItem> &catalogue);

// The search text as the rules compare it: trimmed and lower-cased.
QString searchQueryOf(const QString &fieldText);
// Whether the row matches `busca` (already a searchQueryOf): by name, by its
// own id or code, or by the catalogue's code for its id. Plain substring
// tests after lower-casing; accents are not folded.
bool materialMatchesSearch(const QJsonObject &row, const QString &busca, const QHash<QString, QString> &codesById);
// The indexes of the rows kept by the search, in the sort order (rows with
// equal keys keep the service's order).
QList<int> visibleRows(const QList<QJsonObject> &rows, const QString &busca, Ordenacao ordenacao,
                       const QHash<QString, QString> &codesById);

// Two decimals with a decimal point: "1500.00".
QString fixedTwo(double value);
// The average margin card: "12.50%".
QString marginText(double percent);

// How a material row is drawn.
struct MaterialRowView {
    enum class Tone { semCusto, lucro, prejuizo };

    QString title;     // the name, or "Sem nome"
    QString subtitle;  // "Qtd: … | Custo: … | Venda: … | Margem: …%" and the warnings
    QString trailing;  // "SEM CUSTO" or the potential profit
    Tone tone = Tone::lucro;

    bool operator==(const MaterialRowView &) const = default;
};
MaterialRowView materialRowViewOf(const QJsonObject &row);
// Whether the row has no cost: `semCusto` reads true, or `custoUnitario` is
// absent or null.
bool materialHasNoCost(const QJsonObject &row);

}  // namespace qv::desempenho

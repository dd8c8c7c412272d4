#pragma once

// The rules of the collection wizard, apart from its widgets: the step titles,
// the truck list's search and labels, the checklist keys, the material lines
// and their weights, the catalogue search, and the records the wizard sends or
// keeps on this computer. Pure functions; none fails.
#include "infrastructure/auth/ordered_json_body.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// ---- steps -----------------------------------------------------------------

inline constexpr int kColetasPassoCaminhao = 0;
inline constexpr int kColetasPassoChecklist = 1;
inline constexpr int kColetasPassoCliente = 2;
inline constexpr int kColetasPassoMateriais = 3;
inline constexpr int kColetasPassoFotos = 4;
inline constexpr int kColetasPassos = 5;

// "1/5 Caminhão" … "5/5 Fotos e finalizar"; empty outside 0..4.
QString coletasTituloPasso(int passo);

// What the back control does at a step.
enum class ColetasVoltar { fechar, passoAnterior, ficar };
ColetasVoltar coletasVoltarEm(int passo);
// The step the back control goes to (the same step when it stays or closes).
int coletasPassoAoVoltar(int passo);

// ---- trucks ----------------------------------------------------------------

// The truck's label: `rotulo`, else `placa`, else `modelo` (the first
// present and not null), as text; none when it has none of them.
std::optional<QString> coletasVeiculoRotulo(const QJsonObject &veiculo);
// The truck's id read as a decimal integer (a number or a text holding one).
std::optional<qint64> coletasVeiculoId(const QJsonObject &veiculo);
// The row title: the label, else the integer id, else "—".
QString coletasVeiculoTitulo(const QJsonObject &veiculo);
// The trucks whose label (or id when it has no label) or plate, in lower
// case, contains the trimmed lower-case query, in the given order; all of
// them for an empty query.
QList<QJsonObject> coletasVeiculosFiltrados(const QList<QJsonObject> &veiculos, const QString &busca);

// ---- checklist -------------------------------------------------------------

struct ColetasChecklistItem {
    QString chave;
    QString texto;
    bool obrigatorio = false;
};
// The six mandatory items, then the four optional ones.
const QList<ColetasChecklistItem> &coletasChecklistItens();
// Every key of the table set to false.
QMap<QString, bool> coletasChecklistInicial();
// Every mandatory key marked true.
bool coletasChecklistOk(const QMap<QString, bool> &marcas);
// The record the service receives: the ten keys in table order, then
// veiculo_id, placa (null when none) and obrigatorios_ok true.
OrderedJsonFields coletasChecklistRegistro(const QMap<QString, bool> &marcas, qint64 veiculoId,
                                           const std::optional<QString> &placa);

// ---- material lines ----------------------------------------------------------

inline constexpr char kColetasModoCatalogo[] = "CATALOGO";
inline constexpr char kColetasModoLoteMisto[] = "LOTE_MISTO";

struct ColetasItemLinha {
    QString modo;          // "CATALOGO" or "LOTE_MISTO"
    QString materialNome;  // the catalogue's name; "Lote misto" for a mixed lot
    std::optional<qint64> materialId;
    std::optional<double> pesoEstimadoKg;  // > 0 when present
    std::optional<QString> descricao;      // a mixed lot's description
    std::optional<qint64> itemId;          // the line's id on the service

    bool loteMisto() const { return modo == QLatin1String(kColetasModoLoteMisto); }
    bool operator==(const ColetasItemLinha &) const = default;
};

// The weight typed in the quantity field, in kg with up to 3 decimals, read
// as every typed number is ("12,5" and "12.5" are 12.5, "1.234,5" is 1234.5,
// "1.500" is 1500). A blank text and 0 give no weight (the field is
// optional); letters, an exponent, a sign or a fourth decimal are refused,
// never taken as no weight.
inline constexpr int kColetasPesoDecimais = 3;
struct ColetasPesoDigitado {
    std::optional<double> kg;  // > 0 when present
    bool recusado = false;
    bool operator==(const ColetasPesoDigitado &) const = default;
};
ColetasPesoDigitado coletasPesoDigitado(const QString &texto);
// A weight with "#,##0.###" in pt-BR (1234.5 gives "1.234,5"); "—" for none.
QString coletasFmtPeso(std::optional<double> kg);
// The summary card's total with "#,##0.##" in pt-BR.
QString coletasFmtPesoResumo(double kg);
// The weight as the quantity field shows it for editing: a decimal comma, at
// most three decimals, no grouping (1234.5 gives "1234,5"), so that reading it
// back gives the same weight; empty for none.
QString coletasPesoEdicao(std::optional<double> kg);
// The sum of the lines' weights (a line without weight counts 0).
double coletasTotalPeso(const QList<ColetasItemLinha> &itens);
// "1 iten", "2 itens".
QString coletasBadgeItens(int quantidade);

// The line as a queued record writes it: modo, material_id (when known),
// material_nome, descricao (when given), peso_estimado_kg (when given).
OrderedJsonFields coletasLinhaRegistro(const ColetasItemLinha &linha);

// ---- the material catalogue --------------------------------------------------

// The catalogue with its names prepared once for the search as the driver
// types: each keystroke compares against the lower-case names only.
class ColetasCatalogo {
public:
    ColetasCatalogo() = default;
    explicit ColetasCatalogo(QList<QJsonObject> materiais);

    const QList<QJsonObject> &materiais() const { return m_materiais; }
    int size() const { return static_cast<int>(m_materiais.size()); }
    bool isEmpty() const { return m_materiais.isEmpty(); }

    // The indexes of the materials whose name in lower case contains the
    // trimmed lower-case query, in catalogue order, at most `limite` of them
    // (negative: all); every material for an empty query.
    QList<int> filtrados(const QString &busca, int limite = -1) const;
    // The first material whose trimmed lower-case name equals the trimmed
    // lower-case text; none for an empty text or no match.
    std::optional<QJsonObject> porNome(const QString &texto) const;
    // The material's `nome` as text.
    QString nome(int indice) const;

private:
    QList<QJsonObject> m_materiais;
    QStringList m_nomesMinusculos;  // `nome` in lower case
    QStringList m_nomesExatos;      // `nome` trimmed and in lower case
};

// Why the item form refused: the message to show, or none when nothing is
// shown (a catalogue material whose id is not an integer).
struct ColetasItemFormResultado {
    std::optional<ColetasItemLinha> linha;
    std::optional<QString> mensagem;
};

struct ColetasItemFormTexts {
    static inline const QString kInformeMaterial = QStringLiteral("Informe o material.");
    static inline const QString kMaterialInvalido = QStringLiteral("Selecione um material válido do catálogo.");
    static inline const QString kDescrevaLote = QStringLiteral("Descreva o lote misto.");
    static inline const QString kQuantidadeInvalida =
        QStringLiteral("Quantidade (kg) inválida. Digite, por exemplo, 12,5 ou 1.234,5 (até 3 casas decimais).");
    static inline const QString kLoteMisto = QStringLiteral("Lote misto");
};

// The line the item form gives: in catalogue mode the material must be one of
// the catalogue (its own form of the name is kept) with an integer id; in
// mixed-lot mode the description must not be blank; a weight typed that does
// not read is refused ("Quantidade (kg) inválida. ..."). No `itemId`.
ColetasItemFormResultado coletasLinhaDoForm(const ColetasCatalogo &catalogo, bool loteMisto,
                                            const QString &material, const QString &quantidade,
                                            const QString &descricao);

// The index the line being edited has after the line at `removido` left the
// list: none when it was that line, one less when it came after it.
std::optional<int> coletasEdicaoAposRemover(std::optional<int> editando, int removido);

// ---- records ----------------------------------------------------------------

struct ColetasPosicao {
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool conhecida() const { return latitude.has_value() && longitude.has_value(); }
};

// The draft queued when the creation on the service failed: status
// "RASCUNHO", tipo_registro "DETALHADO", cliente_nome, motorista_nome (null
// when none), placa (null when none), caminhao_id, latitude and longitude
// (only when known), itens an empty list.
OrderedJsonFields coletasRascunhoLocal(const QString &clienteNome, const std::optional<QString> &motorista,
                                       const std::optional<QString> &placa, std::optional<qint64> caminhaoId,
                                       const ColetasPosicao &posicao);

// The record queued when a collection created on this computer is finished:
// status "REGISTRADA", tipo_registro, cliente_nome, placa, caminhao_id, itens
// (one line object each, in order), fotos_paths.
OrderedJsonFields coletasRegistroFinalLocal(const QString &clienteNome, const std::optional<QString> &placa,
                                            std::optional<qint64> caminhaoId,
                                            const QList<ColetasItemLinha> &itens, const QStringList &fotos);

// Local date and time in ISO 8601 without a zone, with milliseconds:
// "2026-01-15T10:00:00.000".
QString coletasMomentoLocal(const QDateTime &momento);
// One GPS point: latitude, longitude and capturado_em.
QJsonObject coletasPontoGps(double latitude, double longitude, const QDateTime &momento);

// Ordered fields as a plain JSON object (for callers that take one).
QJsonObject coletasObjeto(const OrderedJsonFields &campos);

// The operation's code in a service answer: `codigo_operacao`, else
// `codigoOperacao`, else empty.
QString coletasCodigoOperacao(const QJsonObject &operacao);

// ---- photos -----------------------------------------------------------------

// The photos to register on a finish: those not registered yet, in order.
QStringList coletasFotosPendentes(const QStringList &fotos, const QStringList &registradas);

}  // namespace qv

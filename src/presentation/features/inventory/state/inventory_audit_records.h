#pragma once

// The stock audit report as the service sends it: one row per material with
// its current stock and the totals of its movements by kind, and, for one
// material, its movements one by one. Reading never fails: a missing or
// malformed value falls back to 0, its text default or no date.
//
// Purchases and sales count only the service's orders; inventory counts and
// manual corrections land in the two adjustment kinds, so a missing kilogram
// shows where it went.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace qv::inventory {

// A quantity is non-zero above this, in absolute value, and negative below its opposite.
inline constexpr double kAuditTolerance = 0.0001;
inline bool auditIsNonZero(double value) { return value > kAuditTolerance || value < -kAuditTolerance; }
inline bool auditIsNegative(double value) { return value < -kAuditTolerance; }

// The readers of every audit value: a JSON number as it is, a text with its
// comma read as the decimal point ("12,5" is 12.5, "1.234,5" does not read),
// anything else 0.
double auditReadReal(const QJsonValue &value);
// A JSON integer as it is, another number truncated toward zero, a text read
// as a decimal integer; anything else 0.
qint64 auditReadInt(const QJsonValue &value);

// The audit's verdict on a row.
enum class AuditStatus { ok, negative, possibleRelated, highSurplus };

// Trimmed and upper-cased: "ESTOQUE_NEGATIVO", "POSSIVEL_MATERIAL_RELACIONADO",
// "SOBRA_ELEVADA"; anything else is ok.
AuditStatus auditStatusFromApi(const QString &text);
// The status colour (ARGB), the tint of a row with negative stock.
quint32 auditStatusColour(AuditStatus status);

// One material row of the report.
struct AuditItem {
    qint64 materialId = 0;
    QString codigo;
    QString material = QStringLiteral("Sem nome");
    double estoqueAtual = 0;
    double saldoCalculado = 0;
    double diferenca = 0;
    double totalCompras = 0;
    double totalVendas = 0;
    double totalAjusteEntrada = 0;
    double totalAjusteSaida = 0;
    double totalOutrosEntrada = 0;
    double totalOutrosSaida = 0;
    AuditStatus status = AuditStatus::ok;

    static AuditItem fromJson(const QJsonObject &map);
    // "Nome (código)", or the name alone without a code.
    QString displayName() const;
    bool isNegative() const { return auditIsNegative(estoqueAtual); }

    bool operator==(const AuditItem &) const = default;
};

// The kinds of movement; `todos` is a filter only, no movement is of it.
enum class AuditMovementKind { todos, compra, venda, ajusteEntrada, ajusteSaida, outro };
inline constexpr std::array<AuditMovementKind, 6> kAuditMovementKinds{
    AuditMovementKind::todos,         AuditMovementKind::compra,      AuditMovementKind::venda,
    AuditMovementKind::ajusteEntrada, AuditMovementKind::ajusteSaida, AuditMovementKind::outro};
// "Todos", "Compra", "Venda", "Ajuste (+)", "Ajuste (-)", "Outros".
QString auditKindLabel(AuditMovementKind kind);
quint32 auditKindColour(AuditMovementKind kind);

// One stock movement of a material.
struct AuditMovement {
    QString tipo;
    double quantidade = 0;
    QString origem;
    QString referenciaId;
    QString usuario;
    std::optional<QDateTime> data;
    double saldoAposMovimentacao = 0;
    QString classificacao;  // trimmed and lower-cased

    static AuditMovement fromJson(const QJsonObject &map);

    bool isEntrada() const;
    bool isSaida() const;
    // The service's classification when it names a kind; else from the origin
    // and the direction (a purchase that leaves, or a sale that enters, is other).
    AuditMovementKind kind() const;
    QString origemLabel() const;
    QString referenceLabel() const;  // "-" when blank
    QString userLabel() const;       // "-" when blank
    // The date in the format ("dd/MM/yyyy HH:mm"), "-" without a date.
    QString dateLabel(const QString &format) const;

    bool operator==(const AuditMovement &) const = default;
};

// The orders of the rows.
enum class AuditSortOrder { nameAsc, negativeStock };
inline constexpr std::array<AuditSortOrder, 2> kAuditSortOrders{AuditSortOrder::nameAsc,
                                                                AuditSortOrder::negativeStock};
QString auditSortLabel(AuditSortOrder order);  // "Nome (A–Z)", "Estoque negativo"

// What the tab reads of the report's summary.
struct AuditSummary {
    int negativeCount = 0;                   // "materiaisNegativos"
    std::optional<QDate> lastAdjustment;     // "ultimoAjusteRealizadoEm"

    bool operator==(const AuditSummary &) const = default;
};

// The rows, the summary and the movements of a report, in the service's order
// (elements that are not maps are skipped).
QList<AuditItem> auditItemsOf(const QJsonObject &report);
AuditSummary auditSummaryOf(const QJsonObject &report);
QList<AuditMovement> auditMovementsOf(const QJsonObject &report);

// A quantity in the pt-BR decimal format: thousands grouped by a point, a
// comma before at most three decimals, no trailing zeros (1.234,5; -2,5; 1.000).
QString formatAuditQuantity(double value);

}  // namespace qv::inventory

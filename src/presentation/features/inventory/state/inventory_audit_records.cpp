/*
 * Turns the audit report's JSON into value records, and those records into Portuguese display
 * texts and ARGB colours. The list readers pick their array out of the report and hand every
 * object in it to the matching fromJson, which fills the fields through the small tolerant readers
 * near the top. A movement keeps its type, origin and classification as text, so its direction,
 * kind and labels are worked out again on each call. Apart from one constant locale nothing is
 * kept between calls, so the functions may be called in any order.
 */
#include "presentation/features/inventory/state/inventory_audit_records.h"

#include "core/utils/api_date_time.h"
#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>
#include <initializer_list>

namespace qv::inventory {

namespace {

// The fallback stands in for a missing or null value and for a list or object. An empty string is
// a string, so it comes back empty and not as the fallback.
QString auditReadText(const QJsonValue &value, const QString &fallback = {}) {
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        // Seventeen significant digits keep a numeric id whole: 1234567 reads "1234567", where the
        // default six digits would give "1.23457e+06".
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return fallback;
}

// The match is exact, so callers lower-case the text first. Options are read as Latin-1, which is
// why accented words are compared apart, as QStringLiteral, and do not belong in these lists.
bool auditIsOneOf(const QString &text, std::initializer_list<const char *> options) {
    for (const char *option : options) {
        if (text == QLatin1String(option)) {
            return true;
        }
    }
    return false;
}

// Trimming serves the test only: a text with content is returned with its own surrounding blanks.
QString auditBlankAsDash(const QString &text) { return text.trimmed().isEmpty() ? QStringLiteral("-") : text; }

}  // namespace

double auditReadReal(const QJsonValue &value) { return parseServiceDecimal(value); }

qint64 auditReadInt(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is checked before the cast, because converting a double that does not fit a
        // qint64 is undefined. The limit lies a little under 2^63, about 9.22e18.
        if (!std::isfinite(number) || std::abs(number) >= 9.0e18) {
            return 0;
        }
        return static_cast<qint64>(std::trunc(number));
    }
    if (value.isString()) {
        bool ok = false;
        // The whole text must be an integer: " 42 " gives 42, but "12.0" gives 0, although the
        // JSON number 12.0 gives 12.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
        return ok ? parsed : 0;
    }
    return 0;
}

// An unknown word ends as ok without any signal, so a further status needs a branch here besides
// its enumerator.
AuditStatus auditStatusFromApi(const QString &text) {
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("ESTOQUE_NEGATIVO")) {
        return AuditStatus::negative;
    }
    if (t == QLatin1String("POSSIVEL_MATERIAL_RELACIONADO")) {
        return AuditStatus::possibleRelated;
    }
    if (t == QLatin1String("SOBRA_ELEVADA")) {
        return AuditStatus::highSurplus;
    }
    return AuditStatus::ok;
}

quint32 auditStatusColour(AuditStatus status) {
    switch (status) {
    case AuditStatus::ok:
        return 0xFF4CAF50;
    case AuditStatus::negative:
        return 0xFFF44336;
    case AuditStatus::possibleRelated:
        return 0xFF2196F3;
    case AuditStatus::highSurplus:
        return 0xFFFFC107;
    }
    // Reached only by a value outside the enumerators, which gets the colour of ok.
    return 0xFF4CAF50;
}

AuditItem AuditItem::fromJson(const QJsonObject &map) {
    AuditItem item;
    item.materialId = auditReadInt(map.value(QLatin1String("materialId")));
    item.codigo = auditReadText(map.value(QLatin1String("codigo")));
    // The default name replaces a missing or null value; an empty name sent by the service stays
    // empty.
    item.material = auditReadText(map.value(QLatin1String("material")), QStringLiteral("Sem nome"));
    item.estoqueAtual = auditReadReal(map.value(QLatin1String("estoqueAtual")));
    item.saldoCalculado = auditReadReal(map.value(QLatin1String("saldoCalculado")));
    item.diferenca = auditReadReal(map.value(QLatin1String("diferenca")));
    item.totalCompras = auditReadReal(map.value(QLatin1String("totalCompras")));
    item.totalVendas = auditReadReal(map.value(QLatin1String("totalVendas")));
    item.totalAjusteEntrada = auditReadReal(map.value(QLatin1String("totalAjusteEntrada")));
    item.totalAjusteSaida = auditReadReal(map.value(QLatin1String("totalAjusteSaida")));
    item.totalOutrosEntrada = auditReadReal(map.value(QLatin1String("totalOutrosEntrada")));
    item.totalOutrosSaida = auditReadReal(map.value(QLatin1String("totalOutrosSaida")));
    // A missing status reads as an empty text and so becomes ok. The status is independent of
    // isNegative, which looks at estoqueAtual.
    item.status = auditStatusFromApi(auditReadText(map.value(QLatin1String("status"))));
    return item;
}

QString AuditItem::displayName() const {
    return codigo.isEmpty() ? material : material + QStringLiteral(" (") + codigo + QLatin1Char(')');
}

QString auditKindLabel(AuditMovementKind kind) {
    switch (kind) {
    case AuditMovementKind::todos:
        return QStringLiteral("Todos");
    case AuditMovementKind::compra:
        return QStringLiteral("Compra");
    case AuditMovementKind::venda:
        return QStringLiteral("Venda");
    case AuditMovementKind::ajusteEntrada:
        return QStringLiteral("Ajuste (+)");
    case AuditMovementKind::ajusteSaida:
        return QStringLiteral("Ajuste (-)");
    case AuditMovementKind::outro:
        return QStringLiteral("Outros");
    }
    return {};
}

quint32 auditKindColour(AuditMovementKind kind) {
    switch (kind) {
    case AuditMovementKind::todos:
        return 0xFF455A64;
    case AuditMovementKind::compra:
        return 0xFF388E3C;
    case AuditMovementKind::venda:
        return 0xFFD32F2F;
    case AuditMovementKind::ajusteEntrada:
        return 0xFF00796B;
    case AuditMovementKind::ajusteSaida:
        return 0xFFEF6C00;
    case AuditMovementKind::outro:
        return 0xFF546E7A;
    }
    // A value outside the enumerators shares the colour of outro.
    return 0xFF546E7A;
}

AuditMovement AuditMovement::fromJson(const QJsonObject &map) {
    AuditMovement movement;
    movement.tipo = auditReadText(map.value(QLatin1String("tipo")));
    movement.quantidade = auditReadReal(map.value(QLatin1String("quantidade")));
    movement.origem = auditReadText(map.value(QLatin1String("origem")));
    movement.referenciaId = auditReadText(map.value(QLatin1String("referenciaId")));
    movement.usuario = auditReadText(map.value(QLatin1String("usuario")));
    movement.data = readApiDateTime(map.value(QLatin1String("data")));
    // An invalid date is dropped, so a set `data` means a usable date. The period filter and
    // dateLabel test only whether it is set.
    if (movement.data && !movement.data->isValid()) {
        movement.data.reset();
    }
    movement.saldoAposMovimentacao = auditReadReal(map.value(QLatin1String("saldoAposMovimentacao")));
    // Normalised once here because kind() compares it exactly with lower-case words. Type and
    // origin stay as sent and are normalised where they are used, since origemLabel may show the
    // origin itself.
    movement.classificacao = auditReadText(map.value(QLatin1String("classificacao"))).trimmed().toLower();
    return movement;
}

// The prefix test also takes in longer types such as "entrada_devolucao"; "ajuste_entrada" does
// not begin with the word and needs its place in the list. A type can be neither entry nor exit,
// so a false here does not mean an exit.
bool AuditMovement::isEntrada() const {
    const QString t = tipo.trimmed().toLower();
    return auditIsOneOf(t, {"entrada", "entrada_compra", "ajuste_entrada"}) || t.startsWith(QLatin1String("entrada"));
}

// Mirrors isEntrada, with the accented spelling accepted both as the whole word and as a prefix.
bool AuditMovement::isSaida() const {
    const QString t = tipo.trimmed().toLower();
    return auditIsOneOf(t, {"saida", "saida_venda", "ajuste_saida"}) || t == QStringLiteral("saída") ||
           t.startsWith(QLatin1String("saida")) || t.startsWith(QStringLiteral("saída"));
}

// A known classification decides at once. Otherwise the tests run from adjustment to purchase to
// sale, and the first that matches wins, so their order is part of the result.
AuditMovementKind AuditMovement::kind() const {
    if (classificacao == QLatin1String("compra")) {
        return AuditMovementKind::compra;
    }
    if (classificacao == QLatin1String("venda")) {
        return AuditMovementKind::venda;
    }
    if (classificacao == QLatin1String("ajuste_entrada")) {
        return AuditMovementKind::ajusteEntrada;
    }
    if (classificacao == QLatin1String("ajuste_saida")) {
        return AuditMovementKind::ajusteSaida;
    }
    if (classificacao == QLatin1String("outro")) {
        return AuditMovementKind::outro;
    }
    const QString o = origem.trimmed().toLower();
    const QString t = tipo.trimmed().toLower();
    const bool saida = isSaida();
    // The origin is searched for the word, not compared whole, so "inventario_inicial" is an
    // adjustment too, even though origemLabel calls it "Saldo inicial".
    if (o.contains(QLatin1String("ajuste")) || o.contains(QLatin1String("inventario")) ||
        o.contains(QStringLiteral("inventário")) || t == QLatin1String("ajuste_entrada") ||
        t == QLatin1String("ajuste_saida")) {
        // Whatever is not an exit counts as an entry, also when the type is empty or unknown.
        return saida || t == QLatin1String("ajuste_saida") ? AuditMovementKind::ajusteSaida
                                                           : AuditMovementKind::ajusteEntrada;
    }
    // Origin "compra" with type "saida" fails the direction test, matches no sale word below and
    // ends as outro. With type "saida_venda" the next branch makes it a sale.
    if ((auditIsOneOf(o, {"compra", "pedido_compra", "reconstrucao_compra"}) || t == QLatin1String("entrada_compra")) &&
        !saida) {
        return AuditMovementKind::compra;
    }
    if (auditIsOneOf(o, {"venda", "pedido_venda", "venda_sem_estoque", "venda_recuperado", "reconstrucao_venda"}) ||
        t == QLatin1String("saida_venda")) {
        // Only a clear entry turns a sale into outro: origin "venda" with type "entrada" is outro,
        // while with an empty type it stays venda.
        return isEntrada() ? AuditMovementKind::outro : AuditMovementKind::venda;
    }
    return AuditMovementKind::outro;
}

QString AuditMovement::origemLabel() const {
    const QString s = origem.trimmed();
    if (s.isEmpty()) {
        return QStringLiteral("Movimentação");
    }
    const QString l = s.toLower();
    // Must come before the search for "inventario" below, which would otherwise label
    // "inventario_inicial" as "Ajuste".
    if (auditIsOneOf(l, {"inventario_inicial", "saldo_inicial"})) {
        return QStringLiteral("Saldo inicial");
    }
    if (auditIsOneOf(l, {"reconstrucao_compra", "pedido_compra", "compra"})) {
        return QStringLiteral("Compra");
    }
    if (auditIsOneOf(l, {"reconstrucao_venda", "pedido_venda", "venda", "venda_sem_estoque", "venda_recuperado"})) {
        return QStringLiteral("Venda");
    }
    if (l.contains(QLatin1String("ajuste")) || l.contains(QLatin1String("inventario"))) {
        return QStringLiteral("Ajuste");
    }
    if (l == QLatin1String("transferencia") || l == QStringLiteral("transferência")) {
        return QStringLiteral("Transferência");
    }
    // An origin without a label of its own is shown trimmed, in the letter case received.
    return s;
}

QString AuditMovement::referenceLabel() const { return auditBlankAsDash(referenciaId); }

QString AuditMovement::userLabel() const { return auditBlankAsDash(usuario); }

QString AuditMovement::dateLabel(const QString &format) const {
    // The locale is fixed, so month or day names in a format come out in Portuguese whatever the
    // system language.
    return data ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*data, format) : QStringLiteral("-");
}

QString auditSortLabel(AuditSortOrder order) {
    return order == AuditSortOrder::nameAsc ? QStringLiteral("Nome (A–Z)") : QStringLiteral("Estoque negativo");
}

// A missing or non-array list gives the same empty result as a report without rows. Skipped
// elements leave no gap, so a position in the result can be lower than the position in the JSON
// array.
QList<AuditItem> auditItemsOf(const QJsonObject &report) {
    QList<AuditItem> items;
    const QJsonValue rows = report.value(QLatin1String("materiais"));
    if (!rows.isArray()) {
        return items;
    }
    const QJsonArray array = rows.toArray();
    items.reserve(array.size());
    for (const QJsonValue &row : array) {
        if (row.isObject()) {
            items.append(AuditItem::fromJson(row.toObject()));
        }
    }
    return items;
}

AuditSummary auditSummaryOf(const QJsonObject &report) {
    AuditSummary summary;
    const QJsonValue resumo = report.value(QLatin1String("resumo"));
    if (!resumo.isObject()) {
        return summary;
    }
    const QJsonObject map = resumo.toObject();
    summary.negativeCount = static_cast<int>(auditReadInt(map.value(QLatin1String("materiaisNegativos"))));
    QString when = auditReadText(map.value(QLatin1String("ultimoAjusteRealizadoEm"))).trimmed();
    // The date and the time may be apart by a blank.
    const qsizetype blank = when.indexOf(QLatin1Char(' '));
    // A yyyy-MM-dd date fills indexes 0 to 9, so a first blank at 10 separates it from the time:
    // "2024-05-01 08:30:00" becomes "2024-05-01T08:30:00". A date alone has no blank, gives -1 and
    // is left as it is.
    if (blank == 10) {
        when[blank] = QLatin1Char('T');
    }
    if (const std::optional<QDateTime> at = parseIso8601DateTime(when); at && at->isValid()) {
        // A zoned time keeps its calendar date in UTC: no local conversion.
        summary.lastAdjustment = at->timeSpec() == Qt::LocalTime ? at->date() : at->toUTC().date();
    }
    return summary;
}

// Follows the same path as auditItemsOf. The order received is kept, and filteredAuditMovements
// later returns positions into this list.
QList<AuditMovement> auditMovementsOf(const QJsonObject &report) {
    QList<AuditMovement> movements;
    const QJsonValue list = report.value(QLatin1String("movimentacoes"));
    if (!list.isArray()) {
        return movements;
    }
    const QJsonArray array = list.toArray();
    movements.reserve(array.size());
    for (const QJsonValue &row : array) {
        if (row.isObject()) {
            movements.append(AuditMovement::fromJson(row.toObject()));
        }
    }
    return movements;
}

QString formatAuditQuantity(double value) {
    // An infinity or NaN is shown as 0, since the locale would write it as a word or symbol.
    if (!std::isfinite(value)) {
        value = 0;
    }
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    QString text = locale.toString(value, 'f', 3);
    const QChar comma = QLatin1Char(',');
    // Zeros are cut only after a comma, so those of the whole part survive: 1000 goes from
    // "1.000,000" to "1.000," and then "1.000", and 1234.5 from "1.234,500" to "1.234,5".
    if (text.contains(comma)) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(comma)) {
            text.chop(1);
        }
    }
    // A small negative loses its digits to rounding but keeps its sign: -0.0004 becomes "-0,000",
    // then "-0", and is shown as "0".
    if (text == QStringLiteral("-0")) {
        text = QStringLiteral("0");
    }
    return text;
}

}  // namespace qv::inventory

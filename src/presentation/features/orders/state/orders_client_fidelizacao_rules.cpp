/*
 * Turns the loyalty answer into values ready to show: answerOf reads the JSON, rowOf builds an
 * account with its class key, rank and finished texts, sortedOrder ranks the row positions and
 * filterRows picks from that order. Class decisions rest on the keys of normStatus and the ranks
 * of rankOf, so labels, colours, order and filter agree on what a status means. Filtering needs an
 * order computed from the same row list, because positions are handed around and not rows. Nothing
 * is kept between calls except a constant list and a locale, built on first use.
 */
#include "presentation/features/orders/state/orders_client_fidelizacao_rules.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/user_facing_error.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qv::fidelizacao {

using namespace Qt::Literals::StringLiterals;

// Lower-casing comes before the loop so that "Ç" is folded too, and trimming before it so that
// outer blanks do not become "_". " Em Risco " gives "em risco", then "em_risco", which already is
// the class key. Blanks are replaced one for one: two between the words give "em__risco", which is
// no class.
QString normStatus(const QString &status) {
    QString key = status.trimmed().toLower();
    for (QChar &c : key) {
        if (c.isSpace()) {
            c = u'_';
        } else if (c == u'ç') {
            c = u'c';
        }
    }
    if (key == u"fidelizado") {
        return kClasseFiel;
    }
    if (key == u"emrisco") {
        return kClasseEmRisco;
    }
    if (key == u"emobservacao" || key == u"observacao") {
        return kClasseEmObservacao;
    }
    return key;
}

bool isClasse(const QString &norm) { return rankOf(norm) < kRankSemClasse; }

// Expects a key from normStatus: the comparison is exact, so "Fiel" ranks 4. The numbers are sort
// positions and also the case labels in labelOf and corOfClasse, so renumbering here means
// changing both switches and kRankSemClasse.
int rankOf(const QString &norm) {
    if (norm == kClasseFiel) {
        return 0;
    }
    if (norm == kClasseEmObservacao) {
        return 1;
    }
    if (norm == kClasseEmRisco) {
        return 2;
    }
    if (norm == kClasseInativo) {
        return 3;
    }
    return kRankSemClasse;
}

// Takes the raw status, unlike rankOf, because the fallback shows what was received. Only a status
// of length zero becomes the dash; one made of blanks comes back as blanks.
QString labelOf(const QString &status) {
    switch (rankOf(normStatus(status))) {
    case 0:
        return u"🟢 Fidelizado"_s;
    case 1:
        return u"🔵 Observacao"_s;
    case 2:
        return u"🟡 Em risco"_s;
    case 3:
        return u"🔴 Inativo"_s;
    default:
        return status.isEmpty() ? OrdersClientFidelizacaoTexts::kSemValor : status;
    }
}

QString classeOf(Filtro filtro) {
    switch (filtro) {
    case Filtro::fiel:
        return kClasseFiel;
    case Filtro::emObservacao:
        return kClasseEmObservacao;
    case Filtro::emRisco:
        return kClasseEmRisco;
    case Filtro::inativo:
        return kClasseInativo;
    case Filtro::todos:
        break;
    }
    return {};
}

quint32 corOf(Filtro filtro) {
    if (filtro == Filtro::todos) {
        return kCorBase;
    }
    // The four class filters each have a colour, so the fallback serves only a value outside the
    // enum.
    return corOfClasse(classeOf(filtro)).value_or(kCorBase);
}

std::optional<quint32> corOfClasse(const QString &norm) {
    switch (rankOf(norm)) {
    case 0:
        return 0xFF22C55E;
    case 1:
        return 0xFF38BDF8;
    case 2:
        return 0xFFEAB308;
    case 3:
        return 0xFFEF4444;
    default:
        return std::nullopt;
    }
}

QString cardLabel(Filtro filtro, bool compact) {
    switch (filtro) {
    case Filtro::todos:
        return compact ? u"Base"_s : u"Base total"_s;
    case Filtro::emObservacao:
        return u"Observacao"_s;
    case Filtro::fiel:
        return u"Fidelizado"_s;
    case Filtro::emRisco:
        return u"Em risco"_s;
    case Filtro::inativo:
        return u"Inativo"_s;
    }
    return {};
}

QString chipLabel(Filtro filtro, qint64 count, bool compact) {
    QString prefix;
    switch (filtro) {
    case Filtro::todos:
        // The rows received, written out plainly.
        return u"Todos ("_s + QString::number(count) + u')';
    case Filtro::emObservacao:
        prefix = compact ? u"Obs. ("_s : u"Observacao ("_s;
        break;
    case Filtro::fiel:
        prefix = u"Fidelizado ("_s;
        break;
    case Filtro::emRisco:
        prefix = compact ? u"Risco ("_s : u"Em risco ("_s;
        break;
    case Filtro::inativo:
        prefix = u"Inativo ("_s;
        break;
    }
    return prefix + fmtCount(count) + u')';
}

Filtro cardTap(Filtro current, Filtro card) {
    if (card == Filtro::todos || card == current) {
        return Filtro::todos;
    }
    return card;
}

const QList<Filtro> &filtros() {
    static const QList<Filtro> all = {Filtro::todos, Filtro::emObservacao, Filtro::fiel, Filtro::emRisco,
                                      Filtro::inativo};
    return all;
}

qint64 readInt(const QJsonValue &value) { return jsonLenientInteger(value); }

double readReal(const QJsonValue &value) { return jsonLenientReal(value); }

// The parser's result is passed on without a validity test, so a reader has to check isValid as
// well as presence, as fmtDate does.
std::optional<QDateTime> parseDt(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return parseIso8601DateTime(text);
}

qint64 Resumo::of(Filtro filtro) const {
    switch (filtro) {
    case Filtro::todos:
        return totalBase;
    case Filtro::emObservacao:
        return emObservacao;
    case Filtro::fiel:
        return fieis;
    case Filtro::emRisco:
        return emRisco;
    case Filtro::inativo:
        return inativos;
    }
    return 0;
}

// These are the service's own totals, not a count of the rows received, so the two can differ.
Resumo resumoOf(const QJsonObject &resumo) {
    Resumo r;
    r.totalBase = readInt(jsonFirstOf(resumo, {"totalBase", "total_base"}));
    r.fieis = readInt(jsonFirstOf(resumo, {"fieis"}));
    r.emRisco = readInt(jsonFirstOf(resumo, {"emRisco", "em_risco"}));
    r.inativos = readInt(jsonFirstOf(resumo, {"inativos"}));
    r.emObservacao = readInt(jsonFirstOf(resumo, {"emObservacao", "em_observacao"}));
    return r;
}

FidRow rowOf(const QJsonObject &item) {
    FidRow row;
    const QJsonValue nome = item.value(u"nome"_s);
    // A string name is kept untouched, blanks included; any other JSON type goes through its text
    // form.
    row.nome = nome.isString() ? nome.toString() : jsonTextForm(nome);
    row.nomeKey = row.nome.toLower();
    row.qtdPedidos = readInt(jsonFirstOf(item, {"qtdPedidos", "qtd_pedidos"}));
    row.valorTotal = readReal(jsonFirstOf(item, {"valorTotal", "valor_total"}));
    row.dataCadastro = parseDt(jsonFirstOf(item, {"dataCadastro", "data_cadastro"}));
    row.ultimaMovimentacao = parseDt(jsonFirstOf(item, {"ultimaMovimentacao", "ultima_movimentacao"}));
    row.status = jsonTextForm(jsonFirstOf(item, {"fidelizacao", "statusFidelizacao"}));
    // The order matters from here: the key needs the status, and the rank needs the key. The label
    // is made from the raw status, so that an unknown class keeps its received spelling.
    row.statusKey = normStatus(row.status);
    row.rank = rankOf(row.statusKey);
    row.label = labelOf(row.status);
    row.pedidosText = fmtCount(row.qtdPedidos);
    row.totalText = fmtMoney(row.valorTotal);
    row.cadastroText = fmtDate(row.dataCadastro);
    row.ultimoText = fmtDate(row.ultimaMovimentacao);
    return row;
}

Answer answerOf(const QJsonObject &answer) {
    Answer read;
    const QJsonValue resumo = answer.value(u"resumo"_s);
    read.resumo = resumoOf(resumo.isObject() ? resumo.toObject() : QJsonObject{});
    const QJsonValue lista = answer.value(u"lista"_s);
    if (lista.isArray()) {
        const QJsonArray items = lista.toArray();
        // The size is an upper bound, since entries that are not objects are skipped.
        read.rows.reserve(items.size());
        for (const QJsonValue &item : items) {
            if (item.isObject()) {
                read.rows.append(rowOf(item.toObject()));
            }
        }
    }
    return read;
}

// Sorts positions and leaves the rows where they are. Ranks 2, 4 and 0 at positions 0, 1 and 2
// give the order 2, 0, 1. Names compare by character code, so "álvaro" comes after "zeca".
QList<int> sortedOrder(const QList<FidRow> &rows) {
    QList<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) {
        const FidRow &x = rows.at(a);
        const FidRow &y = rows.at(b);
        if (x.rank != y.rank) {
            return x.rank < y.rank;
        }
        return x.nomeKey < y.nomeKey;  // character order, as the service spells them
    });
    return order;
}

QString queryOf(const QString &searchText) { return searchText.trimmed().toLower(); }

QList<int> filterRows(const QList<FidRow> &rows, const QList<int> &order, Filtro filtro, const QString &query) {
    const QString classe = classeOf(filtro);
    QList<int> shown;
    shown.reserve(order.size());
    for (int i : order) {
        const FidRow &row = rows.at(i);
        if (!classe.isEmpty() && row.statusKey != classe) {
            continue;
        }
        if (!query.isEmpty() && !row.nomeKey.contains(query)) {
            continue;
        }
        shown.append(i);
    }
    return shown;
}

QString fmtCount(qint64 value) {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale.toString(value);
}

QString fmtMoney(double reais) { return brlCurrencyText(reais); }

QString fmtDate(const std::optional<QDateTime> &value) {
    if (!value || !value->isValid()) {
        return OrdersClientFidelizacaoTexts::kSemValor;
    }
    // The day depends on the machine's time zone: 01:00 UTC on 5 March reads 04/03 at UTC-3.
    return value->toLocalTime().toString(u"dd/MM/yyyy"_s);
}

QString loadErrorText(const std::exception_ptr &error) {
    return OrdersClientFidelizacaoTexts::kFalhaPrefixo + userFacingError(error);
}

}  // namespace qv::fidelizacao

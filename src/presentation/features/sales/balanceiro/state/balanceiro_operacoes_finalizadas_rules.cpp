/*
 * Turns the service's operation records into what the finished-operations tab sorts, searches,
 * prints and offers. Dates pass through parseIso, which feeds both the sort time of
 * momentoOrdenacao and the row text of rotuloData. Loads and weighings share one list, and
 * isOperacaoCarga decides which menu an entry gets. Unreadable numbers become 0 and unreadable
 * dates become none, so a bad field costs its own value and not the whole row. No record is kept
 * between calls.
 */
#include "presentation/features/sales/balanceiro/state/balanceiro_operacoes_finalizadas_rules.h"

#include "core/utils/number_text.h"

#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace qv::balanceiro_finalizadas {

using namespace Qt::StringLiterals;

namespace {

QString texto(const QJsonValue &value) { return jsonText(value); }

QString textoChave(const QJsonObject &operacao, const char *key) { return jsonText(operacao.value(QLatin1StringView(key))); }

// A date, or a date and a time separated by T or a blank, with an optional
// fraction of a second and zone (Z, +hh:mm, +hhmm, +hh).
const QRegularExpression &isoPattern() {
    // parseIso reads the groups by number: 1 to 3 are the date, 4 to 6 the time, 7 the fraction
    // and 8 the zone. Another capturing group placed before them would shift them all. The zone
    // sits inside the time part, so a date alone cannot carry one.
    static const QRegularExpression pattern(
        uR"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?)?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Nothing is adjusted to a neighbouring value: an impossible date, time or zone makes the whole
// text unreadable.
std::optional<QDateTime> parseIso(const QString &text) {
    const QRegularExpressionMatch m = isoPattern().match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The pattern only counts digits, so 2024-02-30 gets this far and is refused by the validity
    // check.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    int msecs = 0;
    if (!m.captured(7).isEmpty()) {
        // Milliseconds from the first three digits of the fraction.
        msecs = (m.captured(7) + u"00"_s).left(3).toInt();
    }
    // A date without a time stands for midnight.
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), msecs);
        // Refuses hours such as 24:00 and a leap second such as 23:59:60.
        if (!time.isValid()) {
            return std::nullopt;
        }
    }
    const QString zone = m.captured(8);
    // Without a zone the fields are taken as this computer's local time.
    if (zone.isEmpty()) {
        return QDateTime(date, time);
    }
    if (zone.compare(u"Z"_s, Qt::CaseInsensitive) == 0) {
        return QDateTime(date, time, Qt::UTC);
    }
    // Drops the sign and the colon, so "-03:30", "-0330" and "-03" are cut the same way; the last
    // has no minutes and counts them as 0.
    QString digits = zone.mid(1);
    digits.remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    // Seconds east of UTC: "-03:30" gives -(3 * 3600 + 30 * 60) = -12600.
    const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

// Adds no trimming of its own; callers that need it trim for themselves.
QString upper(const QJsonValue &value) { return texto(value).toUpper(); }

// Values of "_carga_linhas" that are records.
QList<QJsonObject> linhasCarga(const QJsonObject &operacao) {
    // Gives an empty list for a record without load lines, so the search can call it on weighings
    // too.
    QList<QJsonObject> out;
    const QJsonValue linhas = operacao.value(u"_carga_linhas"_s);
    if (!linhas.isArray()) {
        return out;
    }
    for (const QJsonValue &linha : linhas.toArray()) {
        if (linha.isObject()) {
            out.append(linha.toObject());
        }
    }
    return out;
}

// Text is read with a point as the decimal mark whatever the system's locale: "12.5" gives 12.5,
// while "12,5" does not parse and gives 0.
double decimalDeTexto(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    bool ok = false;
    const double parsed = texto(value).trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
}

QString pesoComUmaDecimal(double kg) { return quantityWithUnitText(kg, 1, u"kg"_s); }

}  // namespace

// 0 stands for both a real zero and an unreadable value, so callers here treat anything below 1 as
// no id or no count.
qint64 toInt(const QJsonValue &value) { return jsonIdFromText(value).value_or(0); }

// Does not trim, unlike parseBalanceiroDateTime; momentoOrdenacao takes its sort time from this
// one.
std::optional<QDateTime> parseBalanceiroData(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return parseIso(texto(value));
}

std::optional<QDateTime> parseBalanceiroDateTime(const QJsonValue &value) {
    const QString text = texto(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return parseIso(text);
}

QString normalizarCodigo(const QString &codigo) { return codigo.trimmed().toUpper(); }

bool isOperacaoCarga(const QJsonObject &operacao) { return upper(operacao.value(u"_tipo_registro"_s)) == u"CARGA"_s; }

// The first present key decides alone: when its text does not parse, the later keys are not tried.
// The epoch then places the entry behind those dated after 1970.
QDateTime momentoOrdenacao(const QJsonObject &operacao) {
    const QJsonValue value = jsonFirstOf(operacao, {"finalizado_em", "saida_em", "created_at"});
    const std::optional<QDateTime> parsed = parseBalanceiroData(value);
    return parsed ? *parsed : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

// Sorts by instant and not by text, so 10:00-03:00 (13:00 UTC) comes before 12:00Z. The key is
// worked out once per record, ahead of the sort, so dates are not parsed again at each comparison.
QList<QJsonObject> ordenarMaisRecentesPrimeiro(QList<QJsonObject> operacoes) {
    QList<std::pair<qint64, QJsonObject>> keyed;
    keyed.reserve(operacoes.size());
    for (QJsonObject &operacao : operacoes) {
        keyed.append({momentoOrdenacao(operacao).toMSecsSinceEpoch(), std::move(operacao)});
    }
    // The stable sort keeps entries of the same instant, and those without a readable date, in the
    // order they arrived.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QJsonObject> out;
    out.reserve(keyed.size());
    for (auto &entry : keyed) {
        out.append(std::move(entry.second));
    }
    return out;
}

// Matches any part of a field: "BC1" finds the plate "ABC1D23". The order of the list is kept.
QList<QJsonObject> filtrarOperacoes(const QList<QJsonObject> &operacoes, const QString &busca) {
    const QString query = busca.trimmed().toUpper();
    if (query.isEmpty()) {
        return operacoes;
    }
    QList<QJsonObject> out;
    for (const QJsonObject &operacao : operacoes) {
        bool found = false;
        for (const char *key : {"codigo_operacao", "material_nome", "placa", "cliente_nome", "responsavel_marcacao_nome"}) {
            if (upper(operacao.value(QLatin1StringView(key))).contains(query)) {
                found = true;
                break;
            }
        }
        // The lines of a load are searched only when its own fields did not match, so that a
        // material named on a single line still finds the load.
        if (!found) {
            for (const QJsonObject &linha : linhasCarga(operacao)) {
                if (upper(linha.value(u"material_nome"_s)).contains(query)) {
                    found = true;
                    break;
                }
            }
        }
        if (found) {
            out.append(operacao);
        }
    }
    return out;
}

QList<QJsonObject> semOperacaoDeCodigo(const QList<QJsonObject> &operacoes, const QString &codigo) {
    const QString alvo = normalizarCodigo(codigo);
    // A blank code removes nothing; without this return it would drop the entries whose own code
    // is blank.
    if (alvo.isEmpty()) {
        return operacoes;
    }
    QList<QJsonObject> out;
    for (const QJsonObject &operacao : operacoes) {
        if (normalizarCodigo(textoChave(operacao, "codigo_operacao")) != alvo) {
            out.append(operacao);
        }
    }
    return out;
}

// The keys differ from those of momentoOrdenacao: saida_em counts for sorting but is not shown,
// and criado_em is shown but does not count for sorting.
QString textoData(const QJsonObject &operacao) {
    return texto(jsonFirstOf(operacao, {"finalizado_em", "created_at", "criado_em"}));
}

// At UTC-3, "2024-05-10T15:30:00Z" shows as "10/05 12:30". A date alone shows 00:00 as its time.
QString rotuloData(const QJsonObject &operacao) {
    const QString text = textoData(operacao);
    const std::optional<QDateTime> parsed = parseBalanceiroDateTime(text);
    // An instant with its zone is shown in the yard's local time, as the
    // load's detail and documents show it.
    return parsed ? parsed->toLocalTime().toString(u"dd/MM HH:mm"_s) : text;
}

QString statusCarga(const QJsonObject &operacao) {
    return upper(jsonFirstOf(operacao, {"_carga_status", "status"}));
}

// A record without a direction counts as an exit, which lets menuOperacao offer it the load term.
QString sentidoCarga(const QJsonObject &operacao) {
    const QString sentido = texto(operacao.value(u"sentido"_s)).trimmed().toUpper();
    return sentido.isEmpty() ? u"SAIDA"_s : sentido;
}

// Date, client and responsible enter only when they hold text, so a missing one leaves no stray
// separator.
QString detalheLinhaCarga(const QJsonObject &operacao) {
    QStringList parts;
    const QString data = rotuloData(operacao);
    if (!data.isEmpty()) {
        parts.append(data);
    }
    parts.append(textoChave(operacao, "codigo_operacao"));
    const QString cliente = textoChave(operacao, "cliente_nome");
    if (!cliente.isEmpty()) {
        parts.append(cliente);
    }
    const QString responsavel = textoChave(operacao, "responsavel_marcacao_nome").trimmed();
    if (!responsavel.isEmpty()) {
        parts.append(responsavel);
    }
    return parts.join(u" · "_s);
}

QString detalheLinhaPesagem(const QJsonObject &operacao) {
    // A count above 0 takes the place of the weight: 3 items of 120.5 kg read "3 item(ns)". The
    // weight appears only when the count is 0 or unreadable.
    const qint64 itens = toInt(operacao.value(u"itens_count"_s));
    QString out = itens > 0 ? QString::number(itens) + u" item(ns)"_s
                            : pesoComUmaDecimal(decimalDeTexto(operacao.value(u"peso"_s)));
    const QString cliente = textoChave(operacao, "cliente_nome");
    if (!cliente.isEmpty()) {
        out += u" • "_s + cliente;
    }
    const QString data = rotuloData(operacao);
    if (!data.isEmpty()) {
        out += u" • "_s + data;
    }
    return out;
}

// An active exit load with both rights gets seven entries, a draft only details and copy. A
// cancelled load keeps its coupon, and its PDF with the right, but loses the term and the cancel
// entry. busy affects only the deletion of a weighing.
QList<EntradaMenuOperacao> menuOperacao(const QJsonObject &operacao, DireitosMenuOperacao direitos, bool busy) {
    QList<EntradaMenuOperacao> out;
    if (isOperacaoCarga(operacao)) {
        const QString status = statusCarga(operacao);
        // Defined by exclusion, so a status unknown here, or an empty one, still counts as
        // registered and can be printed.
        const bool registrada = status != u"RASCUNHO"_s && status != u"DESCARTADA"_s;
        const bool termo = sentidoCarga(operacao) == u"SAIDA"_s && status == u"ATIVA"_s && direitos.termoCarga;
        out.append({AcaoOperacao::detalhe, u"Ver detalhes"_s});
        if (registrada) {
            out.append({AcaoOperacao::imprimirCupomCarga, u"Imprimir cupom"_s});
        }
        if (registrada && direitos.pdfCarga) {
            out.append({AcaoOperacao::pdfCarga, u"PDF A4"_s});
        }
        if (termo) {
            out.append({AcaoOperacao::verTermoCarga, u"Ver termo"_s});
            out.append({AcaoOperacao::gerarTermoCarga, u"Gerar termo"_s});
        }
        out.append({AcaoOperacao::copiar, u"Copiar código"_s});
        if (status == u"ATIVA"_s) {
            out.append({AcaoOperacao::cancelarCarga, u"Cancelar carga"_s, true});
        }
        return out;
    }
    out.append({AcaoOperacao::imprimir, u"Imprimir"_s});
    out.append({AcaoOperacao::copiar, u"Copiar código"_s});
    // While busy the entry stays in the menu but disabled, so the menu keeps its shape.
    out.append({AcaoOperacao::excluir, u"Excluir marcação"_s, true, !busy});
    return out;
}

QString perguntaExclusao(const QString &codigo) {
    return u"Confirma excluir o código "_s + codigo +
           u"?\n\nEsta ação remove a operação, os itens e as imagens vinculadas."_s;
}

QString mensagemExclusao(const QString &codigo, const QJsonObject &resposta) {
    const QString itens = QString::number(toInt(resposta.value(u"itens_excluidos"_s)));
    const QString imagens = QString::number(toInt(resposta.value(u"imagens_excluidas"_s)));
    // A failure count that is absent or unreadable reads as 0 and gives the plain success text; 1
    // or more adds the warning about remote pictures.
    if (toInt(resposta.value(u"arquivos_drive_falha"_s)) < 1) {
        return u"Marcacao "_s + codigo + u" excluida com sucesso (itens: "_s + itens + u", imagens: "_s + imagens +
               u")."_s;
    }
    return u"Marcacao "_s + codigo + u" excluida (itens: "_s + itens + u", imagens: "_s + imagens +
           u"). Algumas imagens remotas podem precisar limpeza manual."_s;
}

std::optional<MaterialItem> findMaterialById(const QList<MaterialItem> &materiais, const QJsonValue &id) {
    const QString alvo = texto(id).trimmed();
    // Returns before the scan, so a blank id cannot pick a material whose id is also blank.
    if (alvo.isEmpty()) {
        return std::nullopt;
    }
    for (const MaterialItem &material : materiais) {
        if (material.id.trimmed() == alvo) {
            return material;
        }
    }
    return std::nullopt;
}

QString nomeMaterialImpressaoBalanceiro(const MaterialItem &material) {
    const QString nome = material.name.trimmed();
    if (!nome.isEmpty()) {
        return nome;
    }
    const QString label = material.displayLabel().trimmed();
    return label.isEmpty() ? u"Material"_s : label;
}

// With no catalogue match, an item named "Material 12" with material_id 12 prints as "Material
// #12", while "Material fino" prints as it is.
QString nomeMaterialImpressaoFromItem(const QJsonObject &item, const QList<MaterialItem> &materiais) {
    if (const std::optional<MaterialItem> material = findMaterialById(materiais, item.value(u"material_id"_s))) {
        return nomeMaterialImpressaoBalanceiro(*material);
    }
    static const QRegularExpression placeholder(uR"(^material\s+\d+$)"_s, QRegularExpression::CaseInsensitiveOption);
    const QString nome = textoChave(item, "material_nome").trimmed();
    if (!nome.isEmpty() && !placeholder.match(nome).hasMatch()) {
        return nome;
    }
    const qint64 id = toInt(item.value(u"material_id"_s));
    return id < 1 ? u"Material"_s : u"Material #"_s + QString::number(id);
}

std::optional<QList<BalanceiroPesagemLinha>> pesagensParaImpressao(const QJsonObject &operacao,
                                                                    const QList<MaterialItem> &materiais) {
    const QJsonValue itens = operacao.value(u"itens"_s);
    // None means the record has no item list at all; an empty list gives an empty result instead,
    // and the caller can tell the two apart.
    if (!itens.isArray()) {
        return std::nullopt;
    }
    // Fallback time for items without a readable one of their own. Here an unreadable
    // finalizado_em does fall through to created_at, unlike in momentoOrdenacao.
    std::optional<QDateTime> horaOperacao = parseBalanceiroDateTime(operacao.value(u"finalizado_em"_s));
    if (!horaOperacao) {
        horaOperacao = parseBalanceiroDateTime(operacao.value(u"created_at"_s));
    }
    QList<BalanceiroPesagemLinha> out;
    const QJsonArray lista = itens.toArray();
    // The index supplies the printed number, so skipped values leave a gap: an item, a null and an
    // item print as 1 and 3.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (!lista.at(i).isObject()) {
            continue;
        }
        const QJsonObject item = lista.at(i).toObject();
        const QJsonValue peso = item.value(u"peso"_s);
        double kg = 0;
        // A number is used as it is and text goes through the service's decimal reader; an
        // unreadable weight becomes 0 and the line is still printed.
        if (peso.isDouble()) {
            kg = peso.toDouble();
        } else if (jsonIsPresent(peso)) {
            kg = tryParseServiceDecimal(QJsonValue(texto(peso))).value_or(0.0);
        }
        std::optional<QDateTime> hora = parseBalanceiroDateTime(item.value(u"created_at"_s));
        // The time can stay empty when neither the item nor the operation has a readable one.
        if (!hora) {
            hora = horaOperacao;
        }
        out.append(BalanceiroPesagemLinha{.numero = static_cast<int>(i + 1),
                                          .materialNome = nomeMaterialImpressaoFromItem(item, materiais),
                                          .pesoKg = kg,
                                          .hora = hora});
    }
    return out;
}

QString detalheLinhaTrancada(const QJsonObject &operacao) {
    QStringList parts;
    const QString cliente = textoChave(operacao, "cliente_nome").trimmed();
    if (!cliente.isEmpty()) {
        parts.append(cliente);
    }
    const qint64 itens = toInt(operacao.value(u"itens_count"_s));
    if (itens > 0) {
        parts.append(QString::number(itens) + u" itens"_s);
    }
    const double peso = decimalDeTexto(jsonFirstOf(operacao, {"peso_total", "peso"}));
    // A weight that is 0 or unreadable is left out instead of being shown as a zero.
    if (peso > 0) {
        parts.append(quantityWithUnitText(peso, 2, u"kg"_s));
    }
    return parts.join(u" · "_s);
}

// Either condition is enough, so a false pode_reabrir does not take the button from a user who
// holds the right.
bool ofereceReabrir(const QJsonObject &operacao, bool podeReabrir) {
    return jsonIsTrue(operacao.value(u"pode_reabrir"_s)) || podeReabrir;
}

QString sortearCodigoReabertura() {
    // The upper bound is exclusive, so the draw ends at 9999 and the code has four digits without
    // a leading zero.
    return QString::number(QRandomGenerator::system()->bounded(1000, 10000));
}

}  // namespace qv::balanceiro_finalizadas

#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"

#include "core/utils/number_text.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qv::balanceiro_carga {

using namespace Qt::StringLiterals;

namespace {

const QString kSeparador = u" · "_s;

bool absent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

// A value as the service's text: strings as they are, whole numbers without
// a decimal part, other numbers in their shortest form, booleans as words.
QString texto(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Below this bound a double holds whole numbers exactly and the cast to qint64 cannot
        // overflow, so an id of 12 becomes "12".
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15) {
            return QString::number(static_cast<qint64>(d));
        }
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    // Null, missing, array and object values all become empty text, so callers test for emptiness
    // alone.
    default:
        return {};
    }
}

QString textoChave(const QJsonObject &record, const QString &key) { return texto(record.value(key)); }

// The fallback replaces only a missing or null value; an empty string stays empty.
QString upperOr(const QJsonValue &value, const QString &whenAbsent) {
    return absent(value) ? whenAbsent : texto(value).toUpper();
}

}  // namespace

double toDouble(const QJsonValue &value) {
    if (absent(value)) {
        return 0;
    }
    if (value.isDouble()) {
        return value.toDouble();
    }
    // Unreadable text counts as 0, so one bad weight does not stop a sum.
    return tryParseServiceDecimal(QJsonValue(texto(value))).value_or(0);
}

qint64 toInt(const QJsonValue &value) {
    if (absent(value)) {
        return 0;
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A number with a fraction gives 0 instead of being cut: 12.5 is not taken for id 12.
        // Callers treat 0 as "no id".
        return std::isfinite(d) && d == std::trunc(d) ? static_cast<qint64>(d) : 0;
    }
    bool ok = false;
    const qint64 parsed = texto(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

QList<QJsonObject> agruparSaidasCargaComoOperacoes(const QList<QJsonObject> &saidas) {
    // The hash has no useful order, so this list keeps the keys as first met and the operations
    // come out in the order of the incoming lines.
    QStringList ordem;
    QHash<QString, QList<QJsonObject>> grupos;
    for (const QJsonObject &linha : saidas) {
        const QString grupo = textoChave(linha, u"operacao_grupo_id"_s).trimmed();
        // The prefixes keep the two kinds of key apart: an ungrouped line with id 7 is "L:7" and
        // cannot fall into group "7", which is "G:7". A line without a group becomes an operation
        // of its own.
        const QString chave = grupo.isEmpty() ? u"L:"_s + textoChave(linha, u"id"_s) : u"G:"_s + grupo;
        auto it = grupos.find(chave);
        if (it == grupos.end()) {
            ordem.append(chave);
            it = grupos.insert(chave, {});
        }
        it->append(linha);
    }
    QList<QJsonObject> operacoes;
    operacoes.reserve(ordem.size());
    for (const QString &chave : std::as_const(ordem)) {
        const QList<QJsonObject> &linhas = grupos[chave];
        if (!linhas.isEmpty()) {
            operacoes.append(mapGrupoSaidaCargaParaOperacaoFinalizada(linhas));
        }
    }
    return operacoes;
}

QJsonObject mapGrupoSaidaCargaParaOperacaoFinalizada(const QList<QJsonObject> &linhasDoGrupo) {
    if (linhasDoGrupo.isEmpty()) {
        return {};
    }
    QList<QJsonObject> linhas = linhasDoGrupo;
    // Sorting a copy by id makes the lowest id the reference line, whatever order the lines
    // arrived in. Unreadable ids count as 0 and come first; equal ids keep their incoming order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return toInt(a.value(u"id"_s)) < toInt(b.value(u"id"_s));
    });
    const QJsonObject &ref = linhas.first();

    // Only a missing or null direction defaults to departure.
    const QString sentido = absent(ref.value(u"sentido"_s)) ? u"SAIDA"_s
                                                             : textoChave(ref, u"sentido"_s).trimmed().toUpper();
    QString placa;
    QString motorista;
    qint64 motoristaId = 0;
    double peso = 0;
    QStringList materiais;
    bool algumaAtiva = false;
    bool algumRascunho = false;
    bool algumaCancelada = false;
    QJsonArray ids;
    QJsonArray linhasArray;
    for (const QJsonObject &linha : std::as_const(linhas)) {
        // Plate, driver name and driver id each come from the first line, in id order, that has
        // one. With plates "" and "ABC1D23" the operation gets "ABC1D23", and the driver's name
        // and id may come from different lines.
        if (placa.isEmpty()) {
            placa = textoChave(linha, u"placa"_s).trimmed();
        }
        if (motorista.isEmpty()) {
            motorista = textoChave(linha, u"motorista_nome"_s).trimmed();
        }
        if (motoristaId <= 0) {
            motoristaId = toInt(linha.value(u"motorista_id"_s));
        }
        // Only a JSON true counts as weighed, the same test pesoLinhaDetalhe uses, so a line shown
        // as "Sem peso" adds nothing to the total.
        if (linha.value(u"pesado"_s) == QJsonValue(true)) {
            peso += toDouble(linha.value(u"peso_kg"_s));
        }
        const QString material = textoChave(linha, u"material_nome"_s).trimmed();
        if (!material.isEmpty()) {
            materiais.append(material);
        }
        // A line without a status counts as active.
        const QString status = upperOr(linha.value(u"status"_s), u"ATIVA"_s);
        algumaAtiva = algumaAtiva || status == u"ATIVA"_s;
        algumRascunho = algumRascunho || status == u"RASCUNHO"_s;
        algumaCancelada = algumaCancelada || status == u"CANCELADA"_s;
        const qint64 id = toInt(linha.value(u"id"_s));
        // Lines without a positive id are left out here but kept in linhasArray, so the two arrays
        // can differ in length and must not be matched by index.
        if (id > 0) {
            ids.append(id);
        }
        linhasArray.append(linha);
    }

    QString status;
    // One active line makes the whole operation active; otherwise a draft outranks a cancelled
    // line, so RASCUNHO with CANCELADA gives RASCUNHO. When none of the three occurs, the
    // reference line's status is used.
    if (algumaAtiva) {
        status = u"ATIVA"_s;
    } else if (algumRascunho) {
        status = u"RASCUNHO"_s;
    } else if (algumaCancelada) {
        status = u"CANCELADA"_s;
    } else {
        status = upperOr(ref.value(u"status"_s), u"ATIVA"_s);
    }

    QString resumo = palavraSentido(sentido) + kSeparador + placa;
    // One material is named, several are only counted: "Saída · ABC1D23 · Cobre" or "Saída ·
    // ABC1D23 · 3 materiais". Two lines of the same material count as two.
    if (materiais.size() == 1) {
        resumo += kSeparador + materiais.first();
    } else if (materiais.size() > 1) {
        resumo += kSeparador + QString::number(materiais.size()) + u" materiais"_s;
    }

    const qint64 numero = toInt(ref.value(u"numero_operacao"_s));
    // Operation number 12 gives "GC-12". Without a number of at least 1 the reference line's id is
    // used, so id 345 gives "GC-345".
    const QString codigo = u"GC-"_s + (numero >= 1 ? QString::number(numero) : textoChave(ref, u"id"_s));

    auto primeiroTexto = [&](const QString &a, const QString &b) {
        const QString first = textoChave(ref, a);
        return first.isEmpty() ? textoChave(ref, b) : first;
    };

    // Starts as a copy of the reference line, so fields not set below keep that line's values.
    QJsonObject op = ref;
    op.insert(QLatin1String(kTipoRegistro), QLatin1String(kTipoCarga));
    op.insert(u"codigo_operacao"_s, codigo);
    op.insert(u"numero_operacao"_s, numero >= 1 ? QJsonValue(numero) : QJsonValue(QJsonValue::Null));
    // Replaces the material name with the summary; the separate names remain in the stored lines.
    op.insert(u"material_nome"_s, resumo);
    op.insert(u"peso"_s, peso);
    op.insert(u"itens_count"_s, static_cast<qint64>(linhas.size()));
    op.insert(u"cliente_nome"_s, textoChave(ref, u"cliente_nome"_s));
    op.insert(u"placa"_s, placa);
    op.insert(u"motorista_nome"_s, motorista);
    // Without a positive id on any line, the reference line's own entry is left as it was copied.
    if (motoristaId > 0) {
        op.insert(u"motorista_id"_s, motoristaId);
    }
    op.insert(u"sentido"_s, sentido);
    op.insert(u"responsavel_marcacao_nome"_s, textoChave(ref, u"responsavel_marcacao_nome"_s).trimmed());
    // Both times read the same two fields in opposite order, so a record with only one of them
    // fills both.
    op.insert(u"finalizado_em"_s, primeiroTexto(u"saida_em"_s, u"criado_em"_s));
    op.insert(u"created_at"_s, primeiroTexto(u"criado_em"_s, u"saida_em"_s));
    op.insert(QLatin1String(kStatus), status);
    op.insert(QLatin1String(kId), toInt(ref.value(u"id"_s)));
    op.insert(QLatin1String(kIds), ids);
    op.insert(QLatin1String(kGrupoId), textoChave(ref, u"operacao_grupo_id"_s).trimmed());
    op.insert(QLatin1String(kLinhas), linhasArray);
    op.insert(QLatin1String(kDispositivoId), textoChave(ref, u"dispositivo_id"_s).trimmed());
    op.insert(QLatin1String(kDispositivoNome), textoChave(ref, u"dispositivo_nome"_s).trimmed());
    return op;
}

bool isOperacaoCarga(const QJsonObject &operacao) {
    return textoChave(operacao, QLatin1String(kTipoRegistro)) == QLatin1String(kTipoCarga);
}

QList<qint64> idsCargaDaOperacao(const QJsonObject &operacao) {
    const QJsonValue lista = operacao.value(QLatin1String(kIds));
    QList<qint64> ids;
    // An array is final even when it is empty or holds no positive id; the single id is tried only
    // when there is no array.
    if (lista.isArray()) {
        for (const QJsonValue &v : lista.toArray()) {
            const qint64 id = toInt(v);
            if (id > 0) {
                ids.append(id);
            }
        }
        return ids;
    }
    QJsonValue unico = operacao.value(QLatin1String(kId));
    if (absent(unico)) {
        unico = operacao.value(u"id"_s);
    }
    const qint64 id = toInt(unico);
    if (id >= 1) {
        ids.append(id);
    }
    return ids;
}

QString rotuloStatusCarga(const QString &status, const QString &dispositivoId, const QString &dispositivoNome,
                          const QString &machineId) {
    const QString s = status.trimmed().toUpper();
    if (s == u"RASCUNHO"_s) {
        const QString deste = machineId.trimmed();
        const QString dele = dispositivoId.trimmed();
        // A draft counts as this computer's own unless both ids are known and differ, so a record
        // without a device id still reads "Em andamento".
        if (deste.isEmpty() || dele.isEmpty() || deste == dele) {
            return u"Em andamento"_s;
        }
        const QString nome = dispositivoNome.trimmed();
        return u"Em andamento em outro computador ("_s + (nome.isEmpty() ? u"outro computador"_s : nome) + u")"_s;
    }
    if (s == u"CANCELADA"_s) {
        return u"Cancelada"_s;
    }
    if (s == u"DESCARTADA"_s) {
        return u"Descartada"_s;
    }
    if (s == u"ATIVA"_s) {
        return u"Finalizada"_s;
    }
    // An unknown status is shown as it is, trimmed and in upper case.
    return s;
}

// orSelf makes an ungrouped record stand as its own single line. It applies only when the lines
// are not an array; an empty array still gives an empty list.
QList<QJsonObject> linhasDaOperacao(const QJsonObject &operacao, bool orSelf) {
    const QJsonValue lista = operacao.value(QLatin1String(kLinhas));
    if (!lista.isArray()) {
        return orSelf ? QList<QJsonObject>{operacao} : QList<QJsonObject>{};
    }
    QList<QJsonObject> linhas;
    for (const QJsonValue &v : lista.toArray()) {
        if (v.isObject()) {
            linhas.append(v.toObject());
        }
    }
    return linhas;
}

QString statusDaOperacao(const QJsonObject &operacao) {
    QJsonValue v = operacao.value(QLatin1String(kStatus));
    if (absent(v)) {
        v = operacao.value(u"status"_s);
    }
    // No default is assumed: a missing status gives empty text, unlike sentidoDaOperacao, which
    // falls back to SAIDA.
    return absent(v) ? QString() : texto(v).toUpper();
}

QString sentidoDaOperacao(const QJsonObject &operacao) {
    const QJsonValue v = operacao.value(u"sentido"_s);
    return absent(v) ? u"SAIDA"_s : texto(v).trimmed().toUpper();
}

QString rotuloSentido(const QString &sentido) { return sentido == u"ENTRADA"_s ? u"Entrada"_s : u"Saída"_s; }

// Compares exactly, so it expects the trimmed, upper-case form that sentidoDaOperacao returns;
// anything else reads as a departure.
QString palavraSentido(const QString &sentido) { return sentido == u"ENTRADA"_s ? u"Chegada"_s : u"Saída"_s; }

QString grupoIdDaOperacao(const QJsonObject &operacao) {
    QString grupo = textoChave(operacao, QLatin1String(kGrupoId)).trimmed();
    if (grupo.isEmpty()) {
        grupo = textoChave(operacao, u"operacao_grupo_id"_s).trimmed();
    }
    return grupo;
}

QString dataHoraTexto(const QJsonObject &operacao) {
    // The finishing time comes first and the creation time is the last resort. A raw line without
    // "finalizado_em" is dated by "saida_em".
    for (const QString &key : {u"finalizado_em"_s, u"saida_em"_s, u"created_at"_s}) {
        const QString value = textoChave(operacao, key);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

std::optional<QDateTime> parseDataHoraCarga(const QString &texto) {
    QString t = texto.trimmed();
    // Puts the ISO "T" in place of a space between date and time. The length test comes first
    // because at(10) needs an eleventh character.
    if (t.size() > 10 && t.at(10) == u' ') {
        t[10] = u'T';
    }
    QDateTime parsed = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        parsed = QDateTime::fromString(t, Qt::ISODate);
    }
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    // A text with a zone designator names an instant, shown in the yard's
    // local time as the load's row and coupon show it; one without it shows
    // its own fields.
    if (parsed.timeSpec() != Qt::LocalTime) {
        parsed = parsed.toLocalTime();
    }
    return parsed;
}

QString formatarDataHoraCarga(const QString &texto) {
    const std::optional<QDateTime> parsed = parseDataHoraCarga(texto);
    // Text that cannot be read as a date is returned unchanged, so the user still sees what the
    // record holds.
    return parsed ? parsed->toString(u"dd/MM/yyyy HH:mm"_s) : texto;
}

// The operation's own value wins; otherwise the first non-blank value in the order of the given
// lines is used, and empty text if there is none.
QString valorOuDaPrimeiraLinha(const QJsonObject &operacao, const QList<QJsonObject> &linhas, const QString &key) {
    const QString proprio = textoChave(operacao, key).trimmed();
    if (!proprio.isEmpty()) {
        return proprio;
    }
    for (const QJsonObject &linha : linhas) {
        const QString value = textoChave(linha, key).trimmed();
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

QString pesoLinhaDetalhe(const QJsonObject &linha) {
    if (linha.value(u"pesado"_s) != QJsonValue(true)) {
        return u"Sem peso"_s;
    }
    const double peso = toDouble(linha.value(u"peso_kg"_s));
    return quantityWithUnitText(peso, 1, u"kg"_s);
}

QString embalagemLinhaDetalhe(const QJsonObject &linha) {
    const QString nome = textoChave(linha, u"embalagem_nome"_s).trimmed();
    // Without a name the count is not shown either.
    if (nome.isEmpty()) {
        return u"—"_s;
    }
    const QString qtd = textoChave(linha, u"embalagem_qtd"_s);
    // The count is the record's own text, so a stored 3 gives "Bag × 3" and a missing one leaves
    // only the name.
    return qtd.isEmpty() ? nome : nome + u" × "_s + qtd;
}

}  // namespace qv::balanceiro_carga

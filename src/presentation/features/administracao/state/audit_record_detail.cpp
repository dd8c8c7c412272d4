/*
 * Builds the detail view of one audit record: a summary of what happened, who did it, when and
 * where, and a list of labelled lines. The list comes from small builders that each append to the
 * same QList, so the order in which they are called is the order on screen. A set of field names
 * passes from one builder to the next and keeps a field from being shown twice. Two conventions
 * hold throughout: an empty label hides a field, and a blank or "-" value gives no line.
 */
#include "presentation/features/administracao/state/audit_record_detail.h"

#include "core/utils/number_text.h"

#include "core/utils/api_date_time.h"
#include "presentation/features/administracao/state/audit_record_texts.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <cmath>
#include <exception>
#include <optional>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using AuditTexts = AuditRecordTexts;


// A text that cannot be read as a moment, whether the parser throws a standard exception, gives
// none or gives an invalid one, ends up as none. The callers choose the fallback.
std::optional<QDateTime> auditMomentOf(const QJsonValue &value) {
    try {
        std::optional<QDateTime> moment = parseApiDateTime(value);
        if (moment && moment->isValid()) {
            return moment;
        }
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

// Compares the exact text and parses nothing; the payment lines use it to leave out a zero
// discount or debt deduction.
bool auditZeroText(const QString &text) { return text == u"0"_s || text == u"0.0"_s; }

// Keys of the changed fields that never get a line of their own.
const QSet<QString> &auditIgnoredChangedFields() {
    // Some of these are covered by other builders (total, tipo, itens, material, quantidade);
    // others are ids or raw internals such as payload and sql. The match is exact, capitals
    // included, so each spelling needs its own entry.
    static const QSet<QString> keys{
        u"evento"_s,      u"orderNumber"_s, u"order_number"_s, u"numero_pedido"_s, u"itens"_s,
        u"total"_s,       u"tipo"_s,        u"data_hora"_s,    u"dataHora"_s,      u"is_permuta"_s,
        u"itemCount"_s,   u"item_count"_s,  u"qtd_itens"_s,    u"cliente_id"_s,    u"pedido_id"_s,
        u"material_id"_s, u"usuario_id"_s,  u"id"_s,           u"material"_s,      u"nome_material"_s,
        u"quantidade"_s,  u"saldo"_s,       u"qtd"_s,          u"origem"_s,        u"payload"_s,
        u"raw"_s,         u"sql"_s,         u"query"_s};
    return keys;
}

// Accepts unaccented letters, the accented ones listed and spaces; a digit, hyphen or dot fails.
// "observação" passes and "campo2" does not. An empty text passes, so rotuloCampo() rejects short
// names before calling this.
bool auditPlainWordField(const QString &field) {
    static const QString accented = u"çÇáéíóúÁÉÍÓÚãõÃÕâêôÂÊÔ"_s;
    for (const QChar c : field) {
        const bool ascii = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!ascii && !accented.contains(c) && c != u' ') {
            return false;
        }
    }
    return true;
}

double auditLineQuantity(const QJsonObject &line) {
    // The first field present wins; the others are not added to it. A line with quantidade 5 and
    // peso 7 counts as 5.
    const QJsonValue value = AuditTexts::firstPresent({line.value(u"quantidade"_s), line.value(u"qty"_s), line.value(u"peso"_s)});
    if (value.isDouble()) {
        return value.toDouble();
    }
    const QString text = AuditTexts::present(value) ? AuditTexts::valueText(value) : u"0"_s;
    // Text that is not a decimal counts as 0, so one odd line does not spoil the sum of its
    // material.
    return tryParseServiceDecimal(QJsonValue(text)).value_or(0.0);
}

// Trimmed because resumoMudancaItens() uses the name as its key: " Cobre" and "Cobre" have to fall
// into one sum.
QString auditLineName(const QJsonObject &line) {
    return AuditTexts::valueText(AuditTexts::firstPresent({line.value(u"material"_s), line.value(u"nome"_s), line.value(u"descricao"_s)}))
        .trimmed();
}

}  // namespace

QString AuditRecordDetail::formatarSomenteData(const QJsonValue &value) {
    if (!AuditTexts::present(value)) {
        return u"-"_s;
    }
    const std::optional<QDateTime> moment = auditMomentOf(value);
    // A value that is present but not a readable date is shown as received, so the user still sees
    // something.
    return moment ? moment->toString(u"dd/MM/yyyy"_s) : AuditTexts::valueText(value);
}

QString AuditRecordDetail::formatarSomenteHora(const QJsonValue &value) {
    if (!AuditTexts::present(value)) {
        return u"-"_s;
    }
    const std::optional<QDateTime> moment = auditMomentOf(value);
    // Unlike the date, an unreadable time becomes "-", which resumo() takes as the sign to leave
    // the time out.
    return moment ? moment->toString(u"HH:mm"_s) : u"-"_s;
}

AuditDetailSummary AuditRecordDetail::resumo(const QJsonObject &record) {
    AuditDetailSummary summary;
    summary.titulo = AuditTexts::tituloItem(record);
    const std::optional<QString> frase = AuditTexts::fraseOQueAconteceu(record);
    const std::optional<QString> curto = AuditTexts::tituloCurtoAuditoria(record);
    // Takes the first that fits: the full sentence if not blank, the short title if there is one,
    // or else the label of the record's action.
    if (frase && !frase->trimmed().isEmpty()) {
        summary.oQueAconteceu = *frase;
    } else if (curto) {
        summary.oQueAconteceu = *curto;
    } else {
        summary.oQueAconteceu = AuditTexts::rotuloTipo(AuditTexts::valueText(record.value(u"acao"_s)));
    }
    const QString autor = AuditTexts::valueText(record.value(u"usuarioNome"_s)).trimmed();
    summary.quemFez = autor.isEmpty() ? u"Não informado"_s : autor;
    const QJsonValue dataHora = record.value(u"dataHora"_s);
    summary.quando = formatarSomenteData(dataHora);
    const QString hora = formatarSomenteHora(dataHora);
    if (hora != u"-"_s) {
        // A readable moment gives "05/02/2025 às 14:30"; without a time the date part stands
        // alone.
        summary.quando += u" às "_s + hora;
    }
    const QString tabela = AuditTexts::valueText(record.value(u"tabela"_s));
    const QString area = AuditTexts::rotuloArea(tabela);
    // Depends on the label's exact wording: if rotuloArea() stopped returning "Pedido" for orders,
    // they would take the general "category · area" form.
    summary.onde = area == u"Pedido"_s ? u"Pedidos (compra e venda)"_s : AuditTexts::categoriaArea(tabela) + u" · "_s + area;
    const QString numero = AuditTexts::registroIdTexto(record);
    // The "-" placeholder becomes an empty text, so the summary carries an empty number instead of
    // a dash.
    summary.numeroRegistro = numero == u"-"_s ? QString() : numero;
    return summary;
}

namespace {

// The common gate of the builders: a value that is blank or "-" after trimming adds nothing, so
// callers can pass a formatted value without testing it. The value itself is stored untrimmed.
void addLinhaDetalhe(QList<AuditDetailLine> &linhas, const QString &label, const QString &value) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty() || trimmed == u"-"_s) {
        return;
    }
    linhas.append({label, value});
}

// The order's amounts.
void linhasValoresPedido(QList<AuditDetailLine> &linhas,
                         const QJsonObject &antigos, const QJsonObject &novos, const QString &evento) {
    const QJsonValue totalAntigo = antigos.value(u"total"_s);
    const QJsonValue totalNovo = novos.value(u"total"_s);
    // The three order events enter even without a total, because the order type below may still
    // give a line. Other records enter only when one side has a total.
    if (evento == u"edicao_pedido"_s || evento == u"criacao_pedido"_s || evento == u"exclusao_pedido"_s ||
        AuditTexts::present(totalAntigo) || AuditTexts::present(totalNovo)) {
        // The raw texts are compared, not the formatted amounts. With equal texts the next branch
        // shows the new total alone; the old one serves when there is no new one.
        if (AuditTexts::present(totalAntigo) && AuditTexts::present(totalNovo) && AuditTexts::valueText(totalAntigo) != AuditTexts::valueText(totalNovo)) {
            addLinhaDetalhe(linhas, u"Valor total"_s,
                     u"De "_s + AuditTexts::formatarValor(totalAntigo) + u" para "_s + AuditTexts::formatarValor(totalNovo));
        } else if (AuditTexts::present(totalNovo)) {
            addLinhaDetalhe(linhas, u"Valor total"_s, AuditTexts::formatarValor(totalNovo));
        } else if (AuditTexts::present(totalAntigo)) {
            addLinhaDetalhe(linhas, u"Valor total"_s, AuditTexts::formatarValor(totalAntigo));
        }
        const QString tipo = AuditRecordDetail::rotuloTipoPedido(AuditTexts::firstPresent({novos.value(u"tipo"_s), antigos.value(u"tipo"_s)}));
        if (!tipo.isEmpty()) {
            addLinhaDetalhe(linhas, u"Tipo do pedido"_s, tipo);
        }
    }
}

// The material lines.
void linhasItensPedido(QList<AuditDetailLine> &linhas,
                       const QJsonObject &antigos, const QJsonObject &novos, const QString &evento) {
    const QJsonValue itensAntigos = antigos.value(u"itens"_s);
    const QJsonValue itensNovos = novos.value(u"itens"_s);
    // An itens field that is not an array counts as an empty list, so the checks below need to
    // look at emptiness alone.
    const QJsonArray antigas = itensAntigos.isArray() ? itensAntigos.toArray() : QJsonArray();
    const QJsonArray novas = itensNovos.isArray() ? itensNovos.toArray() : QJsonArray();
    if (!antigas.isEmpty() || !novas.isEmpty()) {
        // The new list is shown when it has lines and the old one otherwise, so a record holding
        // just the old data still lists its materials.
        const QString lista = AuditTexts::listaItensAmigavel(novas.isEmpty() ? antigas : novas);
        if (!lista.isEmpty()) {
            addLinhaDetalhe(linhas, u"Materiais do pedido"_s, lista);
        } else {
            addLinhaDetalhe(linhas, u"Materiais / itens"_s, AuditRecordDetail::resumoMudancaItens(antigas, novas));
        }
    } else if (evento == u"criacao_pedido"_s) {
        // Reached when neither side lists its items. A count that is missing, unreadable, zero or
        // negative gives no line.
        const qint64 count = AuditTexts::integerFromText(AuditTexts::valueText(novos.value(u"itemCount"_s))).value_or(0);
        if (count == 1) {
            addLinhaDetalhe(linhas, u"Itens"_s, u"1 item"_s);
        } else if (count > 1) {
            addLinhaDetalhe(linhas, u"Itens"_s, QString::number(count) + u" itens"_s);
        }
    }
}

// A payment at the cash desk.
void linhasPagamentoCaixa(QList<AuditDetailLine> &linhas,
                          const QJsonObject &antigos, const QJsonObject &novos, const QString &evento) {
    if (evento == u"pagamento_caixa_compra"_s || evento == u"recebimento_caixa_venda"_s) {
        // Tells the two events apart from here on: a purchase shows valorFinal as paid, while a
        // sale shows valorRecebido and valorPendente. The status labels are also asked for by this
        // flag.
        const bool venda = evento == u"recebimento_caixa_venda"_s;
        const QString de = AuditTexts::statusAntigoRotulo(antigos, venda);
        const QString para = AuditTexts::statusNovoRotulo(novos, venda);
        // Both labels are needed; with one side unknown the line is left out rather than shown
        // half filled.
        if (!de.isEmpty() && !para.isEmpty()) {
            addLinhaDetalhe(linhas, u"Situação"_s, u"De "_s + de + u" para "_s + para);
        }
        const QJsonValue original = AuditTexts::firstPresent({novos.value(u"valorOriginal"_s), antigos.value(u"valorOriginal"_s)});
        if (AuditTexts::present(original)) {
            addLinhaDetalhe(linhas, u"Valor original"_s, AuditTexts::formatarValor(original));
        }
        const QJsonValue pago = novos.value(u"valorFinal"_s);
        if (!venda && AuditTexts::present(pago)) {
            addLinhaDetalhe(linhas, u"Valor pago"_s, AuditTexts::formatarValor(pago));
        }
        const QJsonValue recebido = novos.value(u"valorRecebido"_s);
        if (venda && AuditTexts::present(recebido)) {
            addLinhaDetalhe(linhas, u"Valor recebido"_s, AuditTexts::formatarValor(recebido));
        }
        const QJsonValue pendente = novos.value(u"valorPendente"_s);
        if (venda && AuditTexts::present(pendente)) {
            addLinhaDetalhe(linhas, u"Ainda pendente"_s, AuditTexts::formatarValor(pendente));
        }
        const QJsonValue desconto = novos.value(u"valorDesconto"_s);
        // A zero discount is left out, and so is a zero debt deduction below. The pending amount
        // above has no such test.
        if (AuditTexts::present(desconto) && !auditZeroText(AuditTexts::valueText(desconto))) {
            addLinhaDetalhe(linhas, u"Desconto"_s, AuditTexts::formatarValor(desconto));
        }
        const QJsonValue abatimento = novos.value(u"abatimentoDivida"_s);
        if (AuditTexts::present(abatimento) && !auditZeroText(AuditTexts::valueText(abatimento))) {
            addLinhaDetalhe(linhas, u"Abatimento de dívida"_s, AuditTexts::formatarValor(abatimento));
        }
        const QString formas = AuditRecordDetail::textoFormasPagamento(novos.value(u"formasPagamento"_s));
        if (!formas.isEmpty()) {
            addLinhaDetalhe(linhas, u"Formas de pagamento"_s, formas);
        }
    }
}

// The material concerned and its quantity.
void linhasMaterialEMotivo(QList<AuditDetailLine> &linhas,
                           const QJsonObject &record, const QJsonObject &antigos, const QJsonObject &novos) {
    // The new data goes before the old for each spelling, and "material" goes before
    // "nome_material" whichever side it is on.
    const QJsonValue material = AuditTexts::firstPresent({novos.value(u"material"_s), antigos.value(u"material"_s),
                                              novos.value(u"nome_material"_s), antigos.value(u"nome_material"_s)});
    const QString nomeMaterial = AuditTexts::valueText(material).trimmed();
    if (!nomeMaterial.isEmpty()) {
        addLinhaDetalhe(linhas, u"Material"_s, nomeMaterial);
    }
    const QJsonValue qtdAntiga =
        AuditTexts::firstPresent({antigos.value(u"quantidade"_s), antigos.value(u"saldo"_s), antigos.value(u"qtd"_s)});
    const QJsonValue qtdNova = AuditTexts::firstPresent({novos.value(u"quantidade"_s), novos.value(u"saldo"_s), novos.value(u"qtd"_s)});
    // A change of quantity is shown even when no material is named. A single new quantity needs a
    // material beside it, since the number alone would not say what it measures.
    if (AuditTexts::present(qtdAntiga) && AuditTexts::present(qtdNova) && AuditTexts::valueText(qtdAntiga) != AuditTexts::valueText(qtdNova)) {
        addLinhaDetalhe(linhas, u"Quantidade"_s,
                 u"Anterior: "_s + AuditTexts::fmtQtdValor(qtdAntiga) + u"  →  Nova: "_s + AuditTexts::fmtQtdValor(qtdNova));
    } else if (AuditTexts::present(qtdNova) && AuditTexts::present(material)) {
        addLinhaDetalhe(linhas, u"Quantidade"_s, AuditTexts::fmtQtdValor(qtdNova));
    }

    // The reason is read from the record itself, not from its old or new data.
    const QString motivo = AuditTexts::valueText(record.value(u"motivo"_s)).trimmed();
    if (!motivo.isEmpty()) {
        addLinhaDetalhe(linhas, u"Motivo"_s, motivo);
    }
}

// The changed fields the service listed.
void linhasCamposAlterados(QList<AuditDetailLine> &linhas,
                           const QJsonObject &record, QSet<QString> &mostrados) {
    const QJsonValue camposValue = record.value(u"camposAlterados"_s);
    if (camposValue.isObject()) {
        const QJsonObject campos = camposValue.toObject();
        for (auto it = campos.begin(); it != campos.end(); ++it) {
            const QString key = it.key();
            // mostrados arrives with the names the earlier builders deal with and grows below, so
            // this test covers both kinds of repetition.
            if (auditIgnoredChangedFields().contains(key) || mostrados.contains(key)) {
                continue;
            }
            const QString label = AuditRecordDetail::rotuloCampo(key);
            if (label.isEmpty()) {
                continue;
            }
            // A changed field comes in two shapes. {"antigo": 10, "novo": 12} gives a "De … para
            // …" line; a plain value such as "pago" has no old side, so antigo stays undefined and
            // the new value is shown alone.
            QJsonValue antigo(QJsonValue::Undefined);
            QJsonValue novo = it.value();
            if (novo.isObject()) {
                const QJsonObject par = novo.toObject();
                antigo = par.value(u"antigo"_s);
                novo = par.value(u"novo"_s);
            }
            // If just the old value is present, neither branch runs and no line is added.
            if (AuditTexts::present(antigo) && AuditTexts::present(novo) && AuditTexts::valueText(antigo) != AuditTexts::valueText(novo)) {
                addLinhaDetalhe(linhas, label, u"De "_s + AuditRecordDetail::formatarCampoValor(key, antigo) + u" para "_s + AuditRecordDetail::formatarCampoValor(key, novo));
            } else if (AuditTexts::present(novo)) {
                addLinhaDetalhe(linhas, label, AuditRecordDetail::formatarCampoValor(key, novo));
            }
            // Marked even when no line was added, so linhasCamposConhecidos() does not bring the
            // same key back from the old and new data.
            mostrados.insert(key);
        }
    }
}

// Known fields of the data that the changed fields did not show.
void linhasCamposConhecidos(QList<AuditDetailLine> &linhas,
                            const QJsonObject &antigos, const QJsonObject &novos, const QSet<QString> &mostrados) {
    // The list fixes the order of the lines. Each spelling is checked by itself: "status" in
    // mostrados does not hold back "status_pagamento".
    for (const QString &key : {u"status"_s, u"statusPagamento"_s, u"status_pagamento"_s, u"cliente_nome"_s,
                               u"nome_cliente"_s, u"usuario"_s}) {
        if (mostrados.contains(key)) {
            continue;
        }
        const QJsonValue antigo = antigos.value(key);
        const QJsonValue novo = novos.value(key);
        const QString label = AuditRecordDetail::rotuloCampo(key);
        // rotuloCampo() has the last word here too: a key it gives no label is skipped whatever
        // its values are.
        if ((!AuditTexts::present(antigo) && !AuditTexts::present(novo)) || label.isEmpty()) {
            continue;
        }
        if (AuditTexts::present(antigo) && AuditTexts::present(novo) && AuditTexts::valueText(antigo) != AuditTexts::valueText(novo)) {
            addLinhaDetalhe(linhas, label, u"De "_s + AuditRecordDetail::formatarCampoValor(key, antigo) + u" para "_s + AuditRecordDetail::formatarCampoValor(key, novo));
        } else if (AuditTexts::present(novo)) {
            addLinhaDetalhe(linhas, label, AuditRecordDetail::formatarCampoValor(key, novo));
        }
    }
}

}  // namespace

// Gathers the lines from general to particular: amounts, items, payment, material and reason, then
// the remaining fields. linhasCamposAlterados() has to run before linhasCamposConhecidos(), which
// reads the names the former adds to mostrados.
QList<AuditDetailLine> AuditRecordDetail::linhasDetalheAmigavel(const QJsonObject &record) {
    QList<AuditDetailLine> linhas;
    const QJsonObject antigos = AuditTexts::dadosAntigos(record);
    const QJsonObject novos = AuditTexts::dadosNovos(record);
    const QString evento = AuditTexts::eventoDe(record);
    linhasValoresPedido(linhas, antigos, novos, evento);
    linhasItensPedido(linhas, antigos, novos, evento);
    linhasPagamentoCaixa(linhas, antigos, novos, evento);
    linhasMaterialEMotivo(linhas, record, antigos, novos);
    // These names belong to the builders above. Without them a field such as "quantidade" could
    // appear a second time among the remaining ones.
    QSet<QString> mostrados{u"total"_s, u"tipo"_s, u"itens"_s, u"itemCount"_s, u"material"_s, u"quantidade"_s};
    linhasCamposAlterados(linhas, record, mostrados);
    linhasCamposConhecidos(linhas, antigos, novos, mostrados);
    if (linhas.isEmpty()) {
        // Appended directly, so the result has at least one line whatever the record holds.
        linhas.append({u"Resumo"_s, kResumoFixo});
    }
    return linhas;
}

// Gives the user's word for a field, or an empty text to hide it. The table of known names is
// searched first; names outside it must look like one plain lower-case word, which keeps technical
// names off the screen.
QString AuditRecordDetail::rotuloCampo(const QString &field) {
    struct Known {
        std::initializer_list<const char16_t *> fields;
        const char16_t *label;
    };
    // An entry with an empty label hides its names on purpose. Being searched before the rules
    // below, the table also lets names through that those would reject, such as "cliente_nome"
    // with its underscore.
    static const Known known[] = {
        {{u"cliente_id", u"clienteId"}, u""},
        {{u"cliente_nome", u"nome_cliente", u"clientName"}, u"Cliente"},
        {{u"usuario_nome", u"usuario", u"usuarioNome"}, u"Usuário"},
        {{u"quantidade", u"qty", u"qtd"}, u"Quantidade"},
        {{u"material", u"nome_material"}, u"Material"},
        {{u"status", u"status_anterior", u"status_novo", u"status_pagamento"}, u"Situação"},
        {{u"valor_venda"}, u"Valor de venda"},
        {{u"valor", u"preco"}, u"Preço"},
        {{u"total"}, u"Valor total"},
        {{u"motivo"}, u"Motivo"},
        {{u"itemCount", u"item_count", u"qtd_itens"}, u""},
    };
    for (const Known &entry : known) {
        for (const char16_t *name : entry.fields) {
            if (field == QStringView(name)) {
                return QString::fromUtf16(entry.label);
            }
        }
    }
    // Takes out names that look like columns or ids: "data_criacao" for its underscore, "uf" for
    // its length, "pedidoId" for its ending. The ending is compared in lower case.
    if (field.contains(u'_') || field.size() <= 2 || field.toLower().endsWith(u"id"_s)) {
        return {};
    }
    for (const QChar c : field) {
        // One capital is enough to reject a name, so camel-case names such as "precoBase" are not
        // shown as if they were words.
        if (c >= u'A' && c <= u'Z') {
            return {};
        }
    }
    if (!auditPlainWordField(field)) {
        return {};
    }
    // "observação" becomes "Observação"; the rest of the word stays as it came.
    return field.left(1).toUpper() + field.mid(1);
}

QString AuditRecordDetail::formatarCampoValor(const QString &field, const QJsonValue &value) {
    if (!AuditTexts::present(value)) {
        return u"-"_s;
    }
    const QString name = field.toLower();
    // The field's name decides before the value's type does, so anything under a name like
    // "valorFinal" is formatted as an amount. The tests below see just the other fields.
    if (name.contains(u"valor"_s) || name.contains(u"total"_s) || name.contains(u"preco"_s) ||
        name.contains(u"price"_s)) {
        return AuditTexts::formatarValor(value);
    }
    if (value.isBool()) {
        return value.toBool() ? u"Sim"_s : u"Não"_s;
    }
    if (value.isObject() || value.isArray()) {
        return u"vários itens ou detalhes internos"_s;
    }
    const QString text = AuditTexts::valueText(value).trimmed();
    // Catches an object or array that arrived as text: a value starting with { or [ is replaced by
    // a phrase instead of being shown raw.
    if (text.startsWith(u'{') || text.startsWith(u'[')) {
        return u"detalhes internos do sistema"_s;
    }
    const QString upper = text.toUpper();
    // The blank after the word matters: "update pedidos set …" is taken for a statement and
    // replaced, while the word "UPDATE" alone is shown as it is.
    if (upper.startsWith(u"UPDATE "_s) || upper.startsWith(u"INSERT "_s) || upper.startsWith(u"DELETE "_s)) {
        return u"alteração registrada no banco de dados"_s;
    }
    return text;
}

QString AuditRecordDetail::textoFormasPagamento(const QJsonValue &value) {
    if (!value.isArray()) {
        return {};
    }
    QStringList linhas;
    const QJsonArray formas = value.toArray();
    for (const QJsonValue &elemento : formas) {
        const QJsonObject forma = AuditTexts::asMap(elemento);
        const QString metodo = AuditTexts::valueText(forma.value(u"method"_s)).trimmed().toLower();
        // A method that none of the cases below knows keeps its own text, trimmed and in lower
        // case.
        QString nome = metodo;
        if (metodo == u"pix"_s || metodo == u"saida_pix"_s || metodo == u"entrada_pix"_s) {
            nome = u"PIX"_s;
        } else if (metodo == u"dinheiro"_s || metodo == u"saida_dinheiro"_s || metodo == u"entrada_dinheiro"_s) {
            nome = u"Dinheiro"_s;
        } else if (metodo == u"cartao"_s || metodo == u"cartão"_s) {
            nome = u"Cartão"_s;
        } else if (metodo == u"transferencia"_s || metodo == u"transferência"_s) {
            nome = u"Transferência"_s;
        } else if (metodo == u"permuta"_s) {
            nome = u"Permuta"_s;
        } else if (metodo == u"cheque"_s) {
            nome = u"Cheque"_s;
        } else if (metodo.isEmpty()) {
            nome = u"Pagamento"_s;
        }
        const QJsonValue valor = forma.value(u"value"_s);
        if (!AuditTexts::present(valor)) {
            // A method without a value is left out, so a list in which none has one gives an empty
            // text and the caller adds no line.
            continue;
        }
        linhas.append(nome + u' ' + AuditTexts::formatarValor(valor));
    }
    return linhas.join(u'\n');
}

// Compares the two lists by material instead of line by line. Old lines of Cobre 10 and Cobre 5
// against new lines of Cobre 12 and Ferro 3 give "Cobre: 15 → 12" and "Ferro adicionado (3)", with
// fmtQtd() writing the numbers. When there is no difference to tell, it falls back to counting
// lines.
QString AuditRecordDetail::resumoMudancaItens(const QJsonValue &antigas, const QJsonValue &novas) {
    const QJsonArray antigasLista = antigas.toArray();
    const QJsonArray novasLista = novas.toArray();
    QMap<QString, double> somaAntiga;
    QMap<QString, double> somaNova;
    // Keeps the names in order of first appearance, old list first; walking the maps instead would
    // sort the lines by name.
    QStringList nomes;
    const auto somar = [&nomes](const QJsonArray &linhas, QMap<QString, double> &soma) {
        for (const QJsonValue &elemento : linhas) {
            const QJsonObject linha = AuditTexts::asMap(elemento);
            const QString nome = auditLineName(linha);
            if (nome.isEmpty()) {
                // Lines without a name are left out of the sums but still count in the total of
                // lines used at the end.
                continue;
            }
            soma[nome] += auditLineQuantity(linha);
            if (!nomes.contains(nome)) {
                nomes.append(nome);
            }
        }
    };
    somar(antigasLista, somaAntiga);
    somar(novasLista, somaNova);

    QStringList linhas;
    for (const QString &nome : std::as_const(nomes)) {
        const double a = somaAntiga.value(nome, 0.0);
        const double b = somaNova.value(nome, 0.0);
        // The sums are doubles, so an exact comparison would report changes that are not there:
        // 0.1 + 0.2 differs slightly from 0.3. Anything under 0.0001 counts as equal.
        if (std::fabs(a - b) >= 0.0001) {
            if (a == 0 && b > 0) {
                linhas.append(nome + u" adicionado ("_s + AuditTexts::fmtQtd(b) + u')');
            } else if (b == 0 && a > 0) {
                linhas.append(nome + u" removido"_s);
            } else {
                // Takes the remaining differences, including those with a negative sum: from 0 to
                // -2 is neither added nor removed, so both numbers are shown.
                linhas.append(nome + u": "_s + AuditTexts::fmtQtd(a) + u" → "_s + AuditTexts::fmtQtd(b));
            }
        } else if (antigasLista.isEmpty() && b > 0) {
            linhas.append(nome + u" · "_s + AuditTexts::fmtQtd(b));
        }
    }
    if (!linhas.isEmpty()) {
        return linhas.join(u'\n');
    }
    // Counts lines, not distinct names, and takes the old list when the new one is empty: two
    // lines of Cobre give "2 materiais no pedido".
    const qsizetype n = novasLista.isEmpty() ? antigasLista.size() : novasLista.size();
    if (n == 1) {
        return u"1 material no pedido"_s;
    }
    if (n >= 2) {
        return QString::number(n) + u" materiais no pedido"_s;
    }
    return {};
}

QString AuditRecordDetail::rotuloTipoPedido(const QJsonValue &value) {
    const QString tipo = AuditTexts::valueText(value).toUpper();
    // V is tested before C, so a text with both letters reads as a sale. "SALE" has no V and needs
    // its own comparison. A text that fits neither test gives an empty label, and
    // linhasValoresPedido() then adds no type line.
    if (tipo.contains(u'V') || tipo == u"SALE"_s) {
        return u"Venda"_s;
    }
    if (tipo.contains(u'C') || tipo == u"PURCHASE"_s) {
        return u"Compra"_s;
    }
    return {};
}

}  // namespace qv

/*
 * Turns an audit record, a JSON object holding an old and a new snapshot, into Portuguese titles,
 * summaries, labels and formatted values. Raw fields pass through firstPresent, which picks among
 * alternative keys, and valueText, which makes any JSON type readable. The event name selects the
 * wording: tituloItem and resumoItem first try the event-specific text of tituloCurtoAuditoria and
 * fraseOQueAconteceu, then fall back to fields stored in the record and finally to generic text.
 * Nothing is kept between calls, so the functions may be called in any order.
 */
#include "presentation/features/administracao/state/audit_record_texts.h"

#include "core/utils/number_text.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "utils/receipts/coupon_shared.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Letter case matters to Qt here: MM is the month, mm the minutes, and HH the 24-hour clock.
const QString kAuditDataHora = u"dd/MM/yyyy HH:mm"_s;

// One row of the table lookup. The members point to UTF-16 literals, which live as long as the
// program, so no row owns memory.
struct AuditArea {
    // Must be lower case, because auditAreaOf lowers only the name it is given and then compares
    // exactly.
    const char16_t *tabela;
    const char16_t *rotulo;
    const char16_t *categoria;
};

// Several tables may share one label, as pedidos and itens_pedido do. A table with no row here
// still gets a label and category, "Registro", from the callers of auditAreaOf.
constexpr AuditArea kAuditAreas[] = {
    {u"pedidos", u"Pedido", u"Pedido"},
    {u"itens_pedido", u"Pedido", u"Pedido"},
    {u"clientes", u"Cliente", u"Cadastro"},
    {u"conta_corrente_clientes", u"Extrato do cliente", u"Financeiro"},
    {u"credito_solicitacao", u"Crédito do cliente", u"Financeiro"},
    {u"materiais", u"Material", u"Cadastro"},
    {u"precos_materiais", u"Preço de material", u"Preço"},
    {u"tabelas_precos", u"Tabela de preços", u"Preço"},
    {u"pagamentos", u"Pagamento", u"Financeiro"},
    {u"pag_vendas", u"Pagamento de venda", u"Financeiro"},
    {u"usuarios_pagamento", u"Conta/PIX", u"Cadastro"},
    {u"usuarios_pix", u"Chave PIX", u"Cadastro"},
    {u"usuarios_contas_bancarias", u"Conta bancária", u"Cadastro"},
    {u"usuarios_enderecos", u"Endereço Conta/PIX", u"Registro"},
    {u"usuarios_pagamento_documentos", u"Documento Conta/PIX", u"Registro"},
    {u"funcionarios", u"Colaborador", u"Cadastro"},
    {u"login", u"Usuário do sistema", u"Acesso"},
    {u"perfis", u"Perfil de acesso", u"Acesso"},
    {u"caixa", u"Caixa", u"Financeiro"},
    {u"recuperados_vendas", u"Produto recuperado", u"Registro"},
    {u"ponto_registros", u"Ponto", u"Registro"},
};

// Linear search that ignores the case of the given name, so "PEDIDOS" finds the pedidos row. The
// pointer refers to the static table and must not be freed; it is null for an unknown or empty
// name.
const AuditArea *auditAreaOf(const QString &tabela) {
    const QString key = tabela.toLower();
    for (const AuditArea &area : kAuditAreas) {
        if (key == QStringView(area.tabela)) {
            return &area;
        }
    }
    return nullptr;
}

// Lower case because the word is placed mid-sentence, as in "Pedido de venda 15".
QString auditKindOf(bool venda) { return venda ? u"venda"_s : u"compra"_s; }

bool auditBlank(const QString &text) { return text.trimmed().isEmpty(); }

}  // namespace

// The order of the list is the priority order. When nothing is present the result is Undefined,
// which valueText turns into an empty string, so callers can chain the two without a check.
QJsonValue AuditRecordTexts::firstPresent(std::initializer_list<QJsonValue> values) {
    for (const QJsonValue &value : values) {
        if (present(value)) {
            return value;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// A missing, null or non-object value becomes an empty object, so later key lookups simply yield
// Undefined instead of needing a type check.
QJsonObject AuditRecordTexts::asMap(const QJsonValue &value) { return value.isObject() ? value.toObject() : QJsonObject(); }

QJsonObject AuditRecordTexts::dadosAntigos(const QJsonObject &record) { return asMap(record.value(u"dadosAntigos"_s)); }

QJsonObject AuditRecordTexts::dadosNovos(const QJsonObject &record) { return asMap(record.value(u"dadosNovos"_s)); }

bool AuditRecordTexts::present(const QJsonValue &value) { return jsonIsPresent(value); }

// Gives text for display and for comparing keys. Null and Undefined give an empty string, and
// arrays and objects give compact JSON on one line. Strings come back untrimmed, so callers that
// compare or test for blanks trim the result themselves.
QString AuditRecordTexts::valueText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        // Whole numbers take the integer path so that an id such as 1234567 is not printed with an
        // exponent or a decimal part.
        if (jsonIsIntegerNumber(value)) {
            return QString::number(value.toInteger());
        }
        const double number = value.toDouble();
        QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
        // A finite number that reached this point but printed without a point or exponent gets
        // ".0", which keeps it recognisable as a decimal. Infinity and NaN are left as they print.
        if (std::isfinite(number) && !text.contains(u'.') && !text.contains(u'e')) {
            text += u".0"_s;
        }
        return text;
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

// Accepts surrounding spaces but otherwise needs the whole text to be a base-10 integer: " 12 "
// gives 12, while "12.0", empty text and values beyond 64 bits give no value.
std::optional<qint64> AuditRecordTexts::integerFromText(const QString &text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString AuditRecordTexts::rotuloArea(const QString &tabela) {
    const AuditArea *area = auditAreaOf(tabela);
    return area ? QString::fromUtf16(area->rotulo) : u"Registro"_s;
}

QString AuditRecordTexts::categoriaArea(const QString &tabela) {
    const AuditArea *area = auditAreaOf(tabela);
    return area ? QString::fromUtf16(area->categoria) : u"Registro"_s;
}

// Matches the action in any letter case; an unknown or empty action reads "Atualizado". corTipo
// branches on the same three actions, so a new action must be added to both to keep label and
// colour in step.
QString AuditRecordTexts::rotuloTipo(const QString &acao) {
    const QString key = acao.toUpper();
    if (key == u"INSERT"_s) {
        return u"Criado"_s;
    }
    if (key == u"UPDATE"_s) {
        return u"Alterado"_s;
    }
    if (key == u"DELETE"_s) {
        return u"Excluído"_s;
    }
    return u"Atualizado"_s;
}

// Follows the same cases as rotuloTipo, with kCorOutro paired with "Atualizado".
quint32 AuditRecordTexts::corTipo(const QString &acao) {
    const QString key = acao.toUpper();
    if (key == u"INSERT"_s) {
        return kCorCriado;
    }
    if (key == u"UPDATE"_s) {
        return kCorAlterado;
    }
    if (key == u"DELETE"_s) {
        return kCorExcluido;
    }
    return kCorOutro;
}

// The new snapshot wins over the old one, so a deletion that carries only old data can still name
// its event. The result is trimmed but keeps its case, and event comparisons are case-sensitive.
QString AuditRecordTexts::eventoDe(const QJsonObject &record) {
    const QJsonValue evento = firstPresent({dadosNovos(record).value(u"evento"_s), dadosAntigos(record).value(u"evento"_s)});
    return valueText(evento).trimmed();
}

QString AuditRecordTexts::registroIdTexto(const QJsonObject &record) {
    const QJsonValue id = record.value(u"registroId"_s);
    return present(id) ? valueText(id) : u"-"_s;
}

// Prefers orderNumber from either snapshot over numero_pedido from either, with new before old for
// each key. If the chosen value trims to nothing, the record's own id is used, or "-" when that is
// absent too, so the result can always be placed in a sentence.
QString AuditRecordTexts::numeroPedidoAuditoria(const QJsonObject &record, const QJsonObject &antigos,
                                                const QJsonObject &novos) {
    const QString numero = valueText(firstPresent({novos.value(u"orderNumber"_s), antigos.value(u"orderNumber"_s),
                                                novos.value(u"numero_pedido"_s), antigos.value(u"numero_pedido"_s)}))
                               .trimmed();
    return numero.isEmpty() ? registroIdTexto(record) : numero;
}

// Decides sale or purchase in three steps: the two cash events settle it outright, then the tipo
// code, then the table name. With no known event or tipo, only pag_vendas counts as a sale;
// everything else is treated as a purchase.
bool AuditRecordTexts::ehVendaAuditoria(const QJsonObject &record, const QJsonObject &antigos,
                                        const QJsonObject &novos) {
    const QString evento = valueText(firstPresent({novos.value(u"evento"_s), antigos.value(u"evento"_s)})).trimmed();
    if (evento == u"recebimento_caixa_venda"_s) {
        return true;
    }
    if (evento == u"pagamento_caixa_compra"_s) {
        return false;
    }
    // Unlike the event, tipo is lowered before comparing, so "V", "Venda" and "SALE" all mean a
    // sale. An unrecognised code falls through to the table check.
    const QString tipo = valueText(firstPresent({novos.value(u"tipo"_s), antigos.value(u"tipo"_s)})).trimmed().toLower();
    if (tipo == u"sale"_s || tipo == u"venda"_s || tipo == u"v"_s || tipo == u"s"_s) {
        return true;
    }
    if (tipo == u"purchase"_s || tipo == u"compra"_s || tipo == u"c"_s) {
        return false;
    }
    return valueText(record.value(u"tabela"_s)).toLower() == u"pag_vendas"_s;
}

// A paid sale reads "recebido" and a paid purchase "pago", since the money moves in opposite
// directions. "cancelada" is put in the masculine to agree with "pedido"; other statuses pass
// through trimmed and in lower case.
QString AuditRecordTexts::rotuloStatusAuditoria(const QJsonValue &status, bool venda) {
    const QString key = valueText(status).trimmed().toLower();
    if (key == u"pago"_s) {
        return venda ? u"recebido"_s : u"pago"_s;
    }
    if (key == u"cancelada"_s) {
        return u"cancelado"_s;
    }
    return key;
}

// With no stored status the old state is taken as "pendente", whereas statusNovoRotulo assumes
// "pago". A sale with neither status therefore reads "pendente → recebido".
QString AuditRecordTexts::statusAntigoRotulo(const QJsonObject &antigos, bool venda) {
    const QJsonValue status = firstPresent({antigos.value(u"statusPagamento"_s), antigos.value(u"status_pagamento"_s),
                                            QJsonValue(u"pendente"_s)});
    return rotuloStatusAuditoria(status, venda);
}

QString AuditRecordTexts::statusNovoRotulo(const QJsonObject &novos, bool venda) {
    const QJsonValue status =
        firstPresent({novos.value(u"statusPagamento"_s), novos.value(u"status_pagamento"_s), QJsonValue(u"pago"_s)});
    return rotuloStatusAuditoria(status, venda);
}

// Covers only order creation and the two cash events; no value tells the caller to build the title
// another way. For sale 15 the results look like "Pedido de venda 15 criado" and "Pedido de venda
// 15: pendente → recebido". resumoItem relies on the creation wording matching the start of
// fraseOQueAconteceu.
std::optional<QString> AuditRecordTexts::tituloCurtoAuditoria(const QJsonObject &record) {
    const QString evento = eventoDe(record);
    const QJsonObject antigos = dadosAntigos(record);
    const QJsonObject novos = dadosNovos(record);
    const bool venda = ehVendaAuditoria(record, antigos, novos);
    const QString pedido = u"Pedido de "_s + auditKindOf(venda) + u' ' + numeroPedidoAuditoria(record, antigos, novos);
    if (evento == u"criacao_pedido"_s) {
        return pedido + u" criado"_s;
    }
    if (evento == u"pagamento_caixa_compra"_s || evento == u"recebimento_caixa_venda"_s) {
        return pedido + u": "_s + statusAntigoRotulo(antigos, venda) + u" → "_s + statusNovoRotulo(novos, venda);
    }
    return std::nullopt;
}

// Tries the short event title, then the record's own titulo, then fixed sentences by event, and
// last the area, id and action, such as "Cliente 7 — Alterado". The fixed sentences use the record
// id, not the order number found by numeroPedidoAuditoria.
QString AuditRecordTexts::tituloItem(const QJsonObject &record) {
    const QString curto = tituloCurtoAuditoria(record).value_or(QString()).trimmed();
    if (!curto.isEmpty()) {
        return curto;
    }
    const QString titulo = valueText(record.value(u"titulo"_s)).trimmed();
    if (!titulo.isEmpty()) {
        return titulo;
    }
    const QString id = registroIdTexto(record);
    const QString evento = eventoDe(record);
    if (evento == u"edicao_pedido"_s) {
        return u"Pedido "_s + id + u" foi alterado"_s;
    }
    if (evento == u"exclusao_pedido"_s) {
        return u"Pedido "_s + id + u" foi excluído"_s;
    }
    if (evento == u"revisao_caixa_compra"_s) {
        return u"Compra do pedido "_s + id + u" revisada no caixa"_s;
    }
    if (evento == u"marcar_permuta_extrato"_s) {
        return u"Venda "_s + id + u" marcada como permuta"_s;
    }
    if (evento == u"ajuste_estoque_material"_s) {
        return u"Estoque do material ajustado"_s;
    }
    if (evento == u"exclusao_material"_s) {
        return u"Material excluído"_s;
    }
    return rotuloArea(valueText(record.value(u"tabela"_s))) + u' ' + id + u" — "_s +
           rotuloTipo(valueText(record.value(u"acao"_s)));
}

// Gives the longer sentence for the same three events as tituloCurtoAuditoria and no value for
// others. Optional parts such as the amount are added only when present.
std::optional<QString> AuditRecordTexts::fraseOQueAconteceu(const QJsonObject &record) {
    const QString evento = eventoDe(record);
    const QJsonObject antigos = dadosAntigos(record);
    const QJsonObject novos = dadosNovos(record);
    const bool venda = ehVendaAuditoria(record, antigos, novos);
    const QString pedido = u"Pedido de "_s + auditKindOf(venda) + u' ' + numeroPedidoAuditoria(record, antigos, novos);
    if (evento == u"criacao_pedido"_s) {
        // Must begin exactly as the short title does, because resumoItem cuts that prefix off to
        // avoid repeating the title.
        QString frase = pedido + u" criado"_s;
        const QJsonValue total = firstPresent({novos.value(u"total"_s), antigos.value(u"total"_s)});
        if (present(total)) {
            frase += u". Valor "_s + formatarValor(total);
        }
        const QJsonValue itens = novos.value(u"itens"_s);
        // Counts every array element, including lines without a name that listaItensAmigavel
        // leaves out, so it can still serve as the count when the list comes out empty.
        const qsizetype linhas = itens.isArray() ? itens.toArray().size() : 0;
        const QString lista = itens.isArray() ? listaItensAmigavel(itens) : QString();
        if (!lista.isEmpty()) {
            frase += u".\nItens:\n"_s + lista;
        } else {
            const QJsonValue itemCount = novos.value(u"itemCount"_s);
            qint64 count = linhas;
            if (present(itemCount)) {
                // A stored itemCount beats the array size, but text that is not an integer falls
                // back to it. Zero or a negative count adds nothing to the sentence.
                count = integerFromText(valueText(itemCount)).value_or(linhas);
            }
            if (count == 1) {
                frase += u". 1 item"_s;
            } else if (count > 1) {
                frase += u". "_s + QString::number(count) + u" itens"_s;
            }
        }
        return frase;
    }
    if (evento == u"pagamento_caixa_compra"_s || evento == u"recebimento_caixa_venda"_s) {
        QString frase = pedido + u": status de "_s + statusAntigoRotulo(antigos, venda) + u" para "_s +
                        statusNovoRotulo(novos, venda);
        // A sale prefers the amount received and falls back to the final value; a purchase reads
        // only the final value.
        const QJsonValue valor = venda ? firstPresent({novos.value(u"valorRecebido"_s), novos.value(u"valorFinal"_s)})
                                       : novos.value(u"valorFinal"_s);
        if (present(valor)) {
            frase += (venda ? u". Valor recebido "_s : u". Valor pago "_s) + formatarValor(valor);
        }
        return frase;
    }
    return std::nullopt;
}

QString AuditRecordTexts::resumoItem(const QJsonObject &record) {
    const std::optional<QString> frase = fraseOQueAconteceu(record);
    const std::optional<QString> curto = tituloCurtoAuditoria(record);
    // The creation case: with the title removed, what remains starts with ". Valor" or similar, so
    // leading dots and spaces are skipped. If nothing remains, control goes on to the description.
    if (frase && curto && frase->startsWith(*curto)) {
        QString resto = frase->mid(curto->size());
        qsizetype start = 0;
        while (start < resto.size() && (resto.at(start) == u'.' || resto.at(start).isSpace())) {
            ++start;
        }
        resto = resto.mid(start).trimmed();
        if (!resto.isEmpty()) {
            return resto;
        }
    } else if (frase && (frase->contains(u"Valor"_s) || frase->contains(u"Itens"_s) ||
                         frase->contains(u"status de"_s))) {
        // The cash events land here, since their sentence says "status de" where the title uses an
        // arrow. Only the part after the first ". " is kept: "Pedido de venda 15: status de
        // pendente para recebido. Valor recebido ..." gives "Valor recebido ...". Without an
        // amount there is no such break, and the description is tried next.
        const qsizetype ponto = frase->indexOf(u". "_s);
        if (ponto > 0 && ponto < frase->size() - 2) {
            return frase->mid(ponto + 2).trimmed();
        }
    }
    const QString descricao = valueText(record.value(u"descricao"_s)).trimmed();
    if (!descricao.isEmpty()) {
        return descricao;
    }
    // Last resort when there is neither a usable sentence nor a description: date and author
    // always, then total and reason when available, joined by " · ".
    QStringList partes;
    const QString autor = valueText(record.value(u"usuarioNome"_s));
    partes.append(formatarDataHora(record.value(u"dataHora"_s)) + u" · por "_s +
                  (auditBlank(autor) ? u"Usuário não informado"_s : autor));
    const QJsonObject antigos = dadosAntigos(record);
    const QJsonObject novos = dadosNovos(record);
    const QString evento = eventoDe(record);
    const QJsonValue totalAntigo = antigos.value(u"total"_s);
    const QJsonValue totalNovo = novos.value(u"total"_s);
    if (evento == u"edicao_pedido"_s || evento == u"criacao_pedido"_s || present(totalAntigo) || present(totalNovo)) {
        // The totals are compared as raw text before formatting. Different totals show old and new
        // with an arrow; otherwise the new one is shown alone, and an old total without a new one
        // adds nothing.
        if (present(totalAntigo) && present(totalNovo) && valueText(totalAntigo) != valueText(totalNovo)) {
            partes.append(u"Total: "_s + formatarValor(totalAntigo) + u" → "_s + formatarValor(totalNovo));
        } else if (present(totalNovo)) {
            partes.append(u"Total: "_s + formatarValor(totalNovo));
        }
    }
    const QString motivo = valueText(record.value(u"motivo"_s)).trimmed();
    if (!motivo.isEmpty()) {
        partes.append(u"Motivo: "_s + motivo);
    }
    return partes.join(u" · "_s);
}

// Builds one text line per item from name, quantity, unit price and total, skipping whichever of
// the last three is absent. Input that is not an array, or has no named items, gives an empty
// string, which fraseOQueAconteceu takes as the signal to show a count instead.
QString AuditRecordTexts::listaItensAmigavel(const QJsonValue &linhas) {
    QStringList texto;
    const QJsonArray lista = linhas.toArray();
    for (const QJsonValue &elemento : lista) {
        const QJsonObject linha = asMap(elemento);
        const QString nome =
            valueText(firstPresent({linha.value(u"material"_s), linha.value(u"nome"_s), linha.value(u"descricao"_s)}))
                .trimmed();
        // An item without a name is dropped whole, even if it has a quantity or price.
        if (nome.isEmpty()) {
            continue;
        }
        QStringList partes{nome};
        const QJsonValue qtd = firstPresent({linha.value(u"quantidade"_s), linha.value(u"qty"_s), linha.value(u"peso"_s)});
        if (present(qtd)) {
            partes.append(fmtQtdValor(qtd));
        }
        const QJsonValue preco =
            firstPresent({linha.value(u"valor"_s), linha.value(u"preco"_s), linha.value(u"unitPrice"_s)});
        if (present(preco)) {
            partes.append(formatarValor(preco) + u"/un"_s);
        }
        const QJsonValue total = firstPresent({linha.value(u"total"_s), linha.value(u"valor_total"_s)});
        if (present(total)) {
            partes.append(formatarValor(total));
        }
        texto.append(partes.join(u" · "_s));
    }
    return texto.join(u'\n');
}

// Numbers are used directly; other types go through their text, so a decimal sent as a string can
// also be read. No value means the text was not a number, and the formatters then show it as it
// came.
std::optional<double> AuditRecordTexts::decimalOf(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    return tryParseServiceDecimal(QJsonValue(valueText(value)));
}

QString AuditRecordTexts::formatarValor(const QJsonValue &value) {
    const std::optional<double> number = decimalOf(value);
    return number ? formatCouponCurrency(*number) : valueText(value);
}

// Writes a quantity with at most three decimals and no trailing zeros: 12 gives "12", 2.5 goes
// through "2.500" to "2.5", and 0.0004 rounds to "0.000" and ends as "0".
QString AuditRecordTexts::fmtQtd(double number) {
    // The size limit keeps the cast well inside the 64-bit range, and within the span where a
    // double holds whole numbers exactly. Casting a larger or non-finite value could be undefined
    // behaviour.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15) {
        return QString::number(static_cast<qint64>(number));
    }
    QString text = QString::number(number, 'f', 3);
    // Zeros may be stripped only after a decimal point. Text for infinity or NaN has none and is
    // left alone.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    return text;
}

QString AuditRecordTexts::fmtQtdValor(const QJsonValue &value) {
    const std::optional<double> number = decimalOf(value);
    return number ? fmtQtd(*number) : valueText(value);
}

// An absent value gives "-", while a value that cannot be read as a date is shown as its original
// text, so the reader still sees what was stored.
QString AuditRecordTexts::formatarDataHora(const QJsonValue &value) {
    if (!present(value)) {
        return u"-"_s;
    }
    std::optional<QDateTime> moment;
    // A parsing exception is treated like an empty or invalid result, so one bad date does not
    // stop the rest of the record from being shown.
    try {
        moment = parseApiDateTime(value);
    } catch (const std::exception &) {
        moment.reset();
    }
    if (!moment || !moment->isValid()) {
        return valueText(value);
    }
    return moment->toString(kAuditDataHora);
}

}  // namespace qv

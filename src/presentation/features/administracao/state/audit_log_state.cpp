/*
 * Turns the audit filters into a request and into a one-line summary, and the service's reply into
 * a page the list can show. Blank filters are treated alike in the request, the summary and the
 * active-filter test, so the three agree on what is set. Reading a reply is tolerant: a missing or
 * odd field falls back to a usable value instead of failing the load.
 */
#include "presentation/features/administracao/state/audit_log_state.h"

#include "presentation/features/administracao/state/audit_record_texts.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace qv {

using namespace Qt::StringLiterals;

bool AuditLogFilterState::temFiltroAtivo() const {
    // The number is trimmed here as in toRequest(), so a field holding just blanks does not count
    // as a filter.
    return dataInicio || dataFim || !tabela.isEmpty() || !acao.isEmpty() || !numero.trimmed().isEmpty();
}

SalesLocalDataSource::AuditLogFilters AuditLogFilterState::toRequest() const {
    SalesLocalDataSource::AuditLogFilters filters;
    if (!tabela.isEmpty()) {
        filters.tabela = tabela;
    }
    const QString id = numero.trimmed();
    if (!id.isEmpty()) {
        filters.registroId = id;
    }
    if (!acao.isEmpty()) {
        filters.acao = acao;
    }
    filters.start = dataInicio;
    filters.end = dataFim;
    return filters;
}

// Parts come in a fixed order: area, type, number, start, end. Number 123 with both dates gives
// "Pedido 123 · 01/02/2025 · até 05/02/2025".
QString AuditLogFilterState::resumoRecolhido() const {
    QStringList partes;
    if (!tabela.isEmpty()) {
        partes.append(AuditRecordTexts::rotuloArea(tabela));
    }
    if (!acao.isEmpty()) {
        partes.append(AuditRecordTexts::rotuloTipo(acao));
    }
    const QString id = numero.trimmed();
    if (!id.isEmpty()) {
        partes.append(u"Pedido "_s + id);
    }
    if (dataInicio) {
        partes.append(dataInicio->toString(u"dd/MM/yyyy"_s));
    }
    if (dataFim) {
        partes.append(u"até "_s + dataFim->toString(u"dd/MM/yyyy"_s));
    }
    return partes.isEmpty() ? u"Toque para filtrar"_s : partes.join(u" · "_s);
}

QDateTime AuditLogFilterState::inicioDoDia(QDate day) { return QDateTime(day, QTime(0, 0, 0)); }

// The last whole second of the day, so picking one day as both start and end covers 00:00:00 to
// 23:59:59 of it.
QDateTime AuditLogFilterState::fimDoDia(QDate day) { return QDateTime(day, QTime(23, 59, 59)); }

const QStringList &AuditLogTexts::tabelasFiltro() {
    static const QStringList tabelas{u"pedidos"_s,
                                     u"clientes"_s,
                                     u"conta_corrente_clientes"_s,
                                     u"credito_solicitacao"_s,
                                     u"materiais"_s,
                                     u"precos_materiais"_s,
                                     u"tabelas_precos"_s,
                                     u"usuarios_pagamento"_s,
                                     u"usuarios_pix"_s,
                                     u"usuarios_contas_bancarias"_s,
                                     u"funcionarios"_s,
                                     u"login"_s,
                                     u"perfis"_s,
                                     u"caixa"_s,
                                     u"pagamentos"_s,
                                     u"pag_vendas"_s};
    return tabelas;
}

QString AuditLogTexts::mensagemAmigavelApi(const QString &message) {
    const QString lower = message.toLower();
    // Tested before the connection words, so a message with both kinds, such as "API: tenant
    // ausente", gives kIndisponivel. The stem "conex" below matches "conexão" with or without its
    // accent.
    for (const QString &word : {u"audit_log"_s, u"tenant"_s, u"codigo_cliente"_s, u"tabela"_s}) {
        if (lower.contains(word)) {
            return kIndisponivel;
        }
    }
    if (lower.contains(u"api"_s) || lower.contains(u"conex"_s)) {
        return kSemConexao;
    }
    return message;
}

AuditLogPage AuditLogTexts::lerResposta(const QJsonObject &reply) {
    AuditLogPage page;
    const QJsonValue itens = reply.value(u"itens"_s);
    if (itens.isArray()) {
        const QJsonArray lista = itens.toArray();
        page.itens.reserve(lista.size());
        for (const QJsonValue &item : lista) {
            // Elements that are not objects are left out, so kept below can be smaller than the
            // array's length.
            if (item.isObject()) {
                page.itens.append(item.toObject());
            }
        }
    }
    const qint64 kept = page.itens.size();
    const QJsonValue total = reply.value(u"total"_s);
    // The total may arrive as a number or as text. When it is absent or not an integer the kept
    // records are counted: three elements, one of them null, give 2.
    page.total = AuditRecordTexts::present(total)
                     ? AuditRecordTexts::integerFromText(AuditRecordTexts::valueText(total)).value_or(kept)
                     : kept;
    const QJsonValue disponivel = reply.value(u"tabelaDisponivel"_s);
    // Turned off by a JSON false alone; a missing field, null or the text "false" leaves the table
    // available.
    page.tabelaDisponivel = !(disponivel.isBool() && !disponivel.toBool());
    const QJsonValue mensagem = reply.value(u"mensagem"_s);
    const QString texto = AuditRecordTexts::valueText(mensagem);
    if (AuditRecordTexts::present(mensagem) && !texto.trimmed().isEmpty()) {
        page.mensagemApi = mensagemAmigavelApi(texto);
    }
    return page;
}

QString AuditLogTexts::textoContagem(qint64 total, bool carregando, bool carregou) {
    // During a later reload carregou is already true, so the earlier count stays on screen instead
    // of the loading text.
    if (carregando && !carregou) {
        return u"Carregando alterações…"_s;
    }
    if (total == 1) {
        return u"1 alteração encontrada"_s;
    }
    return QString::number(total) + u" alterações encontradas"_s;
}

QString AuditLogTexts::resumoCartao(const QJsonObject &record) {
    // Matches up to the first dot, then "por" and a name up to the next dot: "01/02/2025 · por
    // Fulano · Preço alterado" leaves "Preço alterado". Without "por" after the first dot nothing
    // is cut; without a second dot nothing remains.
    static const QRegularExpression leading(u"^[^·]*·\\s*por\\s+[^·]*(·\\s*)?"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    QString resumo = AuditRecordTexts::resumoItem(record);
    const QRegularExpressionMatch match = leading.match(resumo);
    if (match.hasMatch()) {
        resumo = resumo.mid(match.capturedLength());
    }
    return resumo.trimmed();
}

QString AuditLogTexts::autorCartao(const QJsonObject &record) {
    const QString autor = AuditRecordTexts::valueText(record.value(u"usuarioNome"_s));
    return u"Por "_s + (autor.trimmed().isEmpty() ? u"usuário não informado"_s : autor);
}

}  // namespace qv

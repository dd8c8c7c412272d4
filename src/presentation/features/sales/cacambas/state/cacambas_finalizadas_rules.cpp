/*
 * Turns the allocation history into the finished list and filters it by text and period.
 * indexarFinalizadas keeps the finished rows and computes each one's search text, dates and card
 * once; filtrarFinalizadas then works on that index alone, so a new search or bound needs no JSON
 * reading or date parsing. Its result is positions in the index, which stay meaningful only while
 * that same list is in use. The remaining functions build the texts shown for a row or a count.
 */
#include "presentation/features/sales/cacambas/state/cacambas_finalizadas_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include <QRegularExpression>
#include <QStringList>

namespace qv::cacambas {

using namespace Qt::StringLiterals;

namespace {

QString finalizadasTextoDe(const QJsonObject &row, const char *key) { return toText(row.value(QLatin1String(key))); }

// The calendar date a value was written with. A value with "Z" is a UTC
// moment and its UTC date is the one written; with an offset, the moment is
// taken back to that offset's clock, so "2025-03-01T23:30:00-03:00" is the 1st.
std::optional<QDate> finalizadasDataComoEscrita(const QString &text) {
    const std::optional<QDateTime> moment = parseDateFlexible(text);
    if (!moment) {
        return std::nullopt;
    }
    // Only a UTC result may need shifting back; for any other the date is already the one to use.
    if (moment->timeSpec() != Qt::UTC) {
        return moment->date();
    }
    // The sign is accepted only after a "T" or blank followed by two hour digits, so the hyphens
    // inside "2025-03-01" are not taken for an offset. The minutes are optional: "-03", "-0300"
    // and "-03:00" all match. A trailing "Z" does not match, and the UTC date stands.
    static const QRegularExpression offset(uR"([T ]\d\d[^+-]*([+-])(\d\d)(?::?(\d\d))?$)"_s);
    const QRegularExpressionMatch match = offset.match(text.trimmed());
    if (!match.hasMatch()) {
        return moment->date();
    }
    const int sign = match.captured(1) == u"-"_s ? -1 : 1;
    // With "-03:00" this gives -10800 seconds: 02:30 UTC on the 2nd goes back to 23:30 on the 1st.
    // Missing minutes capture an empty text, which converts to 0.
    const qint64 seconds = sign * (match.captured(2).toLongLong() * 3600 + match.captured(3).toLongLong() * 60);
    return moment->addSecs(seconds).date();
}

}  // namespace

bool FiltroFinalizadas::ativo() const { return !busca.trimmed().isEmpty() || de.has_value() || ate.has_value(); }

QString textoBuscaFinalizada(const QJsonObject &row) {
    const QStringList partes{finalizadasTextoDe(row, "codigo_cacamba"), finalizadasTextoDe(row, "codigo"),
                             finalizadasTextoDe(row, "modelo"), finalizadasTextoDe(row, "nome_cliente"),
                             finalizadasTextoDe(row, "endereco_descricao")};
    // Empty fields are not dropped, so they leave extra blanks between their neighbours. The case
    // folding must match normalizarBuscaFinalizadas, since the two texts are compared directly.
    return partes.join(u' ').toLower();
}

QList<QDate> datasFiltroFinalizada(const QJsonObject &row) {
    static const char *const kChaves[] = {"data_alocacao", "data_finalizacao", "data_entrega", "data_retirada",
                                          "finalizado_em", "alocado_em",       "criado_em"};
    QList<QDate> datas;
    for (const char *chave : kChaves) {
        if (const std::optional<QDate> data = finalizadasDataComoEscrita(finalizadasTextoDe(row, chave))) {
            datas.append(*data);
        }
    }
    return datas;
}

bool dataDentroFiltroFinalizadas(const QList<QDate> &datas, const std::optional<QDate> &de,
                                 const std::optional<QDate> &ate) {
    if (!de && !ate) {
        return true;
    }
    // One single date has to meet both bounds. For a period of 1 to 28 February, a row dated 5
    // January and 20 March fails, although its dates surround the period.
    for (const QDate &data : datas) {
        if (de && data < *de) {
            continue;
        }
        if (ate && data > *ate) {
            continue;
        }
        return true;
    }
    return false;
}

bool dataLinhaDentroFiltroFinalizadas(const QJsonObject &row, const std::optional<QDate> &de,
                                      const std::optional<QDate> &ate) {
    // Repeats the test made by the called function so that, without bounds, the row's dates are
    // not parsed at all.
    if (!de && !ate) {
        return true;
    }
    return dataDentroFiltroFinalizadas(datasFiltroFinalizada(row), de, ate);
}

CartaoFinalizadaTextos cartaoFinalizada(const QJsonObject &row) {
    CartaoFinalizadaTextos cartao;
    cartao.idAlocacao = alocacao::id(row);
    QStringList titulo;
    // Empty texts are left out so that a lone code or model carries no stray separator.
    for (const char *chave : {"codigo_cacamba", "modelo"}) {
        if (QString texto = finalizadasTextoDe(row, chave); !texto.isEmpty()) {
            titulo.append(std::move(texto));
        }
    }
    cartao.titulo = titulo.join(u" · "_s);
    cartao.cliente = finalizadasTextoDe(row, "nome_cliente");
    const QString endereco = finalizadasTextoDe(row, "endereco_descricao");
    cartao.endereco = endereco.isEmpty() ? CacambasFinalizadasTexts::enderecoNaoInformado : endereco;
    cartao.datas = u"Entrega/alocação: "_s + formatDateTime(row.value(u"data_alocacao"_s)) + u" · Finalização: "_s +
                   formatDateTime(row.value(u"data_finalizacao"_s));
    const QString observacao = finalizadasTextoDe(row, "observacao");
    if (!observacao.isEmpty()) {
        cartao.observacao = u"Obs.: "_s + observacao;
    }
    return cartao;
}

QList<FinalizadaIndexada> indexarFinalizadas(const QList<QJsonObject> &historico) {
    QList<FinalizadaIndexada> linhas;
    for (const QJsonObject &row : historico) {
        // Unfinished rows are dropped here, so a position in the result can differ from the row's
        // position in the history.
        if (!alocacao::ehFinalizada(row)) {
            continue;
        }
        linhas.append({row, textoBuscaFinalizada(row), datasFiltroFinalizada(row), cartaoFinalizada(row)});
    }
    return linhas;
}

QString normalizarBuscaFinalizadas(const QString &busca) { return busca.trimmed().toLower(); }

// The search must already have gone through normalizarBuscaFinalizadas; an upper-case letter would
// find nothing in the lower-cased text. It is matched as one phrase, not word by word, so inner
// blanks count too.
bool passaBuscaFinalizada(const FinalizadaIndexada &linha, const QString &buscaNormalizada) {
    return buscaNormalizada.isEmpty() || linha.textoBusca.contains(buscaNormalizada);
}

QList<int> filtrarFinalizadas(const QList<FinalizadaIndexada> &linhas, const FiltroFinalizadas &filtro) {
    // The search is normalised once, before the loop, instead of for each row.
    const QString busca = normalizarBuscaFinalizadas(filtro.busca);
    QList<int> passam;
    passam.reserve(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const FinalizadaIndexada &linha = linhas.at(i);
        if (passaBuscaFinalizada(linha, busca) && dataDentroFiltroFinalizadas(linha.datas, filtro.de, filtro.ate)) {
            passam.append(i);
        }
    }
    return passam;
}

QList<QJsonObject> filtrarCacambasFinalizadas(const QList<QJsonObject> &historico, const FiltroFinalizadas &filtro) {
    const QList<FinalizadaIndexada> linhas = indexarFinalizadas(historico);
    QList<QJsonObject> rows;
    for (const int i : filtrarFinalizadas(linhas, filtro)) {
        // The positions refer to the index built above, not to the history, so the rows are taken
        // from there.
        rows.append(linhas.at(i).row);
    }
    return rows;
}

QString linhaContagemFinalizadas(int passam, int total) {
    return u"Exibindo "_s + QString::number(passam) + u" de "_s + QString::number(total);
}

QString mensagemExcluirFinalizada(const QJsonObject &row) {
    // The allocation id is shown beside the code, so the question still tells records apart when
    // the code is empty or shared.
    return u"Excluir o registro de finalização da caçamba "_s + finalizadasTextoDe(row, "codigo_cacamba") +
           u" (ID alocação "_s + QString::number(alocacao::id(row)) + u")?"_s;
}

}  // namespace qv::cacambas

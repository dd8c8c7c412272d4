/*
 * Turns a mixed list of stock withdrawals into report sections, one for each recipient name,
 * holding only the protective-equipment deliveries. A single pass filters, groups and fills in the
 * sections, which are sorted by name at the end; rows inside a section keep the order of the
 * input.
 */
#include "presentation/features/supplies/state/epi_entregas_report_sections.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "presentation/features/supplies/state/supplies_retirada_rules.h"

#include <QHash>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

bool isEntregaEpi(const QJsonObject &retirada) {
    return jsonTextForm(retirada.value("origem"_L1)) == "EPI_FUNCIONARIO"_L1;
}

QString quantidadeEntregaEpi(const QJsonValue &quantidade) {
    if (!jsonIsPresent(quantidade)) {
        return u"-"_s;
    }
    // Qt keeps a whole real as an integer, so a 2.0 read from the service
    // prints as 2; a text keeps every character it was sent with.
    return jsonTextForm(quantidade);
}

QList<EpiEntregaColaboradorSecao> epiEntregasReportSecoes(const QList<QJsonObject> &retiradas) {
    QList<EpiEntregaColaboradorSecao> secoes;
    // Maps a name to its position in `secoes`, not to a pointer, since appending may move the
    // elements. The positions hold only until the final sort.
    QHash<QString, qsizetype> porNome;
    for (const QJsonObject &retirada : retiradas) {
        if (!isEntregaEpi(retirada)) {
            continue;
        }
        QString nome = destinatarioRetirada(retirada);
        // Deliveries without a recipient share one section under this label.
        if (nome.isEmpty()) {
            nome = u"Não identificado"_s;
        }
        auto found = porNome.constFind(nome);
        if (found == porNome.constEnd()) {
            // The size is read before the append, so it is the index the new section will get.
            found = porNome.insert(nome, secoes.size());
            secoes.append(EpiEntregaColaboradorSecao{nome, QString(), {}});
        }
        EpiEntregaColaboradorSecao &secao = secoes[*found];
        // Takes the first non-empty badge among the person's deliveries; later ones do not replace
        // it.
        if (secao.cracha.isEmpty()) {
            secao.cracha = crachaRetirada(retirada);
        }
        const QJsonValue itemNome = retirada.value("item_nome"_L1);
        // Without a name the line falls back to the id, as in "Item #7".
        const QString item = jsonIsPresent(itemNome) ? jsonTextForm(itemNome)
                                                     : u"Item #"_s + jsonTextForm(retirada.value("item_id"_L1));
        secao.itens.append(EpiEntregaItemLinha{item, quantidadeEntregaEpi(retirada.value("quantidade"_L1)),
                                               readApiDateTime(retirada.value("data_movimentacao"_L1))});
    }
    // QString's order is that of the UTF-16 code units: no locale rules.
    std::sort(secoes.begin(), secoes.end(),
              [](const EpiEntregaColaboradorSecao &a, const EpiEntregaColaboradorSecao &b) { return a.nome < b.nome; });
    // Accented capitals come after Z in this order: Á (U+00C1) sorts behind Z (U+005A).
    return secoes;
}

}  // namespace qv

/*
 * Ties each search answer to a ticket so that a late one cannot overwrite newer rows. begin()
 * raises a counter and hands it out as the ticket; finish() and fail() compare it with the counter
 * and change nothing when it is out of date. Accepted records pass through rowOf(), which prepares
 * the lower-case text that visibleRows() filters on while the user types, without a new search.
 */
#include "presentation/features/caixa/state/caixa_payee_picker_state.h"

#include "core/utils/json_values.h"
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace qv {

quint64 CaixaPayeePickerState::begin(const QString &query) {
    m_loading = true;
    m_lastQuery = query;
    // The first ticket is 1. If a second search starts before the first answers, the counter is 2
    // and ticket 1 is refused, whichever answer comes first.
    return ++m_generation;
}

bool CaixaPayeePickerState::finish(quint64 ticket, const UsuariosPagamentoListResult &result) {
    if (ticket != m_generation) {
        return false;
    }
    QList<Row> rows;
    rows.reserve(result.usuarios.size());
    for (const QJsonObject &record : result.usuarios) {
        rows.append(rowOf(record));
    }
    m_rows = std::move(rows);
    m_totalCadastros = result.quantidadeCadastros;
    m_totalFiltrados = result.quantidadeFiltrados;
    m_loading = false;
    m_failed = false;
    return true;
}

bool CaixaPayeePickerState::fail(quint64 ticket) {
    if (ticket != m_generation) {
        return false;
    }
    m_loading = false;
    // finish() is what clears this flag. begin() leaves it alone, so during a retry both loading()
    // and failed() are true.
    m_failed = true;
    return true;
}

QList<const CaixaPayeePickerState::Row *> CaixaPayeePickerState::visibleRows(const QString &typed) const {
    const QString query = typed.trimmed().toLower();
    QList<const Row *> out;
    for (const Row &row : m_rows) {
        if (query.isEmpty() || row.searchText.contains(query)) {
            // The pointers aim into m_rows, so they are valid until the next accepted finish()
            // replaces that list.
            out.append(&row);
        }
    }
    return out;
}

QString CaixaPayeePickerState::countLine(qsizetype shown) const {
    return u"Exibindo "_s + QString::number(shown) + u" de "_s + QString::number(m_totalFiltrados) +
           u" (total: "_s + QString::number(m_totalCadastros) + u")"_s;
}

CaixaPayeePickerState::Row CaixaPayeePickerState::rowOf(const QJsonObject &record) {
    Row row;
    row.record = record;
    QStringList parts;
    for (const QString &key :
         {u"id"_s, u"nome_completo"_s, u"cpf_cnpj"_s, u"telefone"_s, u"chaves_pix"_s, u"bancos"_s}) {
        parts << jsonTextForm(record.value(key));
    }
    // The space keeps the end of one field from fusing with the start of the next and giving false
    // matches.
    row.searchText = parts.join(u' ').toLower();
    const QString name = CaixaPaymentPartiesRules::partyField(record, {u"nome_completo"_s});
    row.title = name.isEmpty() ? CaixaPayeePickerTexts::kSemNome : name;
    const QString keys = jsonTextForm(record.value(u"chaves_pix"_s)).trimmed();
    const QString banks = jsonTextForm(record.value(u"bancos"_s)).trimmed();
    QStringList subtitle;
    if (!keys.isEmpty()) {
        subtitle << u"PIX: "_s + keys;
    }
    if (!banks.isEmpty()) {
        subtitle << u"Banco: "_s + banks;
    }
    row.subtitle = subtitle.isEmpty() ? CaixaPayeePickerTexts::kSemPixOuConta : subtitle.join(u" • "_s);
    return row;
}

}  // namespace qv

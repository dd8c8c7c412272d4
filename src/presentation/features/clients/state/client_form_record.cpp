/*
 * Carries a client record from storage into the form and back, and masks the document and phone
 * while they are typed. A record read for an edit is meant to pass isCompleteDetail and
 * detailMatches before openingValues fills the form from it. Comparing two snapshots tells whether
 * the form changed; validate then comes before record, which merges the form's values with the
 * stored ones it does not show. The functions keep no state between calls beyond constant key
 * lists and a compiled pattern.
 */
#include "presentation/features/clients/state/client_form_record.h"

#include "utils/documents/cnpj_utils.h"

#include <QRegularExpression>

namespace qv::client_form {

namespace {

using Texts = ClientFormTexts;

// Every key the whole stored record is read with.
const QStringList &detailKeys() {
    // A key missing here is not checked by isCompleteDetail, so a field added to hiddenKeys
    // belongs here too; otherwise an incomplete read could pass and the save would send that field
    // as none.
    static const QStringList keys{
        QStringLiteral("id"),          QStringLiteral("nome"),          QStringLiteral("codigo"),
        QStringLiteral("documento"),   QStringLiteral("telefone"),      QStringLiteral("email"),
        QStringLiteral("endereco"),    QStringLiteral("cidade"),        QStringLiteral("estado"),
        QStringLiteral("cep"),         QStringLiteral("observacao"),    QStringLiteral("tipo"),
        QStringLiteral("imagem"),      QStringLiteral("chave_pix"),     QStringLiteral("tipo_chave_pix"),
        QStringLiteral("genero"),      QStringLiteral("cliente_desde"), QStringLiteral("apelido"),
        QStringLiteral("tabela_precos"), QStringLiteral("pagamento_id"), QStringLiteral("pagamento_nome"),
    };
    return keys;
}

QString trimmedOf(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

// Blank text becomes none, so a stored field that is empty or only spaces is sent as having no
// value.
std::optional<QString> storedOrNone(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString digitsOf(const QString &text) {
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    QString digits = text;
    digits.remove(nonDigit);
    return digits;
}

// Accepts ASCII digits only, and an empty text passes.
bool allDigits(const QString &s) {
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

}  // namespace

const QStringList &hiddenKeys() {
    static const QStringList keys{QStringLiteral("email"),      QStringLiteral("endereco"),
                                  QStringLiteral("cidade"),     QStringLiteral("estado"),
                                  QStringLiteral("cep"),        QStringLiteral("observacao"),
                                  QStringLiteral("chave_pix"),  QStringLiteral("tipo_chave_pix")};
    return keys;
}

QString rowKey(const ContactSummary &row) {
    const QString id = trimmedOf(row.id);
    if (!id.isEmpty()) {
        return id;
    }
    // The code is the fallback for a row without an id; the name comes last because it need not be
    // unique.
    const QString codigo = trimmedOf(row.codigo);
    return codigo.isEmpty() ? row.nome.trimmed() : codigo;
}

bool isCompleteDetail(const QMap<QString, QString> &detail) {
    for (const QString &key : detailKeys()) {
        // Only the key's presence counts: a field stored blank is still complete, while an absent
        // one means the read was partial.
        if (!detail.contains(key)) {
            return false;
        }
    }
    return true;
}

bool detailMatches(const QMap<QString, QString> &detail, const ContactSummary &row) {
    const QString rowId = trimmedOf(row.id);
    const QString rowCodigo = trimmedOf(row.codigo);
    // A row with neither id nor code offers nothing to compare, so any record is accepted for it.
    if (rowId.isEmpty() && rowCodigo.isEmpty()) {
        return true;
    }
    // The code may arrive under either key, and "code" wins when it is not blank.
    QString detailCodigo = detail.value(QStringLiteral("code")).trimmed();
    if (detailCodigo.isEmpty()) {
        detailCodigo = detail.value(QStringLiteral("codigo")).trimmed();
    }
    // Each side needs a non-empty row value, otherwise a blank id would match a record that has no
    // id. One match is enough: the same code passes even when the ids differ.
    return (!rowId.isEmpty() && rowId == detail.value(QStringLiteral("id")).trimmed()) ||
           (!rowCodigo.isEmpty() && rowCodigo == detailCodigo);
}

Opening openingValues(const std::optional<ContactSummary> &existing, const QMap<QString, QString> &detail,
                      const QString &today, const QString &assignedTable, const QStringList &tableNames) {
    QMap<QString, QString> initial{
        {QStringLiteral("nome"), existing ? existing->nome : QString()},
        {QStringLiteral("codigo"), existing ? existing->codigo.value_or(QString()) : QString()},
        {QStringLiteral("documento"), existing ? existing->documento.value_or(QString()) : QString()},
        {QStringLiteral("tipo"), Texts::kTipoCliente},
    };
    // The stored record overrides the row's values, blanks included; the row only supplies keys
    // the record lacks.
    for (auto it = detail.cbegin(); it != detail.cend(); ++it) {
        initial.insert(it.key(), it.value());
    }
    const auto value = [&initial](const char *key) { return initial.value(QLatin1String(key)); };

    Opening opening;
    ClientFormValues &v = opening.values;
    v.nome = value("nome");
    v.apelido = value("apelido");
    v.codigo = value("codigo");
    v.documento = value("documento");
    v.telefone = value("telefone");
    v.imagem = value("imagem");
    v.clienteDesde = value("cliente_desde").trimmed().isEmpty() ? today : value("cliente_desde");

    const QString pagamento = value("pagamento_id").trimmed();
    // The row's payee stands in only when the record's is blank. "12" gives 12, while text that is
    // not a number gives none without falling back to the row.
    if (!pagamento.isEmpty()) {
        bool ok = false;
        const qint64 id = pagamento.toLongLong(&ok);
        v.pagamentoId = ok ? std::optional<qint64>(id) : std::nullopt;
    } else if (existing) {
        v.pagamentoId = existing->pagamentoId;
    }
    opening.pagamentoNome = value("pagamento_nome");

    // The table the client buys at is its assignment, the one the list
    // shows; the record's own field only stands in when none is assigned.
    QString tabela = existing ? assignedTable.trimmed() : QString();
    if (tabela.isEmpty()) {
        tabela = value("tabela_precos").trimmed();
    }
    // The match is exact, so a table no longer offered opens as the default one, and saving then
    // writes that default.
    v.tabela = tableNames.contains(tabela) ? tabela : Texts::kPadrao;
    v.genero = value("genero");
    v.tipo = value("tipo").isEmpty() ? Texts::kTipoCliente : value("tipo");
    // A blank code, on a new record or an edit, opens the form with automatic numbering on.
    v.autoCodigo = value("codigo").trimmed().isEmpty();
    return opening;
}

QString snapshot(const ClientFormValues &v) {
    // Every field of ClientFormValues must be in this list, or a change to it would go unnoticed.
    // The separator keeps neighbours apart: "ab" then "c" differs from "a" then "bc".
    const QStringList parts{v.nome,
                            v.apelido,
                            v.codigo,
                            v.documento,
                            v.telefone,
                            v.clienteDesde,
                            v.imagem,
                            v.pagamentoId ? QString::number(*v.pagamentoId) : QString(),
                            v.tabela,
                            v.genero,
                            v.tipo,
                            v.autoCodigo ? QStringLiteral("true") : QStringLiteral("false")};
    return parts.join(QChar(0x0001));
}

std::optional<Refusal> validate(const ClientFormValues &values) {
    if (values.nome.trimmed().isEmpty()) {
        return Refusal{QStringLiteral("nome"), Texts::kInformeNome};
    }
    if (values.codigo.trimmed().isEmpty()) {
        return Refusal{QStringLiteral("codigo"), Texts::kCodigoObrigatorio};
    }
    if (values.clienteDesde.trimmed().isEmpty()) {
        return Refusal{QStringLiteral("cliente_desde"), Texts::kInformeData};
    }
    return std::nullopt;
}

QMap<QString, std::optional<QString>> record(const ClientFormValues &v, const QMap<QString, QString> &stored) {
    // Shown fields left blank go out as empty text, not as none, so clearing a field is sent as a
    // value. The type and the table go as held, without trimming.
    QMap<QString, std::optional<QString>> out{
        {QStringLiteral("nome"), v.nome.trimmed()},
        {QStringLiteral("apelido"), v.apelido.trimmed()},
        {QStringLiteral("codigo"), v.codigo.trimmed()},
        {QStringLiteral("documento"), v.documento.trimmed()},
        {QStringLiteral("telefone"), digitsOf(v.telefone)},
        {QStringLiteral("genero"), v.genero.trimmed()},
        {QStringLiteral("cliente_desde"), v.clienteDesde.trimmed()},
        {QStringLiteral("tipo"), v.tipo},
        {QStringLiteral("imagem"), v.imagem.trimmed()},
        {QStringLiteral("tabela_precos"), v.tabela},
        {QStringLiteral("pagamento_id"), v.pagamentoId ? QString::number(*v.pagamentoId) : QString()},
    };
    // Hidden fields come from the stored record alone. With an empty map, as for a new record,
    // each one goes out as none.
    for (const QString &key : hiddenKeys()) {
        out.insert(key, storedOrNone(stored.value(key)));
    }
    return out;
}

QMap<QString, std::optional<QString>> payeeRecord(const QMap<QString, QString> &stored, const ContactSummary &row,
                                                  std::optional<qint64> pagamentoId) {
    QMap<QString, std::optional<QString>> out;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        out.insert(it.key(), storedOrNone(it.value()));
    }
    // These inserts must follow the loop, since they replace what it copied. Removing the link
    // sends empty text under pagamento_id instead of none.
    const QString nome = stored.value(QStringLiteral("nome")).trimmed();
    out.insert(QStringLiteral("nome"), nome.isEmpty() ? row.nome : nome);
    out.insert(QStringLiteral("pagamento_id"), pagamentoId ? QString::number(*pagamentoId) : QString());
    return out;
}

QString formatCpfCnpj(const QString &s) {
    // Twelve characters or a letter go to the CNPJ mask. Otherwise separators follow the third,
    // sixth and ninth digits: "1234" gives "123.4" and "12345678901" gives "123.456.789-01".
    if (s.size() > 11 || !allDigits(s)) {
        return formatCnpjMask(s);
    }
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        out += s.at(i);
        if (i == 2 || i == 5) {
            out += QLatin1Char('.');
        } else if (i == 8) {
            out += QLatin1Char('-');
        }
    }
    return out;
}

QString formatPhone(const QString &digits) {
    if (digits.isEmpty()) {
        return {};
    }
    // Zero-based index of the digit the hyphen follows. "1234567890" gives "(12) 3456-7890" and
    // "12345678901" gives "(12) 34567-8901", so the hyphen moves when the eleventh digit is typed.
    const qsizetype hyphenAfter = digits.size() == 11 ? 6 : 5;
    QString out(QLatin1Char('('));
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        if (i == 1) {
            out += QStringLiteral(") ");
        } else if (i == hyphenAfter) {
            out += QLatin1Char('-');
        }
    }
    return out;
}

TextEditingValue cpfCnpjFormatEditUpdate(const TextEditingValue &, const TextEditingValue &newValue) {
    // The old value is ignored: each edit strips the text and masks it again, so pasted text with
    // or without separators gets the same result. Characters past the fourteenth are dropped.
    QString s = normalizeCnpj(newValue.text);
    if (s.size() > 14) {
        s.truncate(14);
    }
    return TextEditingValue::collapsedAtEnd(formatCpfCnpj(s));
}

TextEditingValue phoneFormatEditUpdate(const TextEditingValue &, const TextEditingValue &newValue) {
    // Cutting to eleven digits keeps formatPhone within the two lengths its hyphen rule covers.
    QString d = digitsOf(newValue.text);
    if (d.size() > 11) {
        d.truncate(11);
    }
    return TextEditingValue::collapsedAtEnd(formatPhone(d));
}

}  // namespace qv::client_form

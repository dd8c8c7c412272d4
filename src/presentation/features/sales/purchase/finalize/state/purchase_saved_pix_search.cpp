/*
 * Turns saved payment rows into forms that can be searched, merged and shown. A raw JSON row goes
 * through prepareSavedPixRow once, giving plain, compact and digit forms of its fields; filtering
 * then compares those with the same forms of the query. Merging works earlier, on the raw rows,
 * through a text identity. Functions here keep no state between calls, so row and query must go
 * through the same normalising functions or matches are lost.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_saved_pix_search.h"

#include "core/utils/number_text.h"

#include <QHash>

namespace qv {

namespace {

QString savedSearchPhoneText(const QJsonObject &row) {
    // The fallback to contato_pix depends on telefone being absent or null, not on its text being
    // blank.
    if (row.contains(QStringLiteral("telefone")) && !row.value(QStringLiteral("telefone")).isNull()) {
        return pixMapText(row, QStringLiteral("telefone"));
    }
    return pixMapText(row, QStringLiteral("contato_pix"));
}

QChar savedSearchFoldAccent(QChar c) {
    // The two strings pair up by position and must stay equally long: ç stands at index 23, where
    // `to` has c. Capitals are not listed, so the caller lowers the letter first.
    static const QString from = QStringLiteral("áàâãäåéèêëíìîïóòôõöúùûüçñ");
    static const QString to = QStringLiteral("aaaaaaeeeeiiiiooooouuuucn");
    const qsizetype at = from.indexOf(c);
    return at < 0 ? c : to.at(at);
}

}  // namespace

SavedPixSearchMode savedPixSearchModeFromText(const QString &mode) {
    const QString m = mode.trimmed().toLower();
    if (m == u"banco") return SavedPixSearchMode::bank;
    if (m == u"pix") return SavedPixSearchMode::pix;
    return SavedPixSearchMode::general;
}

std::optional<QString> savedPixSearchPaymentType(SavedPixSearchMode mode) {
    switch (mode) {
    case SavedPixSearchMode::bank: return QStringLiteral("banco");
    case SavedPixSearchMode::pix: return QStringLiteral("pix");
    case SavedPixSearchMode::general: break;
    }
    return std::nullopt;
}

SavedPixSearchTexts savedPixSearchTexts(SavedPixSearchMode mode) {
    switch (mode) {
    case SavedPixSearchMode::bank:
        return {QStringLiteral("Buscar conta bancaria"), QStringLiteral("CPF/CNPJ ou nome"),
                QStringLiteral("Digite CPF/CNPJ ou nome do beneficiario"), true, QStringLiteral("Cadastrar conta")};
    case SavedPixSearchMode::pix:
        return {QStringLiteral("Buscar chave PIX"), QStringLiteral("Chave PIX ou nome"),
                QStringLiteral("Digite a chave cadastrada ou nome"), false, QStringLiteral("Cadastrar novo")};
    case SavedPixSearchMode::general: break;
    }
    return {QStringLiteral("Buscar beneficiario PIX/conta"), QStringLiteral("Nome, chave ou documento"),
            QStringLiteral("Digite para buscar"), false, QStringLiteral("Cadastrar novo")};
}

QString normalizeSearchText(const QString &text) {
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (const QChar raw : text) {
        if (raw.isSpace()) {
            // A blank is held back until a further character comes, so leading and trailing ones
            // never reach the output: "  José   Ávila " gives "jose avila".
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank) out.append(QLatin1Char(' '));
        pendingBlank = false;
        out.append(savedSearchFoldAccent(raw.toLower()));
    }
    return out;
}

QString normalizeSearchCompact(const QString &text) {
    const QString t = normalizeSearchText(text);
    QString out;
    out.reserve(t.size());
    // Works on text already folded, so accented letters survive as their plain ones while
    // punctuation goes: "São-João 12" gives "saojoao12".
    for (const QChar c : t) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) out.append(c);
    }
    return out;
}

SavedPixRow prepareSavedPixRow(const QJsonObject &map) {
    SavedPixRow row;
    row.map = map;
    row.record = pixInfoFromSavedMap(map);
    row.displayName = pixDisplayNameFromSavedMap(map);
    const QString key = pixMapText(map, QStringLiteral("chave_pix"));
    const QString document = pixMapText(map, QStringLiteral("cpf_cnpj"));
    const QString phone = savedSearchPhoneText(map);
    const QString agency = pixMapText(map, QStringLiteral("agencia"));
    const QString account = pixMapText(map, QStringLiteral("conta"));
    // This order is the one of `texts` and `compacts`; the array size, the header's sizes and this
    // list must change together. `digits` leaves out the name and the bank name.
    const std::array<QString, 7> raw = {row.displayName, key, document, phone,
                                        pixMapText(map, QStringLiteral("banco_nome")), agency, account};
    for (std::size_t i = 0; i < raw.size(); ++i) {
        row.texts[i] = normalizeSearchText(raw[i]);
        row.compacts[i] = normalizeSearchCompact(raw[i]);
    }
    row.digits = {digitsOnly(key), digitsOnly(document), digitsOnly(phone),
                  digitsOnly(agency), digitsOnly(account)};
    return row;
}

// One hit in any of the three forms is enough. The query "123.456" misses the text "123456789",
// but its compact form "123456" is found in it.
bool savedRowMatchesQuery(const SavedPixRow &row, const QString &query) {
    const QString t = normalizeSearchText(query);
    const QString c = normalizeSearchCompact(query);
    const QString d = digitsOnly(query);
    if (t.isEmpty() && c.isEmpty() && d.isEmpty()) return true;
    if (!t.isEmpty()) {
        for (const QString &text : row.texts) {
            if (text.contains(t)) return true;
        }
    }
    // Each form is skipped when empty, because every string contains the empty string. The query
    // "-" has no compact or digit form; without these checks it would match all rows.
    if (!c.isEmpty()) {
        for (const QString &compact : row.compacts) {
            if (compact.contains(c)) return true;
        }
    }
    if (!d.isEmpty()) {
        for (const QString &digits : row.digits) {
            if (digits.contains(d)) return true;
        }
    }
    return false;
}

bool pixSavedRowMatchesQuery(const QJsonObject &row, const QString &query) {
    return savedRowMatchesQuery(prepareSavedPixRow(row), query);
}

bool savedRowFitsMode(const SavedPixRow &row, SavedPixSearchMode mode) {
    // A row that gives no record is left out in every mode, general included.
    if (!row.record) return false;
    switch (mode) {
    case SavedPixSearchMode::bank: return row.record->type == pix_type_label::conta;
    case SavedPixSearchMode::pix: return row.record->type != pix_type_label::conta;
    case SavedPixSearchMode::general: break;
    }
    return true;
}

QList<SavedPixRow> filterSavedPixRows(const QList<SavedPixRow> &rows, SavedPixSearchMode mode, const QString &query) {
    QList<SavedPixRow> out;
    for (const SavedPixRow &row : rows) {
        if (savedRowFitsMode(row, mode) && savedRowMatchesQuery(row, query)) out.append(row);
    }
    return out;
}

QString savedRowIdentity(const QJsonObject &row) {
    const QString id = pixMapText(row, QStringLiteral("id"));
    if (!id.isEmpty()) return QStringLiteral("id:") + id;
    const QStringList parts = {normalizeSearchCompact(pixDisplayNameFromSavedMap(row)),
                               pixMapDigits(row, QStringLiteral("cpf_cnpj")),
                               normalizeSearchCompact(pixMapText(row, QStringLiteral("chave_pix"))),
                               normalizeSearchCompact(pixMapText(row, QStringLiteral("banco_nome"))),
                               pixMapDigits(row, QStringLiteral("agencia")),
                               pixMapDigits(row, QStringLiteral("conta"))};
    return QStringLiteral("f:") + parts.join(QLatin1Char('|'));
}

QList<QJsonObject> mergeSavedRows(const QList<QJsonObject> &first, const QList<QJsonObject> &second) {
    QList<QJsonObject> out;
    QHash<QString, qsizetype> at;
    for (const QJsonObject &row : first) {
        const QString identity = savedRowIdentity(row);
        const auto found = at.constFind(identity);
        if (found != at.constEnd()) {
            // The newer row takes the earlier one's position, so the positions held in `at` stay
            // right. With first = A1, B, A2 and second = B2, C, where A1 and A2 share an identity
            // and so do B and B2, the result is A2, B, C.
            out[*found] = row;
        } else {
            at.insert(identity, out.size());
            out.append(row);
        }
    }
    for (const QJsonObject &row : second) {
        const QString identity = savedRowIdentity(row);
        if (at.contains(identity)) continue;
        at.insert(identity, out.size());
        out.append(row);
    }
    return out;
}

// The bank side needs the bank's code, not its name, and at least one digit in both agency and
// account; one missing part makes the account incomplete.
bool savedRowHasPixAndBank(const QJsonObject &row) {
    return !pixMapText(row, QStringLiteral("chave_pix")).isEmpty() &&
           !pixMapText(row, QStringLiteral("banco_codigo")).isEmpty() &&
           !pixMapDigits(row, QStringLiteral("agencia")).isEmpty() &&
           !pixMapDigits(row, QStringLiteral("conta")).isEmpty();
}

std::optional<PixInfo> savedRowCombinedPaymentSummary(const QJsonObject &row) {
    if (!savedRowHasPixAndBank(row)) return std::nullopt;
    // The summary names the payee and the combined type but copies neither key nor account. Phone
    // and document are left unset rather than set to an empty text.
    PixInfo info;
    info.payeeId = pixMapWholeNumber(row, QStringLiteral("id"));
    info.name = pixDisplayNameFromSavedMap(row);
    info.type = pix_type_label::combined;
    const QString phone = pixMapText(row, QStringLiteral("telefone"));
    const QString document = pixMapText(row, QStringLiteral("cpf_cnpj"));
    if (!phone.isEmpty()) info.phone = phone;
    if (!document.isEmpty()) info.cpfCnpj = document;
    return info;
}

QString savedRowTitle(const SavedPixRow &row) {
    const QString name = row.displayName.trimmed();
    return name.isEmpty() ? QStringLiteral("(Sem nome)") : name;
}

QString savedRowSubtitle(const SavedPixRow &row) {
    // Tested before the record, since a row with both instruments must offer the choice instead of
    // showing just one of them.
    if (savedRowHasPixAndBank(row.map)) return QStringLiteral("Toque para escolher PIX ou conta bancária");
    if (!row.record) return QString();
    const PixInfo &info = *row.record;
    if (info.isBankAccount()) {
        // Blank parts are skipped so that no separator is left hanging: agency 12 and account 345
        // without a bank name give "Ag: 12 · Cc: 345".
        QStringList parts;
        if (info.bankName && !info.bankName->isEmpty()) parts << *info.bankName;
        if (info.agency && !info.agency->isEmpty()) parts << QStringLiteral("Ag: ") + *info.agency;
        if (info.account && !info.account->isEmpty()) parts << QStringLiteral("Cc: ") + *info.account;
        return parts.join(QStringLiteral(" · "));
    }
    return info.type + QStringLiteral(": ") + info.key;
}

}  // namespace qv

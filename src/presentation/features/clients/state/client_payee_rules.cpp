/*
 * Writes the labels and messages for payee records, reads their ids and narrows a list of them by
 * typed text. Values are pulled from the JSON object on each call, so nothing has to be prepared
 * or kept in step. selectionLabel looks a stored id up through optionId and hands the hit to
 * optionLabel; without a hit it builds the same "#id - name" form from the stored name.
 */
#include "presentation/features/clients/state/client_payee_rules.h"

#include "core/utils/json_values.h"

#include <QStringList>

namespace qv::client_payee {

namespace {

QString textOf(const QJsonObject &option, const char *key) { return jsonTextForm(option.value(QLatin1String(key))); }

QString nameOf(const QJsonObject &option) {
    QString name = textOf(option, "nome_completo");
    // Presence decides, not the text: a "nome_completo" that counts as present but reads blank
    // gives an empty name, without falling back to "nome".
    if (!jsonIsPresent(option.value(QStringLiteral("nome_completo")))) {
        name = textOf(option, "nome");
    }
    return name.trimmed();
}

}  // namespace

std::optional<qint64> optionId(const QJsonObject &option) { return jsonIdFromText(option.value(QStringLiteral("id"))); }

QString optionLabel(const QJsonObject &option) {
    const std::optional<qint64> id = optionId(option);
    const QString name = nameOf(option);
    if (id) {
        const QString number = QStringLiteral("#") + QString::number(*id);
        return name.isEmpty() ? number : number + QStringLiteral(" - ") + name;
    }
    return name.isEmpty() ? ClientPayeeTexts::kSemNome : name;
}

QString optionSubtitle(const QJsonObject &option) {
    QStringList parts;
    const auto add = [&](const char *prefix, const char *key) {
        const QString value = textOf(option, key).trimmed();
        if (!value.isEmpty()) {
            parts.append(QLatin1String(prefix) + value);
        }
    };
    // The order of these calls is the order shown. A record with only a phone 123 and a bank X
    // gives "Tel: 123 • Banco: X".
    add("Doc: ", "cpf_cnpj");
    add("Tel: ", "telefone");
    add("PIX: ", "chaves_pix");
    add("Banco: ", "bancos");
    return parts.join(QStringLiteral(" \u2022 "));
}

QString selectionLabel(std::optional<qint64> id, const QList<QJsonObject> &options, const QString &storedName) {
    if (!id || *id < 1) {
        return ClientPayeeTexts::kNenhum;
    }
    for (const QJsonObject &option : options) {
        // The id holds a value here, so an option without a readable number cannot equal it. Of
        // several options with the same number the first wins.
        if (optionId(option) == id) {
            return optionLabel(option);
        }
    }
    const QString number = QStringLiteral("#") + QString::number(*id);
    const QString name = storedName.trimmed();
    return name.isEmpty() ? number : number + QStringLiteral(" - ") + name;
}

std::optional<qint64> parseId(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = text->trimmed().toLongLong(&ok);
    // A number too large for qint64 leaves ok false and so gives none, like any other unreadable
    // text; " 42 " gives 42.
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

QList<QJsonObject> filter(const QList<QJsonObject> &options, const QString &query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return options;
    }
    QList<QJsonObject> out;
    for (const QJsonObject &option : options) {
        const std::optional<qint64> id = optionId(option);
        QString name = textOf(option, "nome_completo");
        if (!jsonIsPresent(option.value(QStringLiteral("nome_completo")))) {
            name = textOf(option, "nome");
        }
        const QStringList fields{id ? QString::number(*id) : QString(), name,
                                 textOf(option, "cpf_cnpj"),     textOf(option, "telefone"),
                                 textOf(option, "chaves_pix"),   textOf(option, "bancos")};
        // The fields are searched as one text, so a query may span neighbours: "7 ana" finds
        // number 7 named "Ana". The "#" of the label is not part of that text.
        if (fields.join(QLatin1Char(' ')).toLower().contains(q)) {
            out.append(option);
        }
    }
    return out;
}

QString countLine(qsizetype shown, qint64 matching, qint64 total) {
    return QStringLiteral("Exibindo ") + QString::number(shown) + QStringLiteral(" de ") + QString::number(matching) +
           QStringLiteral(" (total cadastros: ") + QString::number(total) + QLatin1Char(')');
}

QString assignedMessage(std::optional<qint64> id, const QString &name) {
    // Tests whether an id is there, not its value: only an absent one is worded as a removal.
    if (id) {
        return QStringLiteral("Pagamento #") + QString::number(*id) + QStringLiteral(" atribuído a ") + name +
               QLatin1Char('.');
    }
    return QStringLiteral("Pagamento removido de ") + name + QLatin1Char('.');
}

}  // namespace qv::client_payee

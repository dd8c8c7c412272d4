/*
 * Filters the records offered for a protective-equipment delivery, names them for display, and
 * turns the finished choice into a stock movement. The item filter runs twice: epiIdsCandidatos
 * gives the ids whose balances matter, then epiItensOfertados takes those balances and keeps the
 * items with stock, writing the balance into each copy for epiRotuloItem to show. A typed quantity
 * goes through epiQuantidadeDigitada and epiRecusaEntrega before epiCorpoMovimento builds the
 * body, which does no such checks itself. The functions keep no state between calls.
 */
#include "presentation/features/supplies/state/quick_epi_delivery_rules.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <cmath>

namespace qv {

namespace {

// The fallback is built by the caller in every case but used only when the field is not present.
QString textoOu(const QJsonObject &record, const char *key, const QString &fallback) {
    const QJsonValue value = record.value(QLatin1String(key));
    return jsonIsPresent(value) ? jsonTextForm(value) : fallback;
}

// An id that does not read as an integer is still shown in its text form, so a fallback name keeps
// whatever the record carries.
QString idTexto(const QJsonObject &record, const char *key) {
    const std::optional<qint64> id = epiIdInteiro(record.value(QLatin1String(key)));
    return id ? QString::number(*id) : jsonTextForm(record.value(QLatin1String(key)));
}

// Shared by both item filters so that they agree on the items. Its id check is what lets them
// dereference epiIdInteiro without testing it again.
bool candidato(const QJsonObject &item) {
    return epiRegistroAtivo(item) && epiVerdadeiro(item.value(QLatin1String("controla_estoque"))) &&
           epiIdInteiro(item.value(QLatin1String("id"))).has_value();
}

}  // namespace

std::optional<qint64> epiIdInteiro(const QJsonValue &value) {
    if (jsonIsIntegerNumber(value)) {
        return value.toInteger();
    }
    return jsonIdFromText(value);
}

// Texts are trimmed and lowered first, so " SIM " and "T" are true. The number 2, the text "0",
// null and an absent field are all false.
bool epiVerdadeiro(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() == 1.0;
    }
    if (!value.isString()) {
        return false;
    }
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t") ||
           text == QLatin1String("sim");
}

// An absent `ativo` means active, but one present as null means inactive, because epiVerdadeiro
// reads null as false.
bool epiRegistroAtivo(const QJsonObject &record) {
    if (!record.contains(QLatin1String("ativo"))) {
        return true;
    }
    return epiVerdadeiro(record.value(QLatin1String("ativo")));
}

// Missing and empty statuses count as active. The comparison is in capitals, so "a" and "Ativo"
// pass while "INATIVO" does not.
bool epiFuncionarioAtivo(const QJsonObject &employee) {
    const QJsonValue value = jsonFirstOf(employee, {"status", "situacao"});
    const QString status = jsonIsPresent(value) ? jsonTextForm(value).toUpper() : QStringLiteral("ATIVO");
    return status.isEmpty() || status == QLatin1String("ATIVO") || status == QLatin1String("A");
}

QList<qint64> epiIdsCandidatos(const QList<QJsonObject> &items) {
    QList<qint64> ids;
    for (const QJsonObject &item : items) {
        if (candidato(item)) {
            ids.append(*epiIdInteiro(item.value(QLatin1String("id"))));
        }
    }
    return ids;
}

QList<QJsonObject> epiItensOfertados(const QList<QJsonObject> &items, const QMap<qint64, double> &saldos) {
    QList<QJsonObject> out;
    for (const QJsonObject &item : items) {
        if (!candidato(item)) {
            continue;
        }
        // An item without an entry in the map counts as having a balance of 0 and is left out.
        const double saldo = saldos.value(*epiIdInteiro(item.value(QLatin1String("id"))), 0.0);
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // dropped along with zero and negative balances.
        if (!(saldo > 0)) {
            continue;
        }
        QJsonObject copia = item;
        copia.insert(kEpiChaveSaldo, saldo);
        out.append(copia);
    }
    return out;
}

QList<QJsonObject> epiFuncionariosAtivos(const QList<QJsonObject> &employees) {
    QList<QJsonObject> out;
    for (const QJsonObject &employee : employees) {
        // A code that does not read cannot be chosen: the employee is left out.
        if (epiFuncionarioAtivo(employee) && epiIdInteiro(employee.value(QLatin1String("codigo")))) {
            out.append(employee);
        }
    }
    return out;
}

// Variations without a readable id are left out even when active, since the delivery refers to
// them by that id.
QList<QJsonObject> epiVariacoesAtivas(const QList<QJsonObject> &variations) {
    QList<QJsonObject> out;
    for (const QJsonObject &variation : variations) {
        if (epiRegistroAtivo(variation) && epiIdInteiro(variation.value(QLatin1String("id")))) {
            out.append(variation);
        }
    }
    return out;
}

QString epiNomeItem(const QJsonObject &item) {
    return textoOu(item, "nome", QStringLiteral("Item ") + idTexto(item, "id"));
}

// The balance is rounded to a whole number, halves away from zero: "Luva" with 12.5 reads "Luva
// (13)". Without a finite balance the name stands alone, as llround has no defined result for NaN
// or infinity.
QString epiRotuloItem(const QJsonObject &item) {
    const QJsonValue saldo = item.value(kEpiChaveSaldo);
    if (!saldo.isDouble() || !std::isfinite(saldo.toDouble())) {
        return epiNomeItem(item);
    }
    return epiNomeItem(item) + QStringLiteral(" (") + QString::number(std::llround(saldo.toDouble())) +
           QLatin1Char(')');
}

QString epiNomeVariacao(const QJsonObject &variation) {
    return textoOu(variation, "descricao", QStringLiteral("Variacao ") + idTexto(variation, "id"));
}

QString epiNomeFuncionario(const QJsonObject &employee) {
    return textoOu(employee, "nome", QStringLiteral("Codigo ") + idTexto(employee, "codigo"));
}

// Three outcomes: own consumption when the destination is not an employee or no code is chosen,
// the employee's name or code when found, and a generic word when the chosen code is not in the
// list.
QString epiNomeColaboradorSelecionado(const QString &destino, std::optional<qint64> codigo,
                                      const QList<QJsonObject> &employees) {
    if (destino != kEpiDestinoColaborador || !codigo) {
        return QStringLiteral("Consumo proprio");
    }
    for (const QJsonObject &employee : employees) {
        if (epiIdInteiro(employee.value(QLatin1String("codigo"))) == codigo) {
            return textoOu(employee, "nome", QStringLiteral("Codigo ") + QString::number(*codigo));
        }
    }
    return QStringLiteral("Colaborador");
}

QString epiNomeItemSelecionado(std::optional<qint64> itemId, const QList<QJsonObject> &items) {
    if (itemId) {
        // Ids are compared after epiIdInteiro has read them, so a record whose id came as text can
        // still match; the first match wins.
        for (const QJsonObject &item : items) {
            if (epiIdInteiro(item.value(QLatin1String("id"))) == itemId) {
                return textoOu(item, "nome", QStringLiteral("Item ") + QString::number(*itemId));
            }
        }
    }
    return QStringLiteral("EPI");
}

// A text that does not read becomes 0, which epiRecusaEntrega then refuses as not greater than
// zero.
double epiQuantidadeDigitada(const QString &text) {
    // As the withdrawal reads it, to the third decimal: a fourth is no quantity.
    return readQuantity(text, 3).value().value_or(0.0);
}

QString epiNumeroDuasCasas(double value) { return quantityText(value, 2); }

QString epiQuantidadeConfirmacao(double quantidade) {
    return quantityText(quantidade, 2, QuantityDecimals::wholeOrFixed);
}

// The checks run in order and the first failure gives the message. Delivering the whole balance is
// allowed: 3 out of 3 passes, 3.5 out of 3 is refused. The negated first test also refuses NaN.
std::optional<QString> epiRecusaEntrega(double quantidade, const QString &destino,
                                        std::optional<qint64> codigoFuncionario, double saldo) {
    if (!(quantidade > 0)) {
        return QStringLiteral("Informe uma quantidade maior que zero.");
    }
    if (destino == kEpiDestinoColaborador && !codigoFuncionario) {
        return QStringLiteral("Selecione o colaborador para a entrega de EPI.");
    }
    if (quantidade > saldo) {
        return QStringLiteral("Saldo insuficiente: ") + epiNumeroDuasCasas(saldo);
    }
    return std::nullopt;
}

// The destination decides `origem` and whether the employee's code and the returned-equipment
// answer are sent. For own consumption both are left out even if the delivery still holds them.
QJsonObject epiCorpoMovimento(const EpiEntrega &entrega) {
    const bool colaborador = entrega.destino == kEpiDestinoColaborador;
    QJsonObject body;
    body.insert(QStringLiteral("item_id"), entrega.itemId);
    if (entrega.variacaoId) {
        body.insert(QStringLiteral("variacao_id"), *entrega.variacaoId);
    }
    body.insert(QStringLiteral("tipo"), QStringLiteral("SAIDA"));
    body.insert(QStringLiteral("quantidade"), entrega.quantidade);
    body.insert(QStringLiteral("origem"), colaborador ? QStringLiteral("EPI_FUNCIONARIO") : QStringLiteral("CONSUMO"));
    if (colaborador && entrega.codigoFuncionario) {
        body.insert(QStringLiteral("codigo_funcionario"), *entrega.codigoFuncionario);
    }
    const QString login = entrega.usuarioLogin.trimmed();
    // Trimming only decides whether the login is blank; a login with content is sent exactly as
    // given.
    body.insert(QStringLiteral("usuario_login"), login.isEmpty() ? QStringLiteral("unknown") : entrega.usuarioLogin);
    const QString observacao = entrega.descricao.trimmed();
    if (!observacao.isEmpty()) {
        body.insert(QStringLiteral("observacao"), observacao);
    }
    // Sent only when the question was answered, so that an unanswered one is not recorded as "not
    // returned".
    if (colaborador && entrega.epiAnteriorDevolvido) {
        body.insert(QStringLiteral("epi_anterior_devolvido"), *entrega.epiAnteriorDevolvido);
    }
    return body;
}

}  // namespace qv

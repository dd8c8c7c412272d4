/*
 * Reads loosely typed operation, item and employee records and folds them into the section's
 * state. The readers share textoDe, which brings strings, numbers and booleans to one text form
 * before they are compared or parsed. The functions that change the state take it by value and
 * return the result, so the caller's copy stays as it was until the returned one is stored. The
 * clearing functions build on each other, from the item fields to the whole form to the whole
 * operation, and applying a record reuses the smallest of them when the operation changes.
 */
#include "presentation/features/sales/balanceiro/state/balanceiro_section_state.h"

#include "core/utils/number_text.h"

#include <QJsonArray>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Null, undefined, arrays and objects all give an empty text, so callers need no separate check
// for a missing key.
QString textoDe(const QJsonValue &value) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // The round trip through qint64 tells whole numbers from fractions: 15.0 comes back
            // equal and gives "15", while 15.5 comes back as 15 and goes on to the 17-digit form,
            // enough to restore the same double.
            if (number == static_cast<double>(static_cast<qint64>(number))) {
                return QString::number(static_cast<qint64>(number));
            }
            return QString::number(number, 'g', 17);
        }
        case QJsonValue::Bool:
            return value.toBool() ? u"true"_s : u"false"_s;
        default:
            return {};
    }
}

}  // namespace

// Zero stands both for a real 0 and for anything unreadable, so callers that need a valid id test
// for above 0. The text " 42 " gives 42; the number 12.5 becomes the text "12.5", which toLongLong
// refuses, and gives 0.
qint64 balanceiroInteiro(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == static_cast<double>(static_cast<qint64>(number))) {
            return static_cast<qint64>(number);
        }
        // A fractional number is not a whole number: read it as its text would be.
    }
    bool ok = false;
    const qint64 parsed = textoDe(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

double balanceiroPeso(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    // The value is turned to text and wrapped again so that the decimal parser is handed a string
    // whatever type came in; a failed parse counts as 0 and adds nothing to a total.
    return tryParseServiceDecimal(QJsonValue(textoDe(value))).value_or(0);
}

QString normalizarCodigoBalanceiro(const QString &codigo) { return codigo.trimmed().toUpper(); }

QString codigoOperacaoDe(const QJsonObject &record) {
    return normalizarCodigoBalanceiro(textoDe(record.value(u"codigo_operacao"_s)));
}

// Entries of another type are skipped without a placeholder, so a position in the result can
// differ from the position in the record's array.
QList<QJsonObject> itensOperacaoDe(const QJsonObject &record) {
    QList<QJsonObject> itens;
    const QJsonValue value = record.value(u"itens"_s);
    if (!value.isArray()) {
        return itens;
    }
    const QJsonArray array = value.toArray();
    itens.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (entry.isObject()) {
            itens.append(entry.toObject());
        }
    }
    return itens;
}

// A `finalizado` that is false, absent or of another form does not settle the answer: the record
// still counts as finished when `status` says so. The status is lower-cased but not trimmed, so
// surrounding spaces keep it from matching.
bool isBalanceiroOperacaoFinalizada(const QJsonObject &record) {
    const QJsonValue finalizado = record.value(u"finalizado"_s);
    if (finalizado.isBool() && finalizado.toBool()) {
        return true;
    }
    if (finalizado.isDouble() && finalizado.toDouble() == 1.0) {
        return true;
    }
    if (finalizado.isString() && finalizado.toString().compare(u"true"_s, Qt::CaseInsensitive) == 0) {
        return true;
    }
    return textoDe(record.value(u"status"_s)).toLower() == u"finalizado"_s;
}

bool isNomeClienteNaoIdentificado(const QString &nome) {
    // The whole trimmed name has to equal one of the four spellings; a longer name that merely
    // contains one of them stays an ordinary client name.
    const QString lower = nome.trimmed().toLower();
    return lower == u"usuário não identificado"_s || lower == u"usuario nao identificado"_s ||
           lower == u"não identificado"_s || lower == u"nao identificado"_s;
}

BalanceiroSectionState applyBalanceiroOperacaoPayload(BalanceiroSectionState state, const QJsonObject &record) {
    QList<QJsonObject> itens = itensOperacaoDe(record);
    const QString novoCodigo = codigoOperacaoDe(record);
    // A client chosen while no operation was open goes with the operation the
    // first weighing opens: a record that names none does not drop it.
    const bool clienteEscolhidoSemOperacao =
        state.codigoOperacao.isEmpty() && (!state.clienteNomeText.trimmed().isEmpty() || state.clienteNaoIdentificado);
    // Both codes must be known and differ. The first code an operation gets, or a record without a
    // code, leaves the typed weight, material and photos in place. Both sides are normalised, so
    // "ab1" and "AB1" count as the same operation.
    if (!state.codigoOperacao.isEmpty() && !novoCodigo.isEmpty() && novoCodigo != state.codigoOperacao) {
        state = limparCamposItemBalanceiro(std::move(state));
    }
    state.codigoOperacao = novoCodigo;
    state.finalizado = isBalanceiroOperacaoFinalizada(record);
    state.itens = std::move(itens);

    const QString nome = textoDe(record.value(u"cliente_nome"_s)).trimmed();
    // The fixed choice is held in the flag and the text is emptied, so the two never both describe
    // the client after a record names one. A real name does the reverse.
    if (!nome.isEmpty() && isNomeClienteNaoIdentificado(nome)) {
        state.clienteNaoIdentificado = true;
        state.clienteNomeText.clear();
    } else if (!nome.isEmpty()) {
        state.clienteNaoIdentificado = false;
        state.clienteNomeText = nome;
    } else if (!clienteEscolhidoSemOperacao) {
        state.clienteNaoIdentificado = false;
        state.clienteNomeText.clear();
        state.clienteId.reset();
    }

    const QJsonValue clienteId = record.value(u"cliente_id"_s);
    if (!clienteId.isUndefined() && !clienteId.isNull()) {
        const qint64 id = balanceiroInteiro(clienteId);
        // Keeps the rule that clienteId is above 0 or none: 17 or "17" is stored as 17, while 0,
        // -3 or an unreadable text empties it.
        state.clienteId = id > 0 ? std::optional<qint64>(id) : std::nullopt;
    } else if (nome.isEmpty() && !clienteEscolhidoSemOperacao) {
        state.clienteId.reset();
    }
    return state;
}

// The client, the item list, the operation code and the busy and opening flags are left alone, so
// this can run between two items of the same operation.
BalanceiroSectionState limparCamposItemBalanceiro(BalanceiroSectionState state) {
    state.quantidadeText.clear();
    state.materialSelecionado.reset();
    state.fotoPainel.reset();
    state.fotoPlataforma.reset();
    state.editingItemId.reset();
    state.materialText.clear();
    return state;
}

BalanceiroSectionState limparFormularioBalanceiro(BalanceiroSectionState state) {
    state = limparCamposItemBalanceiro(std::move(state));
    state.clienteNomeText.clear();
    state.clienteId.reset();
    state.clienteNaoIdentificado = false;
    return state;
}

// The operations panel's lists and search text, the device identifier, busy, opening and
// uploadGeneration survive; a caller that must stop running uploads has to raise the generation
// itself.
BalanceiroSectionState semOperacaoBalanceiro(BalanceiroSectionState state) {
    state = limparFormularioBalanceiro(std::move(state));
    state.itens.clear();
    state.codigoOperacao.clear();
    state.finalizado = false;
    return state;
}

QString nomeClienteAtualBalanceiro(const BalanceiroSectionState &state) {
    if (state.clienteNaoIdentificado) {
        return kBalanceiroClienteNaoIdentificado;
    }
    const QString nome = state.clienteNomeText.trimmed();
    // The dash belongs to the display; clienteNomeParaApiBalanceiro returns an empty text in the
    // same case, so that the dash is not taken for a client's name.
    return nome.isEmpty() ? u"—"_s : nome;
}

QString clienteNomeParaApiBalanceiro(const BalanceiroSectionState &state) {
    if (state.clienteNaoIdentificado) {
        return kBalanceiroClienteNaoIdentificado;
    }
    return state.clienteNomeText.trimmed();
}

// Items may mix number and text weights: 10 and "2,5" add up to 12.5, and an item without a
// readable `peso` adds 0.
double pesoTotalItensBalanceiro(const QList<QJsonObject> &itens) {
    double total = 0;
    for (const QJsonObject &item : itens) {
        total += balanceiroPeso(item.value(u"peso"_s));
    }
    return total;
}

QString formatarPesoTotalBalanceiro(double kg) {
    return quantityWithUnitText(kg, 2, u"kg"_s);
}

qint64 codigoFuncionarioBalanceiro(const QJsonObject &funcionario) {
    return balanceiroInteiro(funcionario.value(u"codigo"_s));
}

bool isFuncionarioUtilizavelBalanceiro(const QJsonObject &funcionario) {
    // The code is checked through balanceiroInteiro, so "7" passes and "7a" reads as 0 and fails.
    // The name is measured after trimming: " A " has one character and is refused.
    return codigoFuncionarioBalanceiro(funcionario) > 0 && textoDe(funcionario.value(u"nome"_s)).trimmed().size() >= 2;
}

QString rotuloFuncionarioBalanceiro(const QJsonObject &funcionario) {
    const QString nome = textoDe(funcionario.value(u"nome"_s)).trimmed();
    if (!nome.isEmpty()) {
        return nome;
    }
    // Without a usable code either, the label reads "Código 0".
    return u"Código "_s + QString::number(codigoFuncionarioBalanceiro(funcionario));
}

}  // namespace qv

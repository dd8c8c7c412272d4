/*
 * Works out whether a receipt is a purchase, whose names and documents belong to it, and which
 * term of responsibility goes with it. Names are picked by trying the record's fields in a fixed
 * order and taking the first that is not blank. applyTermoPrefsToCoupon awaits the stored settings
 * one after another, gathers them in a CouponDataChanges and returns a copy of the record with
 * them applied.
 */
#include "utils/receipts/coupon_termo.h"

#include "core/logging/logger.h"
#include "utils/preferences/coupon_preferences.h"

namespace qv {

namespace {

QString termoTrimmed(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

// Tests for empty, not blank, so callers pass texts already trimmed: a name of only spaces trims
// to nothing and gives way to the next.
QString termoFirstNotEmpty(std::initializer_list<QString> texts, const QString &fallback) {
    for (const QString &text : texts) {
        if (!text.isEmpty()) {
            return text;
        }
    }
    return fallback;
}

}  // namespace

bool cupomEhCompra(const CouponData &data) {
    const QString operation = data.operation.trimmed().toLower();
    return operation.contains(QStringLiteral("compra")) || operation.contains(QStringLiteral("purchase"));
}

QString nomeQuemTrouxeCupom(const CouponData &data) {
    return termoFirstNotEmpty({termoTrimmed(data.responsavelTrouxeNome), termoTrimmed(data.pixBeneficiaryName),
                          termoTrimmed(data.counterpartyValue)},
                         QStringLiteral("Nao informado"));
}

QString documentoQuemTrouxeCupom(const CouponData &data) {
    return termoFirstNotEmpty({termoTrimmed(data.responsavelTrouxeCpfCnpj), termoTrimmed(data.pixCpfCnpj)}, QString());
}

QString nomeQuemRecebeuCupom(const CouponData &data) {
    return termoFirstNotEmpty({termoTrimmed(data.pixBeneficiaryName), termoTrimmed(data.counterpartyValue)},
                         QStringLiteral("Nao informado"));
}

QString documentoQuemRecebeuCupom(const CouponData &data) { return termoTrimmed(data.pixCpfCnpj); }

QString textoTermoResponsabilidadePadrao() {
    return QStringLiteral(
        "Declaro, sob minha inteira responsabilidade, que sou o legítimo proprietário dos materiais ora vendidos, "
        "que sua procedência é lícita e que assumo integral responsabilidade civil e penal pela origem dos "
        "materiais ofertados, nos termos do § 2º do art. 3º da Lei Estadual do Paraná nº 21.154/2022.\n"
        "\n"
        "Estou ciente de que a prestação de declaração falsa poderá sujeitar-me às responsabilidades civis, "
        "penais e administrativas cabíveis.");
}

QString textoTermoResponsabilidadeEfetivo(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? textoTermoResponsabilidadePadrao() : trimmed;
}

// The record is taken by value, so the coroutine keeps its own copy while it is suspended.
QCoro::Task<CouponData> applyTermoPrefsToCoupon(CouponData data) {
    if (!cupomEhCompra(data)) {
        co_return data;
    }
    CouponDataChanges changes;
    try {
        const bool print = co_await CouponPreferences::getPrintTermoResponsabilidade();
        changes.printTermoResponsabilidade = print;
        // With printing off, the text and the cut are not read and the record keeps the values it
        // has.
        if (print) {
            const QString text = co_await CouponPreferences::getTermoResponsabilidadeTexto();
            const bool cut = co_await CouponPreferences::getEscPosCutBeforeTermo();
            changes.termoResponsabilidadeTexto = textoTermoResponsabilidadeEfetivo(text);
            changes.escPosCutBeforeTermo = cut;
        }
    } catch (...) {
        debugPrint(QStringLiteral("Termo de responsabilidade: configuracao indisponivel: ") +
                   describeException(std::current_exception()));
        // A later read may fail after the print flag was set to true, so the changes start over:
        // the flag goes out false and the other fields stay as they were.
        changes = CouponDataChanges{};
        changes.printTermoResponsabilidade = false;
    }
    co_return data.copyWith(changes);
}

}  // namespace qv

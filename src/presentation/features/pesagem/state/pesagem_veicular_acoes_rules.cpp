/*
 * Reads the typed unload figures and ids, suggests a price, and decides whether a button press
 * counts. The readers keep no state and report failure through their result. The press guard does
 * keep state: terminou and posicionar record times and places, and aceita only compares them with
 * the time it is given, so all three must be passed times from the same clock.
 */
#include "presentation/features/pesagem/state/pesagem_veicular_acoes_rules.h"

#include "core/utils/money_cents.h"

#include <QJsonValue>

namespace qv {

namespace {

// A blank field reads 0; anything else must be taken by the field's rule.
std::optional<double> lerCampo(const TypedNumber &lido) {
    if (lido.blank()) {
        return 0.0;
    }
    return lido.value();
}

}  // namespace

LeituraNumerosDescarga lerNumerosDescarga(const QString &valorKg, const QString &desconto) {
    LeituraNumerosDescarga leitura;
    // The price is read first, so when both fields are wrong only the price is named. On either
    // error numeros stays empty.
    const std::optional<double> valor = lerCampo(readUnitPrice(valorKg, kPesagemValorKgDecimais));
    if (!valor) {
        leitura.campoInvalido = LeituraNumerosDescarga::Campo::valorKg;
        leitura.erro = PesagemAcoesTexts::valorKgInvalido;
        return leitura;
    }
    const std::optional<double> descontoKg = lerCampo(readQuantity(desconto, kPesagemDescontoDecimais));
    if (!descontoKg) {
        leitura.campoInvalido = LeituraNumerosDescarga::Campo::desconto;
        leitura.erro = PesagemAcoesTexts::descontoInvalido;
        return leitura;
    }
    leitura.numeros = NumerosDescarga{.valorKg = *valor, .pesoDesconto = *descontoKg};
    return leitura;
}

std::optional<qint64> materialIdInteiro(const QString &id) {
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> precoSugeridoDescarga(const QString &precoDigitado, double precoCompra) {
    // Written as a negated comparison so that a price that is not a number is turned away along
    // with zero and negatives.
    if (!precoDigitado.trimmed().isEmpty() || !(precoCompra > 0)) {
        return std::nullopt;
    }
    return unitPriceEditText(precoCompra, kPesagemValorKgDecimais);
}

std::optional<qint64> ultimaPesagemId(const PesagemTicketOperacional &ticket) {
    const std::optional<QJsonObject> ultima = ticket.ultimaPesagem();
    if (!ultima) {
        return std::nullopt;
    }
    const QJsonValue id = ultima->value(QLatin1String("id"));
    // A JSON 12 equals its truncated self and is returned here. 12.5 does not, goes on to the text
    // route and fails there, while the text "12" succeeds there.
    if (id.isDouble() && id.toDouble() == static_cast<double>(static_cast<qint64>(id.toDouble()))) {
        return static_cast<qint64>(id.toDouble());
    }
    bool ok = false;
    const qint64 value = id.toVariant().toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool PesagemToqueUnico::aceita(Acao acao, qint64 agoraMs) const {
    const Botao &b = m_botoes[static_cast<int>(acao)];
    const auto recente = [agoraMs](const std::optional<qint64> &instante) {
        // For an instant of 1000, presses from 1000 to 1499 are refused and 1500 is accepted. An
        // instant later than the press does not block it.
        return instante && agoraMs >= *instante && agoraMs - *instante < kIntervaloMs;
    };
    return !recente(b.terminouEm) && !recente(b.mudouEm);
}

void PesagemToqueUnico::terminou(Acao acao, qint64 agoraMs) { m_botoes[static_cast<int>(acao)].terminouEm = agoraMs; }

void PesagemToqueUnico::posicionar(Acao acao, std::optional<int> lugar, qint64 agoraMs) {
    if (!lugar) {
        return;  // disabled or hidden for a while (busy) and back where it stood: no move
    }
    Botao &b = m_botoes[static_cast<int>(acao)];
    const auto ocupante = m_ocupantes.constFind(*lugar);
    // A button's first placement is not a move; it waits only if another action held the place.
    // Repeating the same place leaves mudouEm as it was, so regular calls do not prolong the wait.
    const bool mudou = b.lugar && *b.lugar != *lugar;
    const bool tomou = ocupante != m_ocupantes.constEnd() && *ocupante != acao;
    if (mudou || tomou) {
        b.mudouEm = agoraMs;
    }
    b.lugar = lugar;
    // The entry for the place a button left stays, so another button arriving there later still
    // counts as taking it over.
    m_ocupantes.insert(*lugar, acao);
}

}  // namespace qv

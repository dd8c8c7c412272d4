/*
 * Keeps one channel choice per scale camera as a single integer in the key-value store and reads
 * it back as one of three cases: no choice, disabled, or a channel number. Both cameras go through
 * the same reader and the same writer, so they share one encoding. Resolving the pair starts from
 * the stored choices and lets the active DVR's configuration fill in a camera that has none.
 */
#include "utils/preferences/balanca_dvr_canais_preferences.h"

#include "core/storage/key_value_preferences.h"
#include "utils/preferences/dvr_preferences.h"

namespace qv {
namespace {

// A stored 0 or -3 reads as disabled, 7 as channel 7, and 2000000 as no choice, the same as an
// absent key. The bounds are tested on the 64-bit value, so the cast to int cannot cut it.
BalancaDvrCanalEscolha lerEscolhaCanal(const QString &key) {
    const std::optional<qint64> stored = KeyValuePreferences::instance().getInt(key);
    if (!stored) {
        return {};
    }
    if (*stored < 1) {
        return {.tipo = BalancaDvrCanalEscolha::Tipo::desativado};
    }
    if (*stored > 1'000'000) {
        return {};
    }
    return {.tipo = BalancaDvrCanalEscolha::Tipo::canal, .canal = static_cast<int>(*stored)};
}

// Folds no choice and disabled into the same empty result; code that must tell them apart needs
// the whole choice.
std::optional<int> canalDaEscolha(const BalancaDvrCanalEscolha &escolha) {
    return escolha.tipo == BalancaDvrCanalEscolha::Tipo::canal ? std::optional<int>(escolha.canal) : std::nullopt;
}

void salvarEscolhaCanal(const QString &key, std::optional<int> canal) {
    const int value = canal && *canal >= 1 ? *canal : BalancaDvrCanaisPreferences::kCanalDesativado;
    KeyValuePreferences::instance().setInt(key, value);
}

}  // namespace

QCoro::Task<std::optional<int>> BalancaDvrCanaisPreferences::carregarCanalPainel() {
    co_return canalDaEscolha(lerEscolhaCanal(kCanalPainelKey));
}

QCoro::Task<std::optional<int>> BalancaDvrCanaisPreferences::carregarCanalPlataforma() {
    co_return canalDaEscolha(lerEscolhaCanal(kCanalPlataformaKey));
}

QCoro::Task<BalancaDvrCanalEscolha> BalancaDvrCanaisPreferences::carregarEscolhaPainel() {
    co_return lerEscolhaCanal(kCanalPainelKey);
}

QCoro::Task<BalancaDvrCanalEscolha> BalancaDvrCanaisPreferences::carregarEscolhaPlataforma() {
    co_return lerEscolhaCanal(kCanalPlataformaKey);
}

QCoro::Task<> BalancaDvrCanaisPreferences::salvarCanalPainel(std::optional<int> canal) {
    salvarEscolhaCanal(kCanalPainelKey, canal);
    co_return;
}

QCoro::Task<> BalancaDvrCanaisPreferences::salvarCanalPlataforma(std::optional<int> canal) {
    salvarEscolhaCanal(kCanalPlataformaKey, canal);
    co_return;
}

QCoro::Task<> BalancaDvrCanaisPreferences::limparCanalPainel() {
    KeyValuePreferences::instance().remove(kCanalPainelKey);
    co_return;
}

QCoro::Task<> BalancaDvrCanaisPreferences::limparCanalPlataforma() {
    KeyValuePreferences::instance().remove(kCanalPlataformaKey);
    co_return;
}

QCoro::Task<BalancaDvrCanaisResolvido> BalancaDvrCanaisPreferences::resolverCanais() {
    const BalancaDvrCanalEscolha painel = lerEscolhaCanal(kCanalPainelKey);
    const BalancaDvrCanalEscolha plataforma = lerEscolhaCanal(kCanalPlataformaKey);
    BalancaDvrCanaisResolvido resolvido{.canalPainel = canalDaEscolha(painel),
                                        .canalPlataforma = canalDaEscolha(plataforma)};
    const std::optional<DvrConfig> ativo = co_await DvrPreferences::carregarAtivo();
    if (ativo) {
        // The test on tipo keeps a disabled camera off: its channel is empty too, so looking at
        // canalPainel alone would give it the DVR's channel.
        if (painel.tipo == BalancaDvrCanalEscolha::Tipo::padraoDoDvr && ativo->canalTara >= 1) {
            resolvido.canalPainel = ativo->canalTara;
        }
        if (plataforma.tipo == BalancaDvrCanalEscolha::Tipo::padraoDoDvr && ativo->canalBruto >= 1) {
            resolvido.canalPlataforma = ativo->canalBruto;
        }
    }
    co_return resolvido;
}

}  // namespace qv

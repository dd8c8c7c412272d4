/*
 * Builds the texts of a dumpster's form and card from its stored row, and turns a filled form back
 * into what a create or an edit sends. A form starts in formularioCadastro or formularioEdicao and
 * ends in envioCadastro or envioEdicao, which return either the payload or the message to show
 * instead. Both read the tare through lerTaraDigitada, with the same three decimals the edit text
 * is written with. The status lock is worked out from the row and travels inside the form, so
 * envioEdicao needs no row.
 */
#include "presentation/features/sales/cacambas/state/cacambas_registry_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include "core/utils/number_text.h"

#include <cmath>

namespace qv::cacambas {

using namespace Qt::StringLiterals;

namespace {

const QString kSeparadorCartaoCacamba = u" · "_s;

// Empty parts are dropped before joining, so {"AAA1", ""} gives "AAA1" with no dangling separator.
QString juntarNaoVaziosCartaoCacamba(const QStringList &parts) {
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(kSeparadorCartaoCacamba);
}

// A tare is weighed to the gram.
constexpr int kDecimaisTara = 3;

// The stored tare as the edit field opens with it ("1200", "12,5"); a text
// the service keeps that is no number is shown as it is.
QString textoTaraEditavel(const QJsonObject &row) {
    // On save this text goes back through lerTaraDigitada, so a stored text that does not read
    // there holds the edit back until it is corrected or cleared.
    const std::optional<double> tara = cacamba::tara(row);
    return tara ? decimalEditText(*tara, kDecimaisTara) : toText(row.value(u"tara"_s));
}

// "1.200 kg", "12,5 kg"; empty without a tare.
QString textoTaraExibida(const QJsonObject &row) {
    const std::optional<double> tara = cacamba::tara(row);
    if (tara) {
        return quantityWithUnitText(*tara, kDecimaisTara, u"kg"_s, QuantityDecimals::upTo);
    }
    // A text that is no number still gets the unit. An empty one stays empty, which is how
    // cartaoCacamba knows to show "-".
    const QString text = toText(row.value(u"tara"_s));
    return text.isEmpty() ? text : text + u" kg"_s;
}

}  // namespace

QList<OpcaoStatusCacamba> opcoesAlterarStatus() {
    return {{u"Disponível"_s, u"disponivel"_s}, {u"Manutenção"_s, u"manutencao"_s}, {u"Alocada"_s, u"alocada"_s}};
}

QString statusDoFormulario(const QJsonObject &row) {
    const QString status = cacamba::status(row);
    return status.isEmpty() ? u"disponivel"_s : status;
}

bool statusBloqueado(const QJsonObject &row) { return cacamba::estaAlocada(row); }

TaraDigitada lerTaraDigitada(const QString &text) {
    const TypedNumber tara = readQuantity(text, kDecimaisTara);
    // Blank is tested apart from unreadable because both leave valor empty: "" gives valida true,
    // "abc" gives valida false. Callers must look at valida before they use valor.
    if (tara.blank()) {
        return {true, std::nullopt};
    }
    if (!tara.ok()) {
        return {false, std::nullopt};
    }
    return {true, tara.value()};
}

FormularioCacamba formularioCadastro() {
    return {.id = 0,
            .codigo = {},
            .modelo = {},
            .medidas = {},
            .tara = {},
            .status = u"disponivel"_s,
            .statusBloqueado = false,
            .cor = kCorMarcadorPadrao};
}

FormularioCacamba formularioEdicao(const QJsonObject &row, const QHash<qint64, CorArgb> &cores) {
    // Status and lock are copied from the row at this moment, and envioEdicao later goes by these
    // copies.
    return {.id = cacamba::id(row),
            .codigo = toText(row.value(u"codigo"_s)),
            .modelo = toText(row.value(u"modelo"_s)),
            .medidas = toText(row.value(u"medidas"_s)),
            .tara = textoTaraEditavel(row),
            .status = statusDoFormulario(row),
            .statusBloqueado = statusBloqueado(row),
            .cor = corMarcadorDaLinha(cores, row)};
}

std::variant<SalesLocalDataSource::CacambaInput, QString> envioCadastro(const FormularioCacamba &form) {
    const TaraDigitada tara = lerTaraDigitada(form.tara);
    // The tare is checked before the code, so a form with both wrong reports the tare.
    if (!tara.valida) {
        return CacambasRegistroTexts::taraInvalida;
    }
    if (form.codigo.trimmed().isEmpty()) {
        return CacambasRegistroTexts::falhaCadastro;
    }
    // A status outside kStatusCacamba falls back to the first entry, so the order of that list
    // also decides this default.
    const QString status = kStatusCacamba.contains(form.status) ? form.status : kStatusCacamba.first();
    return SalesLocalDataSource::CacambaInput{.codigo = form.codigo.trimmed().toUpper(),
                                              .corMarcador = corParaHex(form.cor),
                                              .medidas = form.medidas.trimmed(),
                                              .modelo = form.modelo.trimmed(),
                                              .status = status,
                                              .tara = tara.valor};
}

std::variant<EnvioEdicaoCacamba, QString> envioEdicao(const FormularioCacamba &form) {
    const TaraDigitada tara = lerTaraDigitada(form.tara);
    if (!tara.valida) {
        return CacambasRegistroTexts::taraInvalida;
    }
    EnvioEdicaoCacamba envio;
    envio.id = form.id;
    // In every other case envio.status stays empty, which stands for "send no status".
    if (!form.statusBloqueado && kStatusCacamba.contains(form.status)) {
        envio.status = form.status;
    }
    // The texts go on exactly as typed; envioCadastro is the one that trims them and upper-cases
    // the code.
    envio.alteracao.codigo = form.codigo;
    envio.alteracao.modelo = form.modelo;
    envio.alteracao.medidas = form.medidas;
    envio.alteracao.tara = tara.valor;
    if (form.cor != 0) {  // 0: no colour chosen
        envio.alteracao.corMarcador = corParaHex(form.cor);
    }
    return envio;
}

std::optional<QString> impedimentoAlterarStatus(const QJsonObject &row) {
    // The id comes first: a row with neither a usable id nor a free status reports the missing id.
    if (cacamba::id(row) < 1) {
        return CacambasRegistroTexts::semId;
    }
    if (statusBloqueado(row)) {
        return CacambasRegistroTexts::alocadaNoMomento;
    }
    return std::nullopt;
}

QString mensagemConfirmarExclusao(const QJsonObject &row) {
    const QString codigo = toText(row.value(u"codigo"_s));
    const QString nome = codigo.isEmpty() ? u"#"_s + QString::number(cacamba::id(row)) : codigo;
    return u"Excluir permanentemente a caçamba "_s + nome + u'?';
}

QString mensagemDeFalha(const SalesLocalDataSource::ResultadoOperacao &resultado, const QString &fallback) {
    // An error made only of spaces counts as none. A real one is returned untrimmed.
    if (resultado.erro && !resultado.erro->trimmed().isEmpty()) {
        return *resultado.erro;
    }
    return fallback;
}

CartaoCacambaTextos cartaoCacamba(const QJsonObject &row) {
    const QString codigo = toText(row.value(u"codigo"_s));
    const QString modelo = toText(row.value(u"modelo"_s));
    const QString medidas = toText(row.value(u"medidas"_s));
    const QString tara = textoTaraExibida(row);
    const QString endereco = toText(row.value(u"endereco_descricao"_s));
    const QString cliente = toText(row.value(u"nome_cliente"_s));
    const QString status = toText(row.value(u"status"_s)).toLower();
    const qint64 id = toInt(row.value(u"id"_s));

    CartaoCacambaTextos cartao;
    cartao.id = id;
    cartao.titulo = juntarNaoVaziosCartaoCacamba({codigo, modelo});
    // Missing values show as "-": no measures and a tare of 1200 give "Medidas: - · Tara: 1.200
    // kg".
    cartao.medidas = u"Medidas: "_s + (medidas.isEmpty() ? u"-"_s : medidas) + u" · Tara: "_s +
                     (tara.isEmpty() ? u"-"_s : tara);
    cartao.status = u"Status: "_s + status;
    if (!endereco.isEmpty()) {
        cartao.status += kSeparadorCartaoCacamba + endereco;
    }
    if (!cliente.isEmpty()) {
        cartao.status += kSeparadorCartaoCacamba + cliente;
    }
    // The icon follows the status text alone, while statusBloqueado also looks at alocacao_id. An
    // empty or unknown status ends in the last branch.
    if (status == u"alocada"_s) {
        cartao.icone = IconeStatusCacamba::alocada;
    } else if (status == u"manutencao"_s) {
        cartao.icone = IconeStatusCacamba::manutencao;
    } else {
        cartao.icone = IconeStatusCacamba::disponivel;
    }
    // The same limit as in impedimentoAlterarStatus: without an id of 1 or more there is no row to
    // act on.
    cartao.comAcoes = id > 0;
    return cartao;
}

QString tituloDialogoCadastradas(int count) {
    return CacambasRegistroTexts::tituloLista + u" ("_s + QString::number(count) + u')';
}

}  // namespace qv::cacambas

/*
 * Prepares and launches the signing of a departure's load term, and shows the one already stored.
 * gerarTermoCargaFinalizada refuses unsuitable operations first, asks before replacing a stored
 * term, gathers lines and photos behind a wait, and hands one filled struct to the launch flow.
 * visualizarTermoCargaFinalizada only downloads the stored PDF and previews it. Both find the term
 * by the operation's group id and test a guarded section pointer after a wait before they show
 * anything on the section.
 */
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_termo_flow.h"

#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/balanceiro/controller/balanceiro_carga_fotos_loader.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"
#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/access/access_control.h"

#include <QPointer>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kTermoSnack = 4000ms;

std::optional<UserAccount> termoUsuarioAtual() { return AppScope::root().get<AuthController>().state().user; }

bool termoMasterOuGerente() { return accessControlProvider().isMasterOrGerente(termoUsuarioAtual()); }

void termoAviso(QWidget *section, const QString &text) { QuarvFeedback::showErrorSnack(section, text, kTermoSnack); }

// Booleans, null, missing keys, arrays and objects all give an empty string, which the callers
// treat as "not there".
QString termoTexto(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(balanceiro_carga::toInt(value));
    }
    return {};
}

// The code as shown in titles and messages and stored in the term. "GC" stands in only for a
// missing or null value; an empty string is kept.
QString termoCodigo(const QJsonObject &operacao) {
    const QJsonValue codigo = operacao.value(u"codigo_operacao"_s);
    if (codigo.isUndefined() || codigo.isNull()) {
        return u"GC"_s;
    }
    return termoTexto(codigo);
}

// One sign of a stored file is enough: a record with exists false but a file name still counts as
// stored. The answer decides whether the user must confirm the replacement.
bool termoGravado(const QJsonObject &record) {
    return record.value(u"exists"_s) == QJsonValue(true) || !termoTexto(record.value(u"caminho_arquivo"_s)).isEmpty() ||
           !termoTexto(record.value(u"nome_arquivo"_s)).isEmpty();
}

// Outside the coroutines: GCC 12 destroys the temporaries of a conditional
// expression twice inside one.
QString termoNomeMaterial(const QJsonObject &linha) {
    const QJsonValue nome = linha.value(u"material_nome"_s);
    return nome.isUndefined() || nome.isNull() ? u"Material"_s : termoTexto(nome);
}

// An absent user and a user with an empty login both give "operador", so the term's operator field
// is not left empty.
QString termoOperador(const std::optional<UserAccount> &user) {
    return user && !user->usuarioLogin.isEmpty() ? user->usuarioLogin : u"operador"_s;
}

// When the record's date cannot be parsed, the term takes the present moment instead.
QDateTime termoDataHora(const QJsonObject &operacao) {
    const std::optional<QDateTime> quando =
        balanceiro_carga::parseDataHoraCarga(balanceiro_carga::dataHoraTexto(operacao));
    return quando ? *quando : QDateTime::currentDateTime();
}

// Does nothing once the wait widget is gone, so success and failure paths can both call it without
// testing first.
void fecharEspera(QPointer<OrderRowActionsProgress> &espera) {
    if (espera) {
        espera->close();
    }
}

}  // namespace

// All photos are loaded first, then each line's are converted in turn, so the items come out in
// the order of the lines.
QCoro::Task<QList<TermoDigitalItem>> termoItensDaCarga(SalesLocalDataSource source, QList<QJsonObject> linhas) {
    auto loading = carregarFotosLinhasCarga(source, linhas);
    const FotosCargaPorLinha fotos = co_await std::move(loading);
    QList<TermoDigitalItem> itens;
    // as_const keeps the loop from detaching the list, which would copy it if its data is shared.
    for (const QJsonObject &linha : std::as_const(linhas)) {
        TermoDigitalItem item;
        item.nome = termoNomeMaterial(linha);
        // A line marked weighed with peso_kg 1250.5 gives 1250.5. The same line without a true
        // "pesado" gives 0, whatever peso_kg says.
        item.quantidade = linha.value(u"pesado"_s) == QJsonValue(true)
                              ? balanceiro_carga::toDouble(linha.value(u"peso_kg"_s))
                              : 0.0;
        item.unidade = u"kg"_s;
        item.valorUnitario = 0;
        item.embalagemNome = termoTexto(linha.value(u"embalagem_nome"_s)).trimmed();
        const double qtd = balanceiro_carga::toDouble(linha.value(u"embalagem_qtd"_s));
        if (qtd > 0) {
            item.embalagemQtd = qtd;
        }
        const qint64 id = balanceiro_carga::toInt(linha.value(u"id"_s));
        // A line without a positive id has no key to find its photos by; it is still added, just
        // without images.
        if (id > 0) {
            auto converting = imagensBytesParaVelmora(fotosComBytes(fotos.value(id)), u"foto_material"_s);
            item.imagens = co_await std::move(converting);
        }
        itens.append(item);
    }
    co_return itens;
}

// The checks run from right to direction, status, group and people, and the first that fails shows
// its message and ends the flow. No request is sent until all have passed.
QCoro::Task<> gerarTermoCargaFinalizada(QWidget *section, QJsonObject operacao) {
    const QPointer<QWidget> alive(section);
    if (!termoMasterOuGerente()) {
        termoAviso(section, BalanceiroCargaTermoTexts::kGerarSemPermissao);
        co_return;
    }
    if (balanceiro_carga::sentidoDaOperacao(operacao) != u"SAIDA"_s) {
        termoAviso(section, BalanceiroCargaTermoTexts::kSomenteSaida);
        co_return;
    }
    const QString status = balanceiro_carga::statusDaOperacao(operacao);
    // CANCELADA is refused here as well, though the A4 document accepts it.
    if (status == u"CANCELADA"_s || status == u"RASCUNHO"_s || status == u"DESCARTADA"_s) {
        termoAviso(section, BalanceiroCargaTermoTexts::kSomenteFinalizada);
        co_return;
    }
    const QString grupo = balanceiro_carga::grupoIdDaOperacao(operacao);
    const QString codigo = termoCodigo(operacao);
    // This one list serves twice: as the fallback source for plate and driver, and later as the
    // lines of the term.
    const QList<QJsonObject> linhas = balanceiro_carga::linhasDaOperacao(operacao, false);
    const QString placa = balanceiro_carga::valorOuDaPrimeiraLinha(operacao, linhas, u"placa"_s);
    const QString motorista = balanceiro_carga::valorOuDaPrimeiraLinha(operacao, linhas, u"motorista_nome"_s);
    if (grupo.isEmpty()) {
        termoAviso(section, BalanceiroCargaTermoTexts::kSemGrupo);
        co_return;
    }
    // Both missing must be tested before either alone, otherwise an operation lacking the two
    // would be told only about the driver. With just the plate present, the next test answers with
    // kSemMotorista.
    if (placa.isEmpty() && motorista.isEmpty()) {
        termoAviso(section, BalanceiroCargaTermoTexts::kSemPlacaEMotorista);
        co_return;
    }
    if (motorista.isEmpty()) {
        termoAviso(section, BalanceiroCargaTermoTexts::kSemMotorista);
        co_return;
    }
    if (placa.isEmpty()) {
        termoAviso(section, BalanceiroCargaTermoTexts::kSemPlaca);
        co_return;
    }

    SalesLocalDataSource source;
    auto reading = source.fetchSaidaCargaTermo(grupo);
    const std::optional<QJsonObject> termo = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    // Confirming only lets the flow go on; nothing is deleted in this function. With no record, or
    // one showing no stored file, the question is skipped.
    if (termo && termoGravado(*termo)) {
        auto asking = showConfirmActionDialog(
            section, BalanceiroCargaTermoTexts::kTermoExiste,
            u"A operação "_s + codigo +
                u" já possui um termo. Gerar outro excluirá o PDF anterior e abrirá o Velmora para uma nova assinatura."_s,
            BalanceiroCargaTermoTexts::kExcluirEGerar, QuarvConfirmActionOptions{.destructive = true});
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !alive) {
            co_return;
        }
    }

    QPointer<OrderRowActionsProgress> espera = OrderRowActionsProgress::open(section, QString());
    // The exception is kept rather than handled in the catch, so the wait is closed and the
    // section tested in one place for success and failure alike.
    std::exception_ptr failure;
    QList<TermoDigitalItem> itens;
    QList<TermoDigitalItemImagem> fotosCarga;
    try {
        auto gathering = termoItensDaCarga(source, linhas);
        itens = co_await std::move(gathering);
        // These are the photos of the load as a whole, listed by group, apart from the line photos
        // gathered above. They are downloaded one after another and keep the order of the list.
        auto listing = source.listSaidaCargaImagensOperacao(grupo);
        const QList<QJsonObject> imagens = co_await std::move(listing);
        QList<QByteArray> bytes;
        for (const QJsonObject &imagem : imagens) {
            const QString url = termoTexto(imagem.value(u"content_url"_s));
            if (url.isEmpty()) {
                continue;
            }
            auto downloading = source.fetchAuthenticatedImageBytes(url);
            const std::optional<QByteArray> foto = co_await std::move(downloading);
            // A photo that is missing or has no bytes is left out without a message; the term goes
            // on with the others.
            if (foto && !foto->isEmpty()) {
                bytes.append(*foto);
            }
        }
        auto converting = imagensBytesParaVelmora(bytes, u"foto_carga"_s);
        fotosCarga = co_await std::move(converting);
    } catch (...) {
        failure = std::current_exception();
    }
    fecharEspera(espera);
    if (!alive) {
        co_return;
    }
    if (failure) {
        termoAviso(section, userFacingError(failure));
        co_return;
    }

    // Read again after the waits, so the operator on the term is the user signed in at this point,
    // not the one at the start.
    const std::optional<UserAccount> user = termoUsuarioAtual();
    TermoConfirmacaoCargaSaida dados;
    dados.clienteNome = termoTexto(operacao.value(u"cliente_nome"_s));
    dados.codigoOperacao = codigo;
    dados.dataHora = termoDataHora(operacao);
    dados.fotosCarga = std::move(fotosCarga);
    dados.itens = std::move(itens);
    dados.motoristaNome = motorista;
    dados.operacaoGrupoId = grupo;
    dados.operador = termoOperador(user);
    dados.placa = placa;
    dados.responsavelMarcacao = termoTexto(operacao.value(u"responsavel_marcacao_nome"_s));
    // A separate try, because the wait is already closed by now and only the message is left to
    // show.
    try {
        auto launching = abrirTermoConfirmacaoCargaSaida(section, std::move(dados));
        co_await std::move(launching);
    } catch (...) {
        if (alive) {
            termoAviso(section, userFacingError(std::current_exception()));
        }
    }
}

// Needs only the right and a group id. Direction and status are not checked, so a term stored for
// an operation since cancelled can still be requested.
QCoro::Task<> visualizarTermoCargaFinalizada(QWidget *section, QJsonObject operacao) {
    const QPointer<QWidget> alive(section);
    if (!termoMasterOuGerente()) {
        termoAviso(section, BalanceiroCargaTermoTexts::kVerSemPermissao);
        co_return;
    }
    const QString grupo = balanceiro_carga::grupoIdDaOperacao(operacao);
    const QString codigo = termoCodigo(operacao);
    if (grupo.isEmpty()) {
        termoAviso(section, BalanceiroCargaTermoTexts::kVerSemGrupo);
        co_return;
    }
    QPointer<OrderRowActionsProgress> espera = OrderRowActionsProgress::open(section, QString());
    try {
        SalesLocalDataSource source;
        auto downloading = source.fetchSaidaCargaTermoPdf(grupo);
        const std::optional<QByteArray> pdf = co_await std::move(downloading);
        fecharEspera(espera);
        if (!alive) {
            co_return;
        }
        // A stored file of zero bytes is treated like no term at all.
        if (!pdf || pdf->isEmpty()) {
            termoAviso(section, u"Nenhum termo gravado para "_s + codigo + u". Use \"Gerar termo\" (Master/Gerente)."_s);
            co_return;
        }
        PdfPreviewScreen::Options options;
        options.title = u"Termo "_s + codigo;
        // The builder owns its bytes, so it can be called more than once. It ignores the page
        // format and returns the stored PDF unchanged. The task reads the capture from the
        // function object, which must therefore outlive it.
        const QByteArray bytes = *pdf;
        options.buildPdf = [bytes](CouponPageFormat) -> QCoro::Task<QByteArray> { co_return bytes; };
        auto previewing = PdfPreviewScreen::open(section, std::move(options));
        co_await std::move(previewing);
    } catch (...) {
        // Needed when the download throws, since the close after it has then not run.
        fecharEspera(espera);
        if (alive) {
            termoAviso(section, userFacingError(std::current_exception()));
        }
    }
}

}  // namespace qv

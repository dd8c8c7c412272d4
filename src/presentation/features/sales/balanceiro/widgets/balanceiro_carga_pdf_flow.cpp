/*
 * Runs the A4 export of one load operation as a single coroutine. gerarPdfOperacaoCarga drives it
 * from the first check to the preview, while operacaoCargaPdfDadosDaOperacao turns the JSON record
 * and its photos into the plain data the layout takes, field by field, through the small pdf
 * converters. The section can go away at either wait before the preview, so a guarded pointer is
 * tested after each of them before the section is used again.
 */
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_pdf_flow.h"

#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/balanceiro/controller/balanceiro_carga_fotos_loader.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/access/access_control.h"
#include "utils/pdf/operacao_carga_pdf.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kPdfSnack = 4000ms;

// Text passes as it is and a number goes through toInt, so a numeric code still prints. Null, a
// missing key, a boolean, an array or an object give an empty string.
QString pdfTexto(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(balanceiro_carga::toInt(value));
    }
    return {};
}

// Separates "nothing to print" from a value: "  " gives nullopt, " Ana " gives "Ana".
std::optional<QString> pdfOpcional(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

OperacaoCargaPdfLinha pdfLinha(const QJsonObject &linha, const QList<FotoCargaDetalhe> &fotos) {
    OperacaoCargaPdfLinha out;
    // The fallback covers only a missing or null name; an empty string in the record stays empty.
    const QJsonValue nome = linha.value(u"material_nome"_s);
    out.materialNome = nome.isUndefined() || nome.isNull() ? u"Material"_s : pdfTexto(nome);
    // Only a JSON true counts as weighed. With 1 or "true" the line is unweighed and its weight
    // stays unset, even if peso_kg has a value.
    out.pesado = linha.value(u"pesado"_s) == QJsonValue(true);
    if (out.pesado) {
        out.pesoKg = balanceiro_carga::toDouble(linha.value(u"peso_kg"_s));
    }
    out.embalagemNome = pdfOpcional(pdfTexto(linha.value(u"embalagem_nome"_s)));
    const double qtd = balanceiro_carga::toDouble(linha.value(u"embalagem_qtd"_s));
    // Zero, a negative or an unset quantity leaves the optional at its default, so a quantity of 0
    // is not handed to the document.
    if (qtd > 0) {
        out.embalagemQtd = qtd;
    }
    out.fotos = fotosComBytes(fotos);
    return out;
}

// Builds everything but the lines. Client and driver become nullopt when blank, while plate and
// responsible person stay plain strings that may be empty.
OperacaoCargaPdfDados pdfCabecalho(const QJsonObject &operacao, bool assinaturaMotorista) {
    OperacaoCargaPdfDados dados;
    dados.codigoOperacao = pdfTexto(operacao.value(u"codigo_operacao"_s));
    dados.sentidoRotulo = balanceiro_carga::rotuloSentido(balanceiro_carga::sentidoDaOperacao(operacao));
    dados.status = balanceiro_carga::statusDaOperacao(operacao);
    dados.dataHora = balanceiro_carga::formatarDataHoraCarga(balanceiro_carga::dataHoraTexto(operacao));
    dados.placa = pdfTexto(operacao.value(u"placa"_s)).trimmed();
    dados.responsavel = pdfTexto(operacao.value(u"responsavel_marcacao_nome"_s)).trimmed();
    dados.cliente = pdfOpcional(pdfTexto(operacao.value(u"cliente_nome"_s)));
    dados.motorista = pdfOpcional(pdfTexto(operacao.value(u"motorista_nome"_s)));
    dados.assinaturaMotorista = assinaturaMotorista;
    return dados;
}

std::optional<UserAccount> pdfUsuarioAtual() { return AppScope::root().get<AuthController>().state().user; }

void pdfAviso(QWidget *section, const QString &text) { QuarvFeedback::showErrorSnack(section, text, kPdfSnack); }

// "Gerar PDF A4": whether to go on, and the signature choice.
QCoro::Task<std::optional<bool>> perguntarAssinatura(QWidget *section) {
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *titulo = new QLabel(BalanceiroCargaPdfTexts::kTituloPergunta, content);
    titulo->setTextFormat(Qt::PlainText);
    QFont fonte = titulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.4);
    titulo->setFont(fonte);
    layout->addWidget(titulo);
    auto *assinatura = new QCheckBox(BalanceiroCargaPdfTexts::kAssinatura, content);
    assinatura->setObjectName(u"cargaPdfAssinatura"_s);
    assinatura->setChecked(false);
    layout->addWidget(assinatura);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->setSpacing(8);
    auto *cancelar = new QPushButton(BalanceiroCargaPdfTexts::kCancelar, content);
    cancelar->setAutoDefault(false);
    cancelar->setFlat(true);
    auto *gerar = new QPushButton(BalanceiroCargaPdfTexts::kGerar, content);
    gerar->setAutoDefault(false);
    gerar->setDefault(true);
    botoes->addWidget(cancelar);
    botoes->addWidget(gerar);
    layout->addLayout(botoes);
    auto *frame = new QuarvDialogFrame(content);
    frame->setMaximumWidth(480);
    QObject::connect(cancelar, &QPushButton::clicked, frame, [frame] { closeQuarvDialog(frame, QVariant(false)); });
    // One integer carries both the decision and the choice: 2 is go on with the signature space, 1
    // is go on without it. Cancelar closes with false, which must stay below 1 for the test after
    // the wait.
    QObject::connect(gerar, &QPushButton::clicked, frame,
                     [frame, assinatura] { closeQuarvDialog(frame, QVariant(assinatura->isChecked() ? 2 : 1)); });
    withQuarvActionTheme(frame);
    auto showing = showQuarvDialogRoute(section, frame, QuarvRouteOptions{.barrierDismissible = true});
    const std::optional<QVariant> result = co_await std::move(showing);
    // Closing by a tap outside and pressing Cancelar both end as nullopt: false fails this test
    // whether it converts to 0 or to no integer. A ticked box gives 2 and so true, an unticked one
    // gives 1 and so false.
    const std::optional<int> value = quarvValueAs<int>(result);
    if (!value || *value < 1) {
        co_return std::nullopt;
    }
    co_return *value == 2;
}

}  // namespace

// The source and the record are taken by value, so the coroutine holds its own copies across the
// photo wait. Photos are looked up by line id, and the document's lines keep the order of the
// operation's lines.
QCoro::Task<OperacaoCargaPdfDados> operacaoCargaPdfDadosDaOperacao(SalesLocalDataSource source, QJsonObject operacao,
                                                                   bool assinaturaMotorista) {
    OperacaoCargaPdfDados dados = pdfCabecalho(operacao, assinaturaMotorista);
    // Uses the same flag as the emptiness test in gerarPdfOperacaoCarga. The two must agree, or
    // that test would no longer speak for the lines gathered here.
    const QList<QJsonObject> linhas = balanceiro_carga::linhasDaOperacao(operacao, true);
    auto loading = carregarFotosLinhasCarga(source, linhas);
    const FotosCargaPorLinha fotos = co_await std::move(loading);
    for (const QJsonObject &linha : linhas) {
        const qint64 id = balanceiro_carga::toInt(linha.value(u"id"_s));
        dados.linhas.append(pdfLinha(linha, fotos.value(id)));
    }
    co_return dados;
}

QCoro::Task<> gerarPdfOperacaoCarga(QWidget *section, QJsonObject operacao) {
    const QPointer<QWidget> alive(section);
    if (!accessControlProvider().canFilteredQuantity(pdfUsuarioAtual())) {
        pdfAviso(section, BalanceiroCargaPdfTexts::kSemPermissao);
        co_return;
    }
    const QString status = balanceiro_carga::statusDaOperacao(operacao);
    // Only these two statuses are refused. A CANCELADA operation goes on to the document, unlike
    // in the term flow.
    if (status == u"RASCUNHO"_s || status == u"DESCARTADA"_s) {
        pdfAviso(section, BalanceiroCargaPdfTexts::kIndisponivel);
        co_return;
    }
    auto asking = perguntarAssinatura(section);
    const std::optional<bool> assinatura = co_await std::move(asking);
    if (!assinatura || !alive) {
        co_return;
    }
    // With no lines to print the flow ends here, before the wait is opened or a photo requested.
    if (balanceiro_carga::linhasDaOperacao(operacao, true).isEmpty()) {
        co_return;
    }
    // Guarded because the wait is a widget that may be destroyed before this coroutine resumes.
    QPointer<OrderRowActionsProgress> espera = OrderRowActionsProgress::open(section, QString());
    bool falhou = false;
    try {
        SalesLocalDataSource source;
        auto gathering = operacaoCargaPdfDadosDaOperacao(source, operacao, *assinatura);
        OperacaoCargaPdfDados dados = co_await std::move(gathering);
        // Closed before the section is tested, so the early return below does not leave the wait
        // open, and before the preview opens.
        if (espera) {
            espera->close();
        }
        if (!alive) {
            co_return;
        }
        PdfPreviewScreen::Options options;
        // The code is read before dados is moved into the layout on the next line; the other order
        // would read a moved-from string.
        options.title = u"Operação "_s + dados.codigoOperacao;
        options.buildPdf = operacaoCargaPdfLayout(std::move(dados));
        auto previewing = PdfPreviewScreen::open(section, std::move(options));
        co_await std::move(previewing);
    } catch (...) {
        // Anything thrown while gathering, building the layout or previewing lands here, and the
        // user gets the one fixed kFalha text instead of the error's own message.
        falhou = true;
    }
    if (falhou) {
        if (espera) {
            espera->close();
        }
        if (alive) {
            pdfAviso(section, BalanceiroCargaPdfTexts::kFalha);
        }
    }
}

}  // namespace qv

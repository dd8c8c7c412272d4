/*
 * Prints the coupon of a load operation held as JSON and falls back to an 80 mm PDF preview when
 * the print attempt reports false. Status and code are checked first, so a rejected operation ends
 * with a notice before any printing.
 */
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_print_flow.h"

#include "core/utils/json_values.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "services/printing/balanceiro_ticket_print.h"
#include "utils/receipts/carga_cupom_pdf.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The load's status: `_carga_status`, else `status`, upper case.
QString cupomCargaStatusDaCarga(const QJsonObject &operacao) {
    const QJsonValue value =
        jsonIsPresent(operacao.value(u"_carga_status"_s)) ? operacao.value(u"_carga_status"_s) : operacao.value(u"status"_s);
    // Trimming and upper-casing let the caller compare against fixed upper-case words.
    return jsonTextForm(value).trimmed().toUpper();
}

}  // namespace

QCoro::Task<> imprimirCupomOperacaoCarga(QWidget *host, QJsonObject operacao,
                                         std::function<void(const QString &)> notify) {
    QPointer<QWidget> guard(host);
    // Capturing by reference works across suspensions because `notify` is a by-value parameter
    // kept in the coroutine frame.
    const auto avisar = [&notify](const QString &text) {
        if (notify) {
            notify(text);
        }
    };
    const QString status = cupomCargaStatusDaCarga(operacao);
    // Just these two states are refused; any other status, even an empty one, goes on to the code
    // check.
    if (status == u"RASCUNHO"_s || status == u"DESCARTADA"_s) {
        avisar(CargaCupomPrintTexts::kNaoRegistrada);
        co_return;
    }
    CargaCupomDados dados = cargaCupomDadosFromOperacao(operacao);
    if (dados.codigoOperacao.trimmed().isEmpty()) {
        avisar(CargaCupomPrintTexts::kSemCodigo);
        co_return;
    }
    try {
        auto impressao = imprimirCupomCargaComFallback(dados);
        const bool enviado = co_await std::move(impressao);
        // With the host gone, the flow ends silently even if the coupon was sent.
        if (!guard) {
            co_return;
        }
        if (enviado) {
            avisar(CargaCupomPrintTexts::kEnviado);
            co_return;
        }
        PdfPreviewScreen::Options options;
        options.title = u"Cupom "_s + dados.codigoOperacao;
        options.format = CouponFormat::mm80;
        options.buildPdf = cargaCupomPdfLayout(dados);
        auto previa = PdfPreviewScreen::open(guard.data(), std::move(options));
        // Awaiting inside the try means an exception from the preview also reaches the handler
        // below, not just one from printing.
        co_await std::move(previa);
    } catch (...) {
        if (guard) {
            avisar(CargaCupomPrintTexts::kFalhou);
        }
    }
}

}  // namespace qv

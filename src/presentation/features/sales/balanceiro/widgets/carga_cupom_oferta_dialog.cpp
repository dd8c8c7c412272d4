/*
 * Asks which document a registered load should get and carries out the answer. The question dialog
 * closes with a short text key, which is turned into an enum value and paired with the signature
 * choice; oferecerDocumentoCarga then branches on it to the coupon, the A4 preview or nothing.
 * These coroutines suspend while dialogs, printing and previews run, so a widget needed after a
 * co_await is held in a QPointer and tested again first.
 */
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_oferta_dialog.h"

#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "services/printing/balanceiro_ticket_print.h"
#include "utils/pdf/operacao_carga_pdf.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using OfertaTexts = CargaCupomOfertaTexts;

// Besides styling the button, this ties the callback's life to `held`: Qt drops the connection
// when that widget is destroyed. The button starts without a parent and is handed over through the
// dialog's action list.
QPushButton *ofertaBotaoTexto(const QString &texto, const QString &nome, QWidget *held,
                        const std::function<void()> &onPressed) {
    auto *button = new QPushButton(texto);
    button->setObjectName(nome);
    button->setFlat(true);
    // In a QDialog, push buttons are auto-default unless told otherwise, so Enter could trigger
    // one of these text actions.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, held, onPressed);
    return button;
}

}  // namespace

QCoro::Task<std::optional<CargaCupomOfertaEscolha>> perguntarDocumentoCarga(QWidget *context, CargaCupomDados dados) {
    auto *content = new QWidget;
    content->setObjectName(u"cargaCupomOferta"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *texto = new QLabel(carga_registro::ofertaTexto(dados), content);
    texto->setObjectName(u"cargaCupomOfertaTexto"_s);
    texto->setWordWrap(true);
    // Plain text stops QLabel from guessing the format: characters such as "<" in the load's data
    // are shown as typed, not read as markup.
    texto->setTextFormat(Qt::PlainText);
    column->addWidget(texto);
    column->addSpacing(8);
    auto *assinatura = new QCheckBox(OfertaTexts::assinatura, content);
    assinatura->setObjectName(u"cargaCupomOfertaAssinatura"_s);
    assinatura->setChecked(false);
    column->addWidget(assinatura);
    // The tick is mirrored into shared memory because it is read after the dialog has closed, when
    // the checkbox may no longer exist.
    const auto marcada = std::make_shared<bool>(false);
    QObject::connect(assinatura, &QCheckBox::toggled, content, [marcada](bool on) { *marcada = on; });

    const QPointer<QWidget> held(content);
    // Builds one click handler per answer: fechar(u"cupom"_s) gives a callback that closes the
    // dialog with "cupom". The keys must be ones that ofertaCupomDe recognises, or the answer is
    // dropped as if nothing had been chosen.
    const auto fechar = [held](const QString &resposta) {
        return [held, resposta] {
            if (held) {
                closeQuarvDialog(held, QVariant(resposta));
            }
        };
    };
    QPushButton *nao = ofertaBotaoTexto(OfertaTexts::nao, u"cargaCupomOfertaNao"_s, content, fechar(u"nao"_s));
    QPushButton *cupom = ofertaBotaoTexto(OfertaTexts::cupom, u"cargaCupomOfertaCupom"_s, content, fechar(u"cupom"_s));
    cupom->setIcon(QuarvIcon(QuarvGlyph::print).toQIcon(18, cupom->palette().color(QPalette::ButtonText)));
    auto *pdf = new QuarvDialogPrimaryButton(
        {.label = OfertaTexts::pdfA4, .onPressed = fechar(u"pdf_a4"_s), .icon = QuarvIcon(QuarvGlyph::pictureAsPdf)});
    pdf->setObjectName(u"cargaCupomOfertaPdf"_s);

    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::print;
    config.title = OfertaTexts::titulo;
    config.content = content;
    config.actions = {nao, cupom, pdf};
    config.maxWidth = 460;
    config.fitContent = true;
    QuarvRouteOptions options;
    options.barrierDismissible = true;
    options.useRootNavigator = true;
    auto showing = showQuarvFormDialog(context, std::move(config), {.route = options});
    const std::optional<QVariant> result = co_await std::move(showing);
    // Both a missing result and an invalid QVariant count as no answer, which differs from the
    // explicit "nao".
    if (!result || !result->isValid()) {
        co_return std::nullopt;
    }
    const std::optional<carga_registro::OfertaCupom> resposta = carga_registro::ofertaCupomDe(result->toString());
    if (!resposta) {
        co_return std::nullopt;
    }
    // The tick is returned whichever button was pressed. Ticking the box and choosing the coupon
    // gives {cupom, true}, and oferecerDocumentoCarga passes the flag on only for the A4 document.
    co_return CargaCupomOfertaEscolha{.resposta = *resposta, .assinaturaMotorista = *marcada};
}

// Printing is attempted before the widget is tested, so a null `context` does not prevent it; only
// the notice and the preview depend on the widget.
QCoro::Task<> imprimirOuVisualizarCupomCarga(QWidget *context, CargaCupomDados dados,
                                             std::function<void(const QString &)> avisar) {
    const QPointer<QWidget> alive(context);
    auto printing = imprimirCupomCargaComFallback(dados);
    const bool enviado = co_await std::move(printing);
    if (!alive) {
        co_return;
    }
    if (enviado) {
        if (avisar) {
            avisar(OfertaTexts::enviado);
        }
        co_return;
    }
    PdfPreviewScreen::Options options;
    options.title = u"Cupom "_s + dados.codigoOperacao;
    options.format = CouponFormat::mm80;
    options.buildPdf = cargaCupomPdfLayout(dados);
    auto previewing = PdfPreviewScreen::open(alive.data(), std::move(options));
    co_await std::move(previewing);
}

QCoro::Task<> abrirPdfA4Carga(QWidget *context, CargaCupomDados dados, bool assinaturaMotorista,
                              std::optional<QString> cliente, std::optional<QString> motorista) {
    const QPointer<QWidget> alive(context);
    // A QPointer made from null is null too, so this covers a missing context as well as a
    // destroyed one.
    if (!alive) {
        co_return;
    }
    const OperacaoCargaPdfDados pdf =
        operacaoCargaPdfFromCupom(dados, std::move(cliente), assinaturaMotorista, std::move(motorista));
    PdfPreviewScreen::Options options;
    options.title = u"PDF "_s + dados.codigoOperacao;
    options.buildPdf = operacaoCargaPdfLayout(pdf);
    auto previewing = PdfPreviewScreen::open(alive.data(), std::move(options));
    co_await std::move(previewing);
}

QCoro::Task<> oferecerDocumentoCarga(QWidget *context, CargaCupomDados dados,
                                     std::function<void(const QString &)> avisar) {
    const QPointer<QWidget> alive(context);
    if (!alive) {
        co_return;
    }
    auto asking = perguntarDocumentoCarga(alive.data(), dados);
    const std::optional<CargaCupomOfertaEscolha> escolha = co_await std::move(asking);
    // The parent may have vanished while the question was open, in which case even a valid answer
    // is discarded.
    if (!alive || !escolha) {
        co_return;
    }
    switch (escolha->resposta) {
    case carga_registro::OfertaCupom::cupom: {
        // Moving `dados` and `avisar` is fine here since a single branch runs and nothing reads
        // them afterwards.
        auto printing = imprimirOuVisualizarCupomCarga(alive.data(), std::move(dados), std::move(avisar));
        co_await std::move(printing);
        break;
    }
    case carga_registro::OfertaCupom::pdfA4: {
        auto opening = abrirPdfA4Carga(alive.data(), std::move(dados), escolha->assinaturaMotorista);
        co_await std::move(opening);
        break;
    }
    case carga_registro::OfertaCupom::nao:
        break;
    }
}

}  // namespace qv

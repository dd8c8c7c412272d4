// The sale tab's "FINALIZAR VENDA" and the receipt offer after a registered sale.
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_venda_tab.h"

#include "core/async/guarded.h"
#include "core/clock/clock.h"
#include "core/http/api_failure.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_recovered_products.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/state/produto_recuperado_medida.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "services/printing/cupom_service.h"
#include "utils/access/access_control.h"
#include "utils/preferences/recuperados_carrinho_preferences.h"
#include "utils/receipts/coupon_shared.h"
#include "utils/receipts/recuperado_coupon.h"

#include <QPushButton>

namespace qv {

namespace {

// Passed as a function to the receipt builder too, so the amounts in the question and on the
// receipt are written by the same formatter.
QString moedaVenda(double value) { return formatCouponCurrency(value); }

// Read afresh at each call instead of being kept, so the permission to sell, the permission to
// print and the operator's name each follow the login as it stands at that moment. Without a login
// the answer is empty.
std::optional<UserAccount> usuarioDaVenda() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    return auth.isAuthenticated() ? auth.user : std::nullopt;
}

// The receipt's operator: the full name, else the display name, else the login.
std::optional<QString> resolveOperatorName() {
    const std::optional<UserAccount> user = usuarioDaVenda();
    if (!user) {
        return std::nullopt;
    }
    // Trimmed before the test, so a full name of blanks only counts as missing and the display
    // name is tried next.
    const QString full = user->fullName.value_or(QString()).trimmed();
    if (!full.isEmpty()) {
        return full;
    }
    const QString display = user->displayName().trimmed();
    if (!display.isEmpty()) {
        return display;
    }
    return user->usuarioLogin;
}

// "vendaId", else "orderNumber", read from its text; 0 when it does not read.
qint64 numeroDaVenda(const QJsonObject &answer) {
    // A text of "1042" gives 1042 and "A-12" gives 0. The caller offers the receipt only for a
    // number above 0.
    const QJsonValue value = jsonFirstOf(answer, {"vendaId", "orderNumber"});
    bool ok = false;
    const qint64 number = jsonTextForm(value).trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

// The values travel through the dialog as plain ints and are compared after a cast back, so each
// must stay distinct.
enum class CupomEscolha { fechar = 0, visualizar = 1, imprimir = 2 };

// The service answered and did not register the sale (its refusal, or a
// refusal of the request itself): nothing stands under the key. A failure
// without an answer, a time-out, a 5xx or a conflict leaves the outcome open.
bool vendaRecusada(const std::exception_ptr &error) {
    // Thrown again only to sort it by type; nothing leaves this function.
    try {
        std::rethrow_exception(error);
    } catch (const RecuperadoVendaRecusada &) {
        return true;
    } catch (const ApiFailure &failure) {
        const int status = failure.statusCode();
        // So 400, 403 and 422 count as refusals, while 408, 409, 429 and 503 do not. On false the
        // caller keeps the key, which is the careful answer when the sale may already stand.
        return status >= 400 && status < 500 && status != 408 && status != 409 && status != 429;
    } catch (...) {
    }
    return false;
}

}  // namespace

// Checks first, then up to two questions, then the sale itself. m_finalizando is set only once the
// last question is answered yes, and each outcome that still has a tab resets it and draws the
// cart again before showing or offering anything further.
QCoro::Task<> ProdutosRecuperadosVendaTab::finalizarVenda() {
    if (m_finalizando) {
        co_return;
    }
    if (!accessControlProvider().canRecuperadosVendaRegistrar(usuarioDaVenda())) {
        mostrarMensagem(QStringLiteral("Sem permissão para registrar vendas de recuperados."));
        co_return;
    }
    if (m_carrinho.isEmpty()) {
        mostrarMensagem(QStringLiteral("Adicione ao menos um item."));
        co_return;
    }
    // A client is demanded only when the cart asks for one; otherwise the sale may go out without
    // a name.
    if (m_carrinho.exigeCliente() && !m_carrinho.clienteValido()) {
        mostrarMensagem(QStringLiteral("Selecione o cliente."));
        co_return;
    }
    // An earlier sale of unknown outcome may already be registered, so the user must agree to sell
    // again before the usual question is asked.
    if (m_carrinho.vendaNaoConfirmada()) {
        QuarvConfirmActionOptions aviso;
        aviso.cancelLabel = QStringLiteral("Voltar");
        auto avisando = showConfirmActionDialog(this, QStringLiteral("Venda anterior sem confirmação"),
                                                kVendaAnteriorNaoConfirmada, QStringLiteral("Vender de novo"),
                                                aviso);
        const std::optional<bool> seguir = co_await guarded(this, std::move(avisando));
        // Three ways to stop: the tab is gone, the answer was no, or another call started a sale
        // while this one waited. The flag is tested again because the check at the top was made
        // before the wait. The emptiness test must come first, as the next one reads the value.
        if (!seguir || !*seguir || m_finalizando) {
            co_return;
        }
    }
    // Trimmed once and used for the question, the request and the receipt, so all three show the
    // same name. An empty one reads "Não informado" in the question and goes out as no name at
    // all.
    const QString nomeMostrado = m_carrinho.clienteNome().trimmed();
    QuarvConfirmActionOptions options;
    options.cancelLabel = QStringLiteral("Voltar");
    options.icon = QuarvIcon(QuarvGlyph::pointOfSale);
    auto asking = showConfirmActionDialog(
        this, QStringLiteral("Finalizar venda?"),
        QStringLiteral("Deseja realmente registrar esta venda de recuperados?\n\nCliente: ") +
            (nomeMostrado.isEmpty() ? QStringLiteral("Não informado") : nomeMostrado) + QStringLiteral("\nItens: ") +
            QString::number(m_carrinho.linhas().size()) + QStringLiteral("\nTotal: ") + moedaVenda(m_carrinho.total()),
        QStringLiteral("Sim, finalizar"), options);
    const std::optional<bool> sim = co_await guarded(this, std::move(asking));
    if (!sim || !*sim || m_finalizando) {
        co_return;
    }

    // Nothing is awaited between the last test of the flag and this line, so of two calls waiting
    // on their questions only one can get through.
    m_finalizando = true;
    renderCarrinho();
    // A copy, because the cart is emptied after the sale and the receipt still needs the lines
    // that were sold.
    const QList<RecuperadoVendaLinha> vendidas = m_carrinho.linhas();
    const std::optional<QString> cliente =
        nomeMostrado.isEmpty() ? std::nullopt : std::optional<QString>(nomeMostrado);
    QList<QList<QPair<QString, QJsonValue>>> itens;
    for (const RecuperadoVendaLinha &linha : vendidas) {
        itens.append(recuperadoVendaPayload(linha));
    }
    // The same key goes with every retry of this cart until the service
    // answers; it is in the draft before the sale goes out, so a restart
    // sends it again.
    m_carrinho.confirmarNovaVenda();
    // Read after the cart has settled the key for this sale and before the draft is saved, so the
    // request and the draft belong to the same attempt.
    const QString chave = m_carrinho.chaveVenda();
    salvarRascunho();
    auto selling = m_controller->venderItens(m_carrinho.clienteId(), std::move(itens), cliente, chave);
    // Two levels with different meanings: the outer one is empty when the tab went away during the
    // wait, the inner one when the answer held no sale object. Only when both are filled is the
    // sale taken as registered.
    std::optional<std::optional<QJsonObject>> resposta;
    std::optional<QString> falha;
    bool recusada = false;
    try {
        resposta = co_await guarded(this, std::move(selling));
        if (!resposta) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        // The exception is current only inside the handler, so its text and its verdict are both
        // taken here and acted on below.
        falha = userFacingError(std::current_exception());
        recusada = vendaRecusada(std::current_exception());
    }
    if (falha) {
        // The cart and the client stay for another try; the key too, unless
        // the service refused the sale.
        if (recusada) {
            // After a refusal the next attempt needs no link to this one. The draft is written
            // again at once, so a restart does not bring the dropped key back.
            m_carrinho.descartarChave();
            salvarRascunho();
        }
        m_finalizando = false;
        renderCarrinho();
        mostrarMensagem(*falha);
        co_return;
    }
    if (!*resposta) {
        // No sale object: the sale may or may not be registered, so the cart
        // and its key stay and a retry cannot make a second one.
        m_finalizando = false;
        renderCarrinho();
        mostrarMensagem(QStringLiteral(
            "A venda não foi confirmada pelo servidor. Confira em Movimentações antes de tentar de novo."));
        co_return;
    }
    const qint64 numero = numeroDaVenda(**resposta);
    mostrarMensagem(QStringLiteral("Venda #") + QString::number(numero) + QStringLiteral(" registrada!"), true);
    // Reached only with a sale object in hand. The cart and its stored draft go together; if the
    // draft stayed, a restart could bring back lines already sold.
    m_carrinho.esvaziar();
    RecuperadosCarrinhoPreferences::limpar(m_unidadeRascunho);
    // Released before the receipt is offered: the offer works on copies, so a new sale need not
    // wait for that dialog.
    m_finalizando = false;
    renderCarrinho();
    if (numero > 0) {
        auto offering = oferecerCupom(vendidas, cliente, numero);
        co_await guarded(this, std::move(offering));
    }
}

// Takes its arguments by value, since the cart they came from is already empty and this coroutine
// may wait long. It changes nothing about the sale: declining, or failing to print, leaves it
// registered.
QCoro::Task<> ProdutosRecuperadosVendaTab::oferecerCupom(QList<RecuperadoVendaLinha> linhas,
                                                         std::optional<QString> cliente, qint64 numero) {
    if (linhas.isEmpty() || !accessControlProvider().canRecuperadosVendaImprimir(usuarioDaVenda())) {
        co_return;
    }
    QuarvDialogOptions options;
    options.message =
        QStringLiteral("Venda #") + QString::number(numero) + QStringLiteral(" registrada. Deseja imprimir o cupom?");
    options.actions = QList<QuarvDialogAction>{
        {QStringLiteral("Fechar"), static_cast<int>(CupomEscolha::fechar)},
        {QStringLiteral("Visualizar"), static_cast<int>(CupomEscolha::visualizar)},
        {QStringLiteral("Imprimir"), static_cast<int>(CupomEscolha::imprimir), true},
    };
    options.barrierDismissible = true;
    options.icon = QuarvIcon(QuarvGlyph::print);
    auto asking = showQuarvDialogAs<int>(this, QStringLiteral("Cupom da venda"), QuarvDialogType::info, options);
    const std::optional<std::optional<int>> escolha = co_await guarded(this, std::move(asking));
    // Leaves when the tab is gone, when the dialog was dismissed without a choice, or on "Fechar".
    // The order matters, as each test reads one level deeper than the one before.
    if (!escolha || !*escolha || **escolha == static_cast<int>(CupomEscolha::fechar)) {
        co_return;
    }
    // The preview is awaited without the guard, so the tab may be gone when an error arrives. The
    // handler therefore reaches it only through this pointer.
    const QPointer<ProdutosRecuperadosVendaTab> self(this);
    try {
        const CouponData data = buildRecuperadoCouponDataFromCarrinho(moedaVenda, linhas, cliente,
                                                                      resolveOperatorName(), Clock::current().now(),
                                                                      numero);
        if (**escolha == static_cast<int>(CupomEscolha::imprimir)) {
            CupomRequest request;
            request.orderNumber = QString::number(numero);
            request.data = data;
            request.documentType = CupomDocumentoTipo::venda;
            auto printing = CupomService().imprimir(std::move(request));
            const std::optional<bool> enviado = co_await guarded(this, std::move(printing));
            // Only a true answer is announced; a false one ends here without a message from this
            // tab.
            if (enviado && *enviado) {
                mostrarMensagem(QStringLiteral("Cupom enviado para impressão."), true);
            }
            co_return;
        }
        PdfPreviewScreen::Options preview;
        preview.title = QStringLiteral("Cupom — venda #") + QString::number(numero);
        preview.couponData = data;
        preview.format = CouponFormat::a4;
        auto previewing = PdfPreviewScreen::open(this, std::move(preview));
        // Awaited within the try so that an error from the preview also reaches the handler. No
        // member is touched after it.
        co_await std::move(previewing);
    } catch (...) {
        const QString motivo = userFacingError(std::current_exception());
        if (self) {
            self->mostrarMensagem(QStringLiteral("Falha ao gerar cupom: ") + motivo);
        }
    }
}

}  // namespace qv

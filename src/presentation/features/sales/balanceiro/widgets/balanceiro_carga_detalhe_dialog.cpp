/*
 * Presents one load operation in a dialog, runs the action picked there, and separately cancels an
 * operation's lines from a list. Opening waits for the machine id and the photos, turns the JSON
 * into a display body plus action flags, and builds the view from both. The chosen action leaves
 * the view as an int in the dialog's result, becomes an enum value again and selects the print,
 * PDF or term flow. Cancelling gathers line ids, asks for confirmation and then cancels them one
 * after another. Both entry points are coroutines, so they hold the calling widget in a QPointer
 * and test it before touching it after a wait.
 */
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_detalhe_dialog.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_pdf_flow.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_termo_flow.h"
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_print_flow.h"
#include "presentation/features/sales/widgets/carga_foto_zoom_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/access/access_control.h"
#include "utils/images/decoded_image.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kDetalheSnack = 4000ms;
// Side of a thumbnail button in logical pixels; the icon inside is 4 pixels smaller, which leaves
// room for the border.
constexpr int kMiniatura = 36;
constexpr int kMiniaturasVisiveis = 3;

// Reads the controller's state at the moment of the call, so two calls around a wait can return
// different users, or none.
std::optional<UserAccount> detalheUsuarioAtual() { return AppScope::root().get<AuthController>().state().user; }

// Strings pass unchanged and numbers go through toInt first, so 42.0 reads as "42". Null, missing,
// boolean, array and object values give an empty string, which callers treat as nothing to show.
QString detalheTexto(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(balanceiro_carga::toInt(value));
    }
    return {};
}

// Trimming serves the test alone: "   " becomes the placeholder, while " Ana " is returned with
// its spaces.
QString ouTraco(const QString &value) { return value.trimmed().isEmpty() ? DetalheOperacaoCargaTexts::kVazio : value; }

// Plain text is forced because QLabel otherwise guesses the format, and a name from the data such
// as "<b>x</b>" would be rendered as markup.
QLabel *textoSimples(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The icon argument selects the text format and is not drawn here; the caller puts the glyph
// beside the chip. Without an icon the text is escaped for rich text, so "A & B" or "<x>" shows
// literally. With one, the label is plain text and must get the raw string, since escaping would
// put "&amp;" on screen.
QLabel *chip(const QString &text, QWidget *parent, const QuarvIcon &icon = {}) {
    const AppColors &colors = AppColors::current();
    auto *label = new QLabel(parent);
    label->setObjectName(u"cargaDetalheChip"_s);
    label->setTextFormat(Qt::RichText);
    QString html = text.toHtmlEscaped();
    if (!icon.isNull()) {
        label->setTextFormat(Qt::PlainText);
        html = text;
    }
    label->setText(html);
    label->setStyleSheet(u"QLabel#cargaDetalheChip { border: 1px solid %1; border-radius: 8px; padding: 4px 10px; }"_s
                             .arg(colors.outline.name()));
    // Takes the raw text, so a screen reader doesn't read out escaped entities.
    label->setAccessibleName(text);
    return label;
}

// The pixmap is rendered at the parent's device pixel ratio to stay sharp on dense screens, while
// the fixed size keeps the label at the logical size.
QLabel *icone(QuarvGlyph glyph, int size, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(QuarvIcon(glyph).pixmap(size, AppColors::current().onSurfaceVariant, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// The rounded surface, min(0.9 × the window's width, 560) wide.
class DetalheFrame final : public QuarvDialogFrame, public QuarvScreenAdaptive {
public:
    using QuarvDialogFrame::QuarvDialogFrame;
    void adaptToScreen(const QuarvScreenMetrics &metrics) override {
        // An empty size is ignored and the earlier cap stays in force. A window 500 wide gives
        // 450; one 800 wide gives 720, which is cut to 560.
        if (!metrics.size.isEmpty()) {
            setMaximumWidth(std::min(qRound(metrics.size.width() * 0.9), 560));
        }
    }
};

}  // namespace

// The body is stored first because the build methods read m_body, and photo clicks still need its
// callback after construction. The action flags are used just to build the buttons and are not
// kept.
DetalheOperacaoCargaView::DetalheOperacaoCargaView(DetalheOperacaoCargaBody body, DetalheOperacaoCargaAcoes acoes,
                                                   QWidget *parent)
    : QWidget(parent), m_body(std::move(body)) {
    setObjectName(u"cargaDetalhe"_s);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(24, 24, 24, 16);
    raiz->setSpacing(12);

    auto *titulo = textoSimples(DetalheOperacaoCargaTexts::kTituloPrefixo + m_body.codigo, this);
    titulo->setObjectName(u"cargaDetalheTitulo"_s);
    QFont fonteTitulo = titulo->font();
    // The enlarged size is also passed to montarCabecalho, so the operation code below matches the
    // title.
    fonteTitulo.setPointSizeF(fonteTitulo.pointSizeF() * 1.4);
    titulo->setFont(fonteTitulo);
    raiz->addWidget(titulo);

    auto *conteudo = new QWidget;
    auto *corpo = new QVBoxLayout(conteudo);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(8);

    montarCabecalho(conteudo, corpo, fonteTitulo.pointSizeF());

    auto *cartoes = new QVBoxLayout;
    cartoes->setSpacing(4);
    for (const QJsonObject &linha : std::as_const(m_body.linhas)) {
        cartoes->addWidget(montarCartaoLinha(linha, conteudo));
    }
    corpo->addLayout(cartoes);
    // Takes up spare height, so a short list of cards stays at the top rather than spreading out.
    corpo->addStretch(1);

    auto *rolagem = new QuarvFitScrollArea(this);
    rolagem->setContent(conteudo);
    raiz->addWidget(rolagem, 1);

    // Added to the outer layout, not to the scrolled content, so the buttons stay in view however
    // many cards there are.
    raiz->addLayout(montarAcoes(acoes));
}

// The code, the chips (direction, status, plate), the information lines and
// the materials' heading.
void DetalheOperacaoCargaView::montarCabecalho(QWidget *conteudo, QVBoxLayout *corpo, qreal tamanhoTitulo) {
    auto *codigo = textoSimples(m_body.codigo, conteudo);
    codigo->setObjectName(u"cargaDetalheCodigo"_s);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system fixed font comes with its own size, so the title's size has to be set explicitly.
    mono.setPointSizeF(tamanhoTitulo);
    mono.setBold(true);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    codigo->setFont(mono);
    corpo->addWidget(codigo);

    auto *chips = new QWidget(conteudo);
    auto *fluxo = new QuarvFlowLayout(8, chips);
    fluxo->setContentsMargins(0, 0, 0, 0);
    // The direction chip is added unconditionally; the status and plate chips are left out when
    // their text is empty, so no blank outline appears.
    fluxo->addWidget(chip(m_body.sentidoLabel, chips));
    if (!m_body.statusLabel.isEmpty()) {
        fluxo->addWidget(chip(m_body.statusLabel, chips));
    }
    if (!m_body.placa.isEmpty()) {
        // Glyph and chip share one widget so that the flow layout wraps them together and can't
        // leave the glyph alone at the end of a row.
        auto *placa = new QWidget(chips);
        auto *linhaPlaca = new QHBoxLayout(placa);
        linhaPlaca->setContentsMargins(0, 0, 0, 0);
        linhaPlaca->setSpacing(4);
        linhaPlaca->addWidget(icone(QuarvGlyph::localShipping, 16, placa));
        linhaPlaca->addWidget(chip(u"Placa "_s + m_body.placa, placa, QuarvGlyph::localShipping));
        fluxo->addWidget(placa);
    }
    corpo->addWidget(chips);

    auto *info = new QGridLayout;
    info->setHorizontalSpacing(8);
    info->setVerticalSpacing(6);
    info->setColumnMinimumWidth(0, 160);
    const QList<QPair<QString, QString>> linhasInfo{{DetalheOperacaoCargaTexts::kResponsavel, m_body.responsavel},
                                                    {DetalheOperacaoCargaTexts::kCliente, m_body.cliente},
                                                    {DetalheOperacaoCargaTexts::kMotorista, m_body.motorista},
                                                    {DetalheOperacaoCargaTexts::kData, m_body.dataHora}};
    for (int i = 0; i < linhasInfo.size(); ++i) {
        auto *rotulo = textoSimples(linhasInfo.at(i).first, conteudo);
        QFont semi = rotulo->font();
        semi.setWeight(QFont::DemiBold);
        rotulo->setFont(semi);
        rotulo->setFixedWidth(160);
        rotulo->setWordWrap(true);
        // A blank value becomes the placeholder, so all four rows stay in place whatever the
        // operation contains.
        auto *valor = textoSimples(ouTraco(linhasInfo.at(i).second), conteudo);
        valor->setWordWrap(true);
        // Top alignment keeps the label level with the first text line when a long value wraps.
        info->addWidget(rotulo, i, 0, Qt::AlignTop);
        info->addWidget(valor, i, 1, Qt::AlignTop);
    }
    corpo->addLayout(info);

    // The number is the size of the same list the cards are built from, so heading and cards
    // agree.
    auto *materiais = textoSimples(u"Materiais ("_s + QString::number(m_body.linhas.size()) + u")"_s, conteudo);
    QFont semi = materiais->font();
    semi.setWeight(QFont::DemiBold);
    materiais->setFont(semi);
    corpo->addWidget(materiais);
}

// One material line's card: the material and its weight, then the plate, the
// photos and the packing.
QFrame *DetalheOperacaoCargaView::montarCartaoLinha(const QJsonObject &linha, QWidget *conteudo) {
    const AppColors &colors = AppColors::current();
    auto *cartao = new QFrame(conteudo);
    cartao->setObjectName(u"cargaDetalheLinha"_s);
    cartao->setStyleSheet(u"QFrame#cargaDetalheLinha { border: 1px solid %1; border-radius: 6px; }"_s.arg(
        colors.outlineVariant.name()));
    auto *col = new QVBoxLayout(cartao);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(4);

    auto *primeira = new QHBoxLayout;
    const QJsonValue nomeValor = linha.value(u"material_nome"_s);
    // A missing or null name falls back to "Material"; an empty string is not replaced.
    const QString nome = nomeValor.isUndefined() || nomeValor.isNull() ? u"Material"_s : detalheTexto(nomeValor);
    auto *material = textoSimples(nome, cartao);
    material->setObjectName(u"cargaDetalheMaterial"_s);
    material->setWordWrap(true);
    // Caps a wrapped name at two text lines, so a very long one can't stretch the card.
    material->setMaximumHeight(material->fontMetrics().lineSpacing() * 2);
    auto *peso = textoSimples(balanceiro_carga::pesoLinhaDetalhe(linha), cartao);
    peso->setObjectName(u"cargaDetalhePeso"_s);
    primeira->addWidget(material, 1);
    primeira->addWidget(peso, 0, Qt::AlignTop | Qt::AlignRight);
    col->addLayout(primeira);

    auto *segunda = new QHBoxLayout;
    segunda->setSpacing(6);
    // The plate belongs to the operation, not to the line, so the cards of one operation repeat
    // the same plate.
    if (!m_body.placa.isEmpty()) {
        segunda->addWidget(icone(QuarvGlyph::localShipping, 14, cartao));
        segunda->addWidget(textoSimples(m_body.placa, cartao));
    }
    segunda->addWidget(icone(QuarvGlyph::visibility, 14, cartao));
    const qint64 id = balanceiro_carga::toInt(linha.value(u"id"_s));
    // Photos are looked up by line id. value() returns an empty list for an unknown id without
    // inserting it, and that leads to the no-photos text.
    const QList<FotoCargaDetalhe> fotos = m_body.fotosPorLinha.value(id);
    if (fotos.isEmpty()) {
        segunda->addWidget(textoSimples(DetalheOperacaoCargaTexts::kSemFotos, cartao));
    } else {
        montarFotos(segunda, fotos, cartao);
    }
    segunda->addStretch(1);
    segunda->addWidget(icone(QuarvGlyph::inventory, 14, cartao));
    auto *embalagem = textoSimples(balanceiro_carga::embalagemLinhaDetalhe(linha), cartao);
    embalagem->setObjectName(u"cargaDetalheEmbalagem"_s);
    embalagem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    segunda->addWidget(embalagem);
    col->addLayout(segunda);
    return cartao;
}

// The first photos of a line as thumbnails (a tap opens one), and how many more.
void DetalheOperacaoCargaView::montarFotos(QHBoxLayout *segunda, const QList<FotoCargaDetalhe> &fotos,
                                           QWidget *cartao) {
    const AppColors &colors = AppColors::current();
    // The device pixel ratio goes to the decoder so that thumbnails are decoded with physical
    // pixels in mind.
    const ImageDecodeContext decode = ImageDecodeContext{.devicePixelRatio = devicePixelRatioF()};
    const qsizetype visiveis = std::min<qsizetype>(fotos.size(), kMiniaturasVisiveis);
    for (qsizetype i = 0; i < visiveis; ++i) {
        const FotoCargaDetalhe &foto = fotos.at(i);
        auto *miniatura = new QToolButton(cartao);
        miniatura->setObjectName(u"cargaDetalheFoto"_s);
        miniatura->setFixedSize(kMiniatura, kMiniatura);
        miniatura->setIconSize(QSize(kMiniatura - 4, kMiniatura - 4));
        miniatura->setStyleSheet(
            u"QToolButton#cargaDetalheFoto { border: 1px solid %1; border-radius: 4px; }"_s.arg(
                colors.outlineVariant.name()));
        // A null pointer and an empty array both count as having no bytes; the pointer is tested
        // first because it is dereferenced further down.
        const bool temBytes = foto.bytes && !foto.bytes->isEmpty();
        QImage imagem;
        if (temBytes) {
            imagem = decodedMemoryImage(*foto.bytes, decode,
                                        DecodedImageOptions{.fit = ImageFit::cover,
                                                            .width = kMiniatura,
                                                            .maxCachePx = 128})
                         .image;
        }
        if (!imagem.isNull()) {
            // The decoded image may not be square, so the centred square is cut out. For 48 by 36,
            // lado is 36 and the cut starts at x = 6, y = 0, dropping 6 pixels on either side.
            const int lado = std::min(imagem.width(), imagem.height());
            const QImage recorte = imagem.copy((imagem.width() - lado) / 2, (imagem.height() - lado) / 2, lado, lado);
            miniatura->setIcon(QIcon(QPixmap::fromImage(recorte)));
        } else {
            // Reached when there are no bytes or when decoding failed. The property marks the
            // button as broken for code that inspects the widget.
            miniatura->setIcon(QuarvIcon(QuarvGlyph::image).toQIcon(20, colors.error));
            miniatura->setProperty("quebrada", true);
        }
        // Depends on the bytes, not on a successful decode: a photo that could not be shown as a
        // thumbnail still responds to a click, while one without bytes does nothing.
        if (temBytes) {
            // The lambda needs its own copy because foto refers to a list local to
            // montarCartaoLinha, gone by the time of a click. QByteArray is implicitly shared, so
            // the copy does not duplicate the data.
            const QByteArray bytes = *foto.bytes;
            connect(miniatura, &QToolButton::clicked, this, [this, bytes] {
                if (m_body.onFotoTap) {
                    m_body.onFotoTap(bytes);
                }
            });
        }
        segunda->addWidget(miniatura);
    }
    // Five photos give three thumbnails and "+2"; exactly three give no label.
    if (fotos.size() > kMiniaturasVisiveis) {
        auto *mais = textoSimples(u"+"_s + QString::number(fotos.size() - kMiniaturasVisiveis), cartao);
        mais->setObjectName(u"cargaDetalheMaisFotos"_s);
        segunda->addWidget(mais);
    }
}

// The layout is returned without a parent and the constructor adds it to the outer one, which
// takes ownership. The buttons are children of the view from the start.
QuarvFlowLayout *DetalheOperacaoCargaView::montarAcoes(const DetalheOperacaoCargaAcoes &acoes) {
    auto *botoes = new QuarvFlowLayout(8);
    auto addAcao = [this, botoes](const QString &label, QuarvGlyph glyph, DetalheOperacaoCargaAcao acao) {
        auto *button = new QPushButton(label, this);
        // Keeps Enter from triggering an action button; the close button is made the default
        // instead.
        button->setAutoDefault(false);
        button->setIcon(QuarvIcon(glyph).toQIcon(18, AppColors::current().primary));
        connect(button, &QPushButton::clicked, this, [this, acao] {
            // The signal goes out before the dialog is closed, so listeners hear the choice first.
            // The int passed to the close call is what showDetalheOperacaoCargaDialog converts
            // back.
            Q_EMIT acaoEscolhida(acao);
            closeQuarvDialog(this, QVariant(static_cast<int>(acao)));
        });
        botoes->addWidget(button);
    };
    if (acoes.imprimirCupom) {
        addAcao(DetalheOperacaoCargaTexts::kImprimirCupom, QuarvGlyph::print, DetalheOperacaoCargaAcao::imprimirCupom);
    }
    if (acoes.pdfA4) {
        addAcao(DetalheOperacaoCargaTexts::kPdfA4, QuarvGlyph::pictureAsPdf, DetalheOperacaoCargaAcao::pdfA4);
    }
    // One flag governs both term buttons, so viewing and generating are offered together or not at
    // all.
    if (acoes.termo) {
        addAcao(DetalheOperacaoCargaTexts::kVerTermo, QuarvGlyph::receiptLong, DetalheOperacaoCargaAcao::verTermo);
        addAcao(DetalheOperacaoCargaTexts::kGerarTermo, QuarvGlyph::draw, DetalheOperacaoCargaAcao::gerarTermo);
    }
    auto *fechar = new QPushButton(DetalheOperacaoCargaTexts::kFechar, this);
    fechar->setAutoDefault(false);
    fechar->setDefault(true);
    // Closes without a value, which the waiting coroutine reports as no action.
    connect(fechar, &QPushButton::clicked, this, [this] { closeQuarvDialog(this); });
    botoes->addWidget(fechar);
    return botoes;
}

// Shows the view and waits for it to close. The result is an action when one was clicked, and
// nullopt when the dialog was closed or dismissed through the barrier.
QCoro::Task<std::optional<DetalheOperacaoCargaAcao>> showDetalheOperacaoCargaDialog(QWidget *context,
                                                                                   DetalheOperacaoCargaBody body,
                                                                                   DetalheOperacaoCargaAcoes acoes) {
    auto *view = new DetalheOperacaoCargaView(std::move(body), acoes);
    auto *frame = new DetalheFrame(view);
    // Starting cap, in force until adaptToScreen receives a usable size.
    frame->setMaximumWidth(560);
    withQuarvActionTheme(frame);
    auto showing = showQuarvDialogRoute(context, frame, QuarvRouteOptions{.barrierDismissible = true});
    const std::optional<QVariant> result = co_await std::move(showing);
    const std::optional<int> value = quarvValueAs<int>(result);
    // Guards the cast below. The upper bound names gerarTermo, so an action numbered after it
    // would be dropped as no choice unless this bound moves too.
    if (!value || *value < 0 || *value > static_cast<int>(DetalheOperacaoCargaAcao::gerarTermo)) {
        co_return std::nullopt;
    }
    co_return static_cast<DetalheOperacaoCargaAcao>(*value);
}

namespace {

// Texts and permissions travel together because both derive from the same status and direction.
struct DetalheCabecalho {
    DetalheOperacaoCargaBody body;
    DetalheOperacaoCargaAcoes acoes;
};

// Fills the body from the operation's JSON and works out which actions to offer. Photos and the
// tap callback are left for the caller to set.
DetalheCabecalho detalheCabecalho(const QJsonObject &operacao, const QList<QJsonObject> &linhas,
                                  const QString &machineId) {
    DetalheCabecalho out;
    DetalheOperacaoCargaBody &b = out.body;
    b.codigo = detalheTexto(operacao.value(u"codigo_operacao"_s));
    const QString sentido = balanceiro_carga::sentidoDaOperacao(operacao);
    b.sentidoLabel = balanceiro_carga::rotuloSentido(sentido);
    b.placa = balanceiro_carga::valorOuDaPrimeiraLinha(operacao, linhas, u"placa"_s);
    b.responsavel = detalheTexto(operacao.value(u"responsavel_marcacao_nome"_s)).trimmed();
    b.cliente = detalheTexto(operacao.value(u"cliente_nome"_s)).trimmed();
    b.motorista = balanceiro_carga::valorOuDaPrimeiraLinha(operacao, linhas, u"motorista_nome"_s);
    const QString status = balanceiro_carga::statusDaOperacao(operacao);
    QString dispositivoId = detalheTexto(operacao.value(QLatin1String(balanceiro_carga::kDispositivoId)));
    // The fallback depends on the key being absent, not on its value being empty: a key present
    // with null gives an empty id and dispositivo_id is not consulted. The device name below
    // follows the same rule.
    if (!operacao.contains(QLatin1String(balanceiro_carga::kDispositivoId))) {
        dispositivoId = detalheTexto(operacao.value(u"dispositivo_id"_s));
    }
    QString dispositivoNome = detalheTexto(operacao.value(QLatin1String(balanceiro_carga::kDispositivoNome)));
    if (!operacao.contains(QLatin1String(balanceiro_carga::kDispositivoNome))) {
        dispositivoNome = detalheTexto(operacao.value(u"dispositivo_nome"_s));
    }
    b.statusLabel = balanceiro_carga::rotuloStatusCarga(status, dispositivoId, dispositivoNome, machineId);
    b.dataHora = balanceiro_carga::formatarDataHoraCarga(balanceiro_carga::dataHoraTexto(operacao));
    b.linhas = linhas;

    const std::optional<UserAccount> user = detalheUsuarioAtual();
    AccessControl &access = accessControlProvider();
    // Defined by exclusion: a status other than these two counts as registered, including one this
    // code doesn't name.
    const bool registrada = status != u"RASCUNHO"_s && status != u"DESCARTADA"_s;
    out.acoes.imprimirCupom = registrada;
    out.acoes.pdfA4 = registrada && access.canFilteredQuantity(user);
    // Three conditions must hold together: an outgoing operation, still active, and a user with
    // the required role. An operation in the other direction never offers the term.
    out.acoes.termo = sentido == u"SAIDA"_s && status == u"ATIVA"_s && access.isMasterOrGerente(user);
    return out;
}

// The active lines' ids (each once); every id of the operation when it
// carries no lines.
QList<qint64> idsParaCancelar(const QJsonObject &operacao, const QList<qint64> &ids) {
    const QList<QJsonObject> linhas = balanceiro_carga::linhasDaOperacao(operacao, false);
    // The fallback ids are returned as given, without the status check or the removal of
    // duplicates done below.
    if (linhas.isEmpty()) {
        return ids;
    }
    QList<qint64> cancelar;
    QSet<qint64> vistos;
    for (const QJsonObject &linha : linhas) {
        const QJsonValue statusValor = linha.value(u"status"_s);
        // A line without a status counts as active, and upper-casing lets "ativa" match. Lines (7,
        // ATIVA), (7, ATIVA), (8, CANCELADA) and (0, ATIVA) give just 7: the repeat, the inactive
        // line and the non-positive id are skipped.
        const QString status =
            statusValor.isUndefined() || statusValor.isNull() ? u"ATIVA"_s : detalheTexto(statusValor).toUpper();
        const qint64 id = balanceiro_carga::toInt(linha.value(u"id"_s));
        if (status == u"ATIVA"_s && id > 0 && !vistos.contains(id)) {
            vistos.insert(id);
            cancelar.append(id);
        }
    }
    // Empty here means that lines exist but none can be cancelled, which the caller reports as
    // already cancelled.
    return cancelar;
}

// Gives the cancellation call a login even when nobody is signed in.
QString loginOuDesconhecido(const std::optional<UserAccount> &user) { return user ? user->usuarioLogin : u"unknown"_s; }

void detalheAviso(QWidget *section, const QString &text) { QuarvFeedback::showInfoSnack(section, text, kDetalheSnack); }

}  // namespace

// Parameters are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first suspension. An operation without lines ends quietly,
// before any progress is shown.
QCoro::Task<> abrirDetalheOperacaoCarga(QWidget *section, QJsonObject operacao, ImprimirCupomCarga imprimirCupom) {
    const QPointer<QWidget> alive(section);
    const QList<QJsonObject> linhas = balanceiro_carga::linhasDaOperacao(operacao, true);
    if (linhas.isEmpty()) {
        co_return;
    }
    // Held in a QPointer because the indicator can be destroyed during the waits, for example
    // along with its parent.
    QPointer<OrderRowActionsProgress> espera = OrderRowActionsProgress::open(section, QString());
    FotosCargaPorLinha fotos;
    QString machineId;
    try {
        auto resolving = resolveMachineId();
        machineId = co_await std::move(resolving);
        SalesLocalDataSource source;
        auto loading = carregarFotosLinhasCarga(source, linhas);
        fotos = co_await std::move(loading);
    } catch (...) {
        if (espera) {
            espera->close();
        }
        throw;
    }
    if (espera) {
        espera->close();
    }
    // Comes after closing the indicator, so that is taken down even when the section has gone.
    if (!alive) {
        co_return;
    }
    DetalheCabecalho cabecalho = detalheCabecalho(operacao, linhas, machineId);
    cabecalho.body.fotosPorLinha = std::move(fotos);
    // Captures the QPointer rather than the raw section, since a tap can come much later. The zoom
    // dialog is spawned as its own task, so the details dialog stays open beneath it.
    cabecalho.body.onFotoTap = [alive](QByteArray bytes) {
        if (alive) {
            spawn(showCargaFotoZoomDialog(alive.data(), std::move(bytes)));
        }
    };
    auto showing = showDetalheOperacaoCargaDialog(section, std::move(cabecalho.body), cabecalho.acoes);
    const std::optional<DetalheOperacaoCargaAcao> acao = co_await std::move(showing);
    // Past this point the details dialog has closed. The section is checked again because the user
    // may have left the screen while it was open.
    if (!acao || !alive) {
        co_return;
    }
    switch (*acao) {
    case DetalheOperacaoCargaAcao::imprimirCupom: {
        // A printing function supplied by the caller takes precedence. The built-in flow reports
        // through a callback that tests the section itself, as its messages can arrive after
        // further waits.
        if (imprimirCupom) {
            auto printing = imprimirCupom(section, operacao);
            co_await std::move(printing);
        } else {
            auto printing = imprimirCupomOperacaoCarga(section, operacao, [alive](const QString &text) {
                if (alive) {
                    detalheAviso(alive.data(), text);
                }
            });
            co_await std::move(printing);
        }
        break;
    }
    case DetalheOperacaoCargaAcao::pdfA4: {
        auto generating = gerarPdfOperacaoCarga(section, operacao);
        co_await std::move(generating);
        break;
    }
    case DetalheOperacaoCargaAcao::verTermo: {
        auto viewing = visualizarTermoCargaFinalizada(section, operacao);
        co_await std::move(viewing);
        break;
    }
    case DetalheOperacaoCargaAcao::gerarTermo: {
        auto generating = gerarTermoCargaFinalizada(section, operacao);
        co_await std::move(generating);
        break;
    }
    }
}

QCoro::Task<> cancelarSaidaCargaDaLista(QWidget *section, QJsonObject operacao, std::function<void()> recarregar) {
    const QPointer<QWidget> alive(section);
    const QList<qint64> ids = balanceiro_carga::idsCargaDaOperacao(operacao);
    // No ids at all ends silently, whereas ids with nothing left to cancel, tested next, produce a
    // notice.
    if (ids.isEmpty()) {
        co_return;
    }
    const QList<qint64> cancelar = idsParaCancelar(operacao, ids);
    if (cancelar.isEmpty()) {
        detalheAviso(section, DetalheOperacaoCargaTexts::kJaCancelada);
        co_return;
    }
    const QString palavra = balanceiro_carga::palavraSentido(balanceiro_carga::sentidoDaOperacao(operacao));
    auto asking = showConfirmActionDialog(
        section, u"Cancelar "_s + palavra + u"?"_s,
        u"Operação "_s + detalheTexto(operacao.value(u"codigo_operacao"_s)) +
            u": estorna bags/pallets de todas as linhas ativas e mantém o registro no histórico."_s,
        u"Cancelar "_s + palavra,
        QuarvConfirmActionOptions{.cancelLabel = DetalheOperacaoCargaTexts::kVoltar, .destructive = true});
    const bool confirmed = co_await std::move(asking);
    // Nothing has been changed up to here, so declining leaves the operation as it was.
    if (!confirmed) {
        co_return;
    }
    // Read after the confirmation, so the cancellation is recorded under whoever is signed in at
    // that moment.
    const std::optional<UserAccount> user = detalheUsuarioAtual();
    const QString login = loginOuDesconhecido(user);
    SalesLocalDataSource source;
    int sucessos = 0;
    // Lines are cancelled one at a time, and a false result or an exception does not stop the
    // rest. With three ids where the second throws, the first and third are still attempted and
    // sucessos can reach 2.
    for (const qint64 id : std::as_const(cancelar)) {
        try {
            auto cancelling = source.cancelarSaidaCarga(id, login);
            const bool ok = co_await std::move(cancelling);
            sucessos += ok ? 1 : 0;
        } catch (...) {
        }
    }
    // Tested after the loop, not inside it: if the section disappears midway the remaining lines
    // are still cancelled, and just the message and the reload are skipped.
    if (!alive) {
        co_return;
    }
    // The error message is for total failure. A partial result is announced as a success with the
    // number of lines cancelled, and the list is reloaded when at least one line changed.
    if (sucessos == 0) {
        QuarvFeedback::showErrorSnack(section, DetalheOperacaoCargaTexts::kFalhaCancelar, kDetalheSnack);
        co_return;
    }
    QuarvFeedback::showSuccessSnack(section,
                                    palavra + u" cancelada ("_s + QString::number(sucessos) +
                                        u" linha(s); histórico preservado)."_s,
                                    kDetalheSnack);
    if (recarregar) {
        recarregar();
    }
}

}  // namespace qv

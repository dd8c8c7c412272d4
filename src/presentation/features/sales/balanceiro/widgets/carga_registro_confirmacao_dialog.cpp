/*
 * Shows the summary of a load and waits until the operator confirms it or goes back.
 * confirmarRegistroCarga builds the form and its two buttons, opens the dialog and awaits it. The
 * answer travels as a number in a QVariant, 0 for back, 1 for confirmed and 2 for confirmed with
 * the term to be signed, and becomes a CargaConfirmacaoResultado at the end. The form lays out its
 * texts once from its own copy of the summary, while the gallery is rebuilt through the tab's
 * callbacks before and after a photo is added or removed. m_ocupado lets one photo operation run
 * at a time.
 */
#include "presentation/features/sales/balanceiro/widgets/carga_registro_confirmacao_dialog.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/balanceiro/controller/carga_registro.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/images/decoded_image.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using ConfTexts = CargaConfirmacaoTexts;

// Width of the body inside the scroll area. The scroll area's minimum (480 + 16 = 496) and the
// dialog's maximum (480 + 96 = 576) are derived from it, so changing it moves all three.
constexpr int kConfLarguraConteudo = 480;
constexpr int kConfMiniatura = 72;
// How far the remove button sticks out above and to the right of a photo; a thumbnail's box is
// therefore 72 + 6 = 78 px on each side.
constexpr int kConfAlemDaMiniatura = 6;

// Starts from the widget's own font, so the family and the other attributes stay and just size and
// weight change.
QFont confFonte(const QWidget *w, qreal pontos, int peso = QFont::Normal) {
    QFont font = w->font();
    font.setPointSizeF(pontos);
    font.setWeight(static_cast<QFont::Weight>(peso));
    return font;
}

QLabel *confTextoPequeno(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(confFonte(label, 11));
    return label;
}

// One summary line: the label in a 100 px column, then the value.
QWidget *confLinhaResumo(const QString &rotulo, const QString &valor, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    auto *label = new QLabel(rotulo, row);
    // The fixed width lines the values up in one column from row to row, whatever the length of
    // their labels.
    label->setFixedWidth(100);
    label->setFont(confFonte(label, 13, QFont::DemiBold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *value = new QLabel(valor, row);
    value->setObjectName(u"cargaResumoValor"_s);
    value->setAccessibleName(rotulo);
    value->setFont(confFonte(value, 13));
    value->setWordWrap(true);
    // Names and codes are typed data; as plain text, a value holding markup characters shows them
    // as they are instead of being read as rich text.
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label, 0, Qt::AlignTop);
    layout->addWidget(value, 1, Qt::AlignTop);
    return row;
}

// A material line: small text, at most two lines, cut with an ellipsis.
class ConfLinhaMaterialLabel : public QLabel {
public:
    // The font is set before the maximum height is worked out, because fontMetrics() follows it.
    // The height is two lines plus the 2 px bottom margin: with a line spacing of 15 px it is 32
    // px. The tooltip and the accessible name keep the full text even when the visible one is cut.
    ConfLinhaMaterialLabel(QString texto, QWidget *parent) : QLabel(parent), m_texto(std::move(texto)) {
        setObjectName(u"cargaConfirmacaoLinha"_s);
        setFont(confFonte(this, 11));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setToolTip(m_texto);
        setAccessibleName(m_texto);
        setContentsMargins(0, 0, 0, 2);
        setMaximumHeight(fontMetrics().lineSpacing() * 2 + 2);
        setText(m_texto);
    }
    const QString &textoCompleto() const { return m_texto; }

protected:
    // Works out the visible text again for the new width, starting from m_texto and not from what
    // is shown, so words cut in a narrow label come back when it grows.
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        const QFontMetrics metrics = fontMetrics();
        // Before layout the width can be zero or less; at least 1 px keeps the measuring calls
        // meaningful.
        const int largura = qMax(1, contentsRect().width());
        // The 10000 px height is just a tall space to wrap in, so the measured height is that of
        // the whole text. Two lines or fewer need no cut.
        if (metrics.boundingRect(QRect(0, 0, largura, 10000), Qt::TextWordWrap, m_texto).height() <=
            metrics.lineSpacing() * 2) {
            mostrar(m_texto);
            return;
        }
        // Keeps the first line whole and elides the rest into the second.
        QString primeira;
        int corte = 0;
        // Finds the longest prefix that fits on one line. The prefix is measured as a whole, so
        // kerning between its letters counts. If not even the first character fits, corte stays 0
        // and the whole text goes to the second line.
        for (int i = 1; i <= m_texto.size(); ++i) {
            if (metrics.horizontalAdvance(m_texto.left(i)) > largura) {
                break;
            }
            corte = i;
        }
        // Moves the cut back to a word boundary. For a text starting "Cobre misto limpo" with
        // corte 14, the prefix is "Cobre misto li", its last space is at 11 and corte becomes 12,
        // so "limpo" opens the second line. A first word too long for the line has no space to go
        // back to and is split where it stops fitting.
        const int espaco = m_texto.left(corte).lastIndexOf(u' ');
        if (espaco > 0 && corte < m_texto.size()) {
            corte = espaco + 1;
        }
        primeira = m_texto.left(corte);
        const QString resto = metrics.elidedText(m_texto.mid(corte), Qt::ElideRight, largura);
        // The explicit line break fixes where the second line begins; the space left at the end of
        // the first is trimmed.
        mostrar(primeira.trimmed() + u'\n' + resto);
    }

private:
    // A new text changes the label's size hint and can lead to another resize, so an equal text is
    // left alone and the resizing settles.
    void mostrar(const QString &texto) {
        if (text() != texto) {
            setText(texto);
        }
    }

    // The full text; text() may hold the cut version.
    QString m_texto;
};

// A 72 px photo with rounded corners, or a grey tile while its bytes are missing.
class ConfMiniaturaFoto : public QWidget {
public:
    // Decodes once, here, and paintEvent just draws the result. Null or empty bytes leave m_imagem
    // null, which selects the grey tile.
    ConfMiniaturaFoto(const ImagemCargaRascunho &foto, QWidget *parent) : QWidget(parent) {
        setObjectName(u"cargaFotoOperacao"_s);
        setFixedSize(kConfMiniatura, kConfMiniatura);
        if (foto.bytes && !foto.bytes->isEmpty()) {
            DecodedImageOptions options;
            options.fit = ImageFit::cover;
            options.width = kConfMiniatura;
            options.height = kConfMiniatura;
            // On the first draw the form has no native window yet, so the handle passed is null; a
            // redraw in the open dialog can pass the real one.
            const ImageDecodeContext contexto =
                ImageDecodeContext::fromWindow(parent && parent->window() ? parent->window()->windowHandle() : nullptr);
            m_imagem = decodedMemoryImage(*foto.bytes, contexto, options);
        }
    }
    bool temImagem() const { return !m_imagem.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip is set before either branch, so the photo and the grey tile get the same
        // rounded corners.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        painter.setClipPath(clip);
        if (!m_imagem.isNull()) {
            paintDecodedImage(painter, QRectF(rect()), m_imagem);
            return;
        }
        painter.fillRect(rect(), QColor::fromRgba(0xFFEEEEEE));
        // Centres the 28 px icon: (72 - 28) / 2 = 22, so it covers 22 to 50 on both axes.
        const QRectF icone(QPointF((width() - 28) / 2.0, (height() - 28) / 2.0), QSizeF(28, 28));
        QuarvIcon(QuarvGlyph::image).paint(&painter, icone, QColor(0xFF9E9E9E));
    }

private:
    DecodedImage m_imagem;
};

}  // namespace

// The flag wins over a name that is also present. A name made of blanks counts as empty and shows
// the dash.
QString CargaConfirmacaoResumo::clienteTexto() const {
    if (clienteNaoIdentificado) {
        return ConfTexts::naoIdentificado;
    }
    const QString nome = clienteNome.trimmed();
    return nome.isEmpty() ? ConfTexts::vazio : nome;
}

// Trims and uppercases for display alone: " abc1d23 " shows as "ABC1D23", while the stored placa
// keeps its form.
QString CargaConfirmacaoResumo::placaTexto() const {
    const QString texto = placa.trimmed().toUpper();
    return texto.isEmpty() ? ConfTexts::vazio : texto;
}

QString CargaConfirmacaoResumo::motoristaTexto() const {
    const QString nome = motoristaNome.trimmed();
    return nome.isEmpty() ? ConfTexts::vazio : nome;
}

// Builds the summary from top to bottom in one pass. Nothing here is refreshed later except the
// photo part, so a change to the load after opening does not show.
CargaRegistroConfirmacaoForm::CargaRegistroConfirmacaoForm(CargaConfirmacaoResumo resumo,
                                                           CargaConfirmacaoFotos fotos, QWidget *parent)
    : QWidget(parent), m_resumo(std::move(resumo)), m_fotos(std::move(fotos)) {
    setObjectName(u"cargaRegistroConfirmacao"_s);
    const QString tipo = carga_registro::tituloSentido(m_resumo.sentido);
    const bool saida = carga_registro::ehSaida(m_resumo.sentido);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"cargaConfirmacaoScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Without a horizontal bar, content wider than the view could not be reached, which is why the
    // body has a fixed width and the area a minimum above it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *body = new QWidget(scroll);
    body->setFixedWidth(kConfLarguraConteudo);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(confTextoPequeno(ConfTexts::dica, body));
    column->addSpacing(12);

    const QString codigo = m_resumo.codigoOperacao.trimmed();
    column->addWidget(confLinhaResumo(u"Operação"_s, codigo.isEmpty() ? ConfTexts::vazio : codigo, body));
    column->addWidget(confLinhaResumo(u"Sentido"_s, tipo, body));
    column->addWidget(confLinhaResumo(u"Cliente"_s, m_resumo.clienteTexto(), body));
    column->addWidget(confLinhaResumo(u"Caminhão"_s, m_resumo.placaTexto(), body));
    column->addWidget(confLinhaResumo(u"Motorista"_s, m_resumo.motoristaTexto(), body));
    // The total is summed from the same lines that are listed below, so the two agree.
    column->addWidget(confLinhaResumo(
        u"Peso total"_s, carga_registro::pesoTexto(carga_registro::pesoTotal(m_resumo.linhas)) + u" kg"_s, body));
    column->addWidget(
        confLinhaResumo(ConfTexts::materiais, QString::number(m_resumo.linhas.size()), body));
    column->addSpacing(8);

    auto *materiais = new QLabel(ConfTexts::materiais, body);
    materiais->setFont(confFonte(materiais, 12, QFont::Bold));
    column->addWidget(materiais);
    column->addSpacing(4);
    for (const ItemCargaRascunho &linha : std::as_const(m_resumo.linhas)) {
        column->addWidget(new ConfLinhaMaterialLabel(carga_registro::linhaResumo(linha), body));
    }

    // The checkbox exists for a departure alone. For an arrival m_termo stays null, and users of
    // termoCheck() must allow for that.
    if (saida) {
        column->addSpacing(12);
        m_termo = new QCheckBox(ConfTexts::termo, body);
        m_termo->setObjectName(u"cargaExigirTermo"_s);
        m_termo->setFont(confFonte(m_termo, 14, QFont::DemiBold));
        m_termo->setChecked(false);
        column->addWidget(m_termo);
        auto *subtitulo = confTextoPequeno(ConfTexts::termoDica, body);
        subtitulo->setContentsMargins(24, 0, 0, 0);
        column->addWidget(subtitulo);
    }

    column->addSpacing(16);
    auto *cabecalhoFotos = new QHBoxLayout;
    cabecalhoFotos->setContentsMargins(0, 0, 0, 0);
    auto *tituloFotos = new QLabel(ConfTexts::fotos, body);
    tituloFotos->setFont(confFonte(tituloFotos, 12, QFont::Bold));
    cabecalhoFotos->addWidget(tituloFotos, 1);
    m_contador = new QLabel(body);
    m_contador->setObjectName(u"cargaFotosContador"_s);
    cabecalhoFotos->addWidget(m_contador, 0, Qt::AlignRight);
    column->addLayout(cabecalhoFotos);
    column->addWidget(confTextoPequeno(ConfTexts::fotosDica, body));

    // This text and the gallery take turns: redesenharFotos shows one and hides the other.
    m_semFotos = confTextoPequeno(ConfTexts::semFotos, body);
    m_semFotos->setObjectName(u"cargaSemFotos"_s);
    m_semFotos->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_semFotos);
    m_galeria = new QWidget(body);
    m_galeria->setObjectName(u"cargaFotosGaleria"_s);
    // redesenharFotos reaches this layout through m_galeria->layout() and empties and refills it.
    auto *flow = new QuarvFlowLayout(8, m_galeria);
    flow->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_galeria);

    m_adicionar = new QPushButton(ConfTexts::adicionarFoto, body);
    m_adicionar->setObjectName(u"cargaAdicionarFoto"_s);
    m_adicionar->setIcon(QuarvIcon(QuarvGlyph::add).toQIcon(18, palette().color(QPalette::ButtonText)));
    // The click handler cannot await, so spawn starts the coroutine and returns; the coroutine
    // guards itself against the form's end.
    connect(m_adicionar, &QPushButton::clicked, this, [this] { spawn(adicionarFoto()); });
    column->addWidget(m_adicionar, 0, Qt::AlignLeft);
    column->addStretch(1);

    scroll->setWidget(body);
    // Leaves 16 px beside the body for the vertical scroll bar.
    scroll->setMinimumWidth(kConfLarguraConteudo + 16);
    // Must come after the gallery, the counter, the empty text and the add button are created,
    // since it uses all four.
    redesenharFotos();
}

// Makes one gallery tile, with the photo at the lower left and the remove button over its upper
// right corner. The button starts at x = 78 - 22 = 56 and y = 0, and the photo covers 0 to 72
// across and 6 to 78 down.
QWidget *CargaRegistroConfirmacaoForm::miniatura(const ImagemCargaRascunho &foto, QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setFixedSize(kConfMiniatura + kConfAlemDaMiniatura, kConfMiniatura + kConfAlemDaMiniatura);
    auto *imagem = new ConfMiniaturaFoto(foto, box);
    imagem->move(0, kConfAlemDaMiniatura);
    auto *remover = new QToolButton(box);
    remover->setObjectName(u"cargaRemoverFoto"_s);
    remover->setToolTip(u"Remover"_s);
    remover->setAccessibleName(u"Remover foto da carga"_s);
    remover->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(14, Qt::white));
    remover->setIconSize(QSize(14, 14));
    remover->setFixedSize(22, 22);
    remover->setStyleSheet(
        u"QToolButton { background: rgba(0, 0, 0, 138); border: none; border-radius: 11px; padding: 2px; }"_s);
    remover->move(box->width() - 22, 0);
    remover->setEnabled(!m_ocupado);
    // The id is copied into the handler because the reference to the photo is not valid after the
    // redraw that made this tile.
    const qint64 fotoId = foto.id;
    connect(remover, &QToolButton::clicked, this, [this, fotoId] { spawn(removerFoto(fotoId)); });
    return box;
}

// Rebuilds the gallery from the current list and brings the counter and the buttons in line with
// m_ocupado. Without an atuais callback the list counts as empty.
void CargaRegistroConfirmacaoForm::redesenharFotos() {
    const QList<ImagemCargaRascunho> fotos = m_fotos.atuais ? m_fotos.atuais() : QList<ImagemCargaRascunho>{};
    QLayout *flow = m_galeria->layout();
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted here.
    while (QLayoutItem *item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ImagemCargaRascunho &foto : fotos) {
        flow->addWidget(miniatura(foto, m_galeria));
    }
    m_galeria->setVisible(!fotos.isEmpty());
    m_semFotos->setVisible(fotos.isEmpty());
    m_contador->setText(QString::number(fotos.size()) + u'/' + QString::number(kMaxFotosOperacaoCarga));
    // The limit is enforced by this button; adicionarFoto itself does not count the photos.
    m_adicionar->setEnabled(!m_ocupado && fotos.size() < kMaxFotosOperacaoCarga);
}

// Adds a photo through the tab, then reloads the list. A call made while another operation runs,
// or without the callback, does nothing.
QCoro::Task<> CargaRegistroConfirmacaoForm::adicionarFoto() {
    if (m_ocupado || !m_fotos.adicionar) {
        co_return;
    }
    // The dialog can close and destroy the form while the coroutine is suspended; the pointer
    // turns null then.
    const QPointer<CargaRegistroConfirmacaoForm> self(this);
    m_ocupado = true;
    redesenharFotos();
    // The callbacks are copied into the coroutine, so they outlive the form if it goes away
    // between the two awaits.
    CargaConfirmacaoFotos fotos = m_fotos;
    try {
        auto adding = fotos.adicionar();
        co_await std::move(adding);
        if (fotos.recarregar) {
            auto reloading = fotos.recarregar();
            co_await std::move(reloading);
        }
    } catch (...) {
        // The tab shows its own failures.
    }
    // From here on members are used again, so a destroyed form must leave first. A failure also
    // arrives here, and the buttons are released as after a success.
    if (!self) {
        co_return;
    }
    m_ocupado = false;
    redesenharFotos();
}

// Same course as adicionarFoto, with the same flag, so an add and a removal cannot overlap. If the
// removal throws, the reload is skipped and the redraw shows what atuais() still returns.
QCoro::Task<> CargaRegistroConfirmacaoForm::removerFoto(qint64 fotoId) {
    if (m_ocupado || !m_fotos.remover) {
        co_return;
    }
    const QPointer<CargaRegistroConfirmacaoForm> self(this);
    m_ocupado = true;
    redesenharFotos();
    CargaConfirmacaoFotos fotos = m_fotos;
    try {
        auto removing = fotos.remover(fotoId);
        co_await std::move(removing);
        if (fotos.recarregar) {
            auto reloading = fotos.recarregar();
            co_await std::move(reloading);
        }
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    m_ocupado = false;
    redesenharFotos();
}

// Closes with 2 when the term is ticked and with 1 otherwise. A departure with the box ticked and
// a blank driver shows the message and stays open; with the box clear, the same load closes with
// 1.
void CargaRegistroConfirmacaoForm::confirmar() {
    const bool saida = carga_registro::ehSaida(m_resumo.sentido);
    const bool termo = saida && m_termo && m_termo->isChecked();
    if (termo && m_resumo.motoristaNome.trimmed().isEmpty()) {
        QuarvFeedback::showErrorSnack(this, ConfTexts::semMotorista, 4000ms);
        return;
    }
    closeQuarvDialog(this, QVariant(termo ? 2 : 1));
}

QCoro::Task<CargaConfirmacaoResultado> confirmarRegistroCarga(QWidget *context, CargaConfirmacaoResumo resumo,
                                                              CargaConfirmacaoFotos fotos) {
    // Read before resumo is moved into the form on the next line.
    const QString tipo = carga_registro::tituloSentido(resumo.sentido);
    auto *form = new CargaRegistroConfirmacaoForm(std::move(resumo), std::move(fotos));
    // The button callbacks keep this guarded pointer, so a press after the form is gone does
    // nothing.
    const QPointer<CargaRegistroConfirmacaoForm> held(form);

    auto *voltar = new QuarvDialogSecondaryButton({.label = CargaConfirmacaoTexts::voltar, .onPressed = [held] {
                                                       if (held) {
                                                           closeQuarvDialog(held, QVariant(0));
                                                       }
                                                   }});
    voltar->setObjectName(u"cargaConfirmacaoVoltar"_s);
    auto *confirmar = new QuarvDialogPrimaryButton({.label = CargaConfirmacaoTexts::confirmar,
                                                    .onPressed =
                                                        [held] {
                                                            if (held) {
                                                                held->confirmar();
                                                            }
                                                        },
                                                    .icon = QuarvIcon(QuarvGlyph::checkCircle)});
    confirmar->setObjectName(u"cargaConfirmacaoConfirmar"_s);

    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::balanceiro;
    config.title = CargaConfirmacaoTexts::titulo(tipo);
    config.content = form;
    config.actions = {voltar, confirmar};
    config.maxWidth = kConfLarguraConteudo + 96;
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    options.useRootNavigator = true;
    auto showing = showQuarvFormDialog(context, std::move(config), {.route = options});
    const std::optional<QVariant> result = co_await std::move(showing);
    // A dialog closed without a value gives no result or an invalid QVariant; both count as 0, the
    // same as going back.
    const int answer = result && result->isValid() ? result->toInt() : 0;
    // 2 gives (true, true), 1 gives (false, true) and 0 gives (false, false), in the order term,
    // ok.
    co_return CargaConfirmacaoResultado{.exigirAssinaturaTermo = answer == 2, .ok = answer >= 1};
}

}  // namespace qv

/*
 * Builds the modal view of one day's fiscal report and runs its PDF export. open() creates the
 * dialog with the day and the payee groups and waits on the dialog route; the constructor turns
 * that data into a header, a scrolling column of payee cards and an action row. The widgets are
 * filled once from m_dia and m_grupos, and exportarPdf() later reads the same two members, so the
 * screen and the document show the same data. Both close buttons end in fechar(), while the PDF
 * button starts a coroutine that may still be waiting when the dialog is destroyed.
 */
#include "presentation/features/finance/widgets/finance_fiscal_report_dialog.h"

#include "core/async/guarded.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/utils/money_cents.h"
#include "presentation/features/finance/state/finance_fiscal_report_rules.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kMensagemRelatorioFiscal{4000};

// Qt style sheets read an eight-digit colour as #AARRGGBB, which is the order HexArgb writes, so a
// translucent palette colour keeps its alpha. Opaque red becomes "#ffff0000".
QString corCss(const QColor &color) { return color.name(QColor::HexArgb); }

QLabel *rotulo(const QString &texto, const QColor &cor, int pixels, QFont::Weight peso = QFont::Normal,
               QWidget *parent = nullptr) {
    auto *label = new QLabel(texto, parent);
    label->setWordWrap(true);
    // The text comes from report data such as payee and material names. Plain text stops QLabel
    // from detecting markup, so a name holding "<b>" is shown as typed.
    label->setTextFormat(Qt::PlainText);
    QFont fonte = label->font();
    fonte.setPixelSize(pixels);
    fonte.setWeight(peso);
    label->setFont(fonte);
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(corCss(cor)));
    return label;
}

// Same label as rotulo(), but the font and colour come together from a theme style instead of
// being given as pixels and weight. It is used for the title and the subtitle.
QLabel *rotuloEstilo(const QString &texto, const FinanceTextStyle &estilo) {
    auto *label = new QLabel(texto);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(estilo.font);
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(corCss(estilo.color)));
    return label;
}

// Returns a transparent strip of the given height with a one-pixel line in it. The two stretches
// centre the line: with altura 16 they share the 15 pixels left over, and with altura 1 the line
// fills the strip.
QFrame *divisor(const QColor &cor, int altura = 1) {
    auto *linha = new QFrame;
    linha->setFixedHeight(altura);
    linha->setStyleSheet(u"background: transparent;"_s);
    auto *layout = new QVBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *traco = new QFrame;
    traco->setFixedHeight(1);
    traco->setStyleSheet(u"background: %1;"_s.arg(corCss(cor)));
    layout->addStretch();
    layout->addWidget(traco);
    layout->addStretch();
    return linha;
}

// QString::number ignores the locale, so the decimal mark is a point: 2.5 gives "2.50".
QString quantidadeDialogo(double quantidade) { return QString::number(quantidade, 'f', 2); }

}  // namespace

FinanceFiscalReportDialog::FinanceFiscalReportDialog(QDateTime dia, QList<FinanceFiscalFornecedorGrupo> grupos,
                                                     QWidget *parent)
    : QWidget(parent), m_dia(std::move(dia)), m_grupos(std::move(grupos)) {
    setObjectName(u"financeFiscalReportDialog"_s);
    setMaximumSize(kMaxWidth, kMaxHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    // Colours and text styles are taken from the parent, not from this widget. They are baked into
    // style sheet strings and icons during construction.
    const FinancePalette palette = FinancePalette::of(parent);

    auto *coluna = new QWidget;
    auto *layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(0);

    auto *titulo = new QHBoxLayout;
    titulo->addWidget(rotuloEstilo(FinanceFiscalReportTexts::kTitulo, FinanceDashboardTheme::tituloSecao(parent)), 1);
    m_fecharIcone = new QToolButton;
    m_fecharIcone->setObjectName(u"financeFiscalFecharIcone"_s);
    m_fecharIcone->setToolTip(FinanceFiscalReportTexts::kFechar);
    m_fecharIcone->setAutoRaise(true);
    m_fecharIcone->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, palette.text));
    connect(m_fecharIcone, &QToolButton::clicked, this, &FinanceFiscalReportDialog::fechar);
    titulo->addWidget(m_fecharIcone, 0, Qt::AlignTop);
    layout->addLayout(titulo);

    // subtitulo() reads m_dia and m_grupos, which the initialiser list has already filled; the
    // constructor's own parameters have been moved from by now.
    m_subtitulo = rotuloEstilo(subtitulo(), FinanceDashboardTheme::subtituloSecao(parent));
    m_subtitulo->setObjectName(u"financeFiscalSubtitulo"_s);
    layout->addWidget(m_subtitulo);
    layout->addSpacing(8);
    layout->addWidget(divisor(palette.border));

    auto *cards = new QWidget;
    cards->setStyleSheet(u"background: transparent;"_s);
    auto *cardsLayout = new QVBoxLayout(cards);
    cardsLayout->setContentsMargins(0, 8, 0, 0);
    cardsLayout->setSpacing(12);
    // as_const keeps the loop from detaching the implicitly shared list, which would copy it.
    for (const FinanceFiscalFornecedorGrupo &grupo : std::as_const(m_grupos)) {
        cardsLayout->addWidget(cardFornecedor(grupo, parent));
    }
    // The stretch takes the spare height, so a report with one or two short cards keeps them at
    // the top instead of spreading them out.
    cardsLayout->addStretch();
    m_lista = new QScrollArea;
    m_lista->setObjectName(u"financeFiscalLista"_s);
    m_lista->setWidgetResizable(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setWidget(cards);
    // The wheel scrolls, and so does a touch drag; a mouse drag does not.
    QScroller::grabGesture(m_lista->viewport(), QScroller::TouchGesture);
    // The list is the one entry in this column with a stretch factor, so it absorbs the remaining
    // height while the header and the buttons keep their place.
    layout->addWidget(m_lista, 1);

    layout->addWidget(divisor(palette.border));
    auto *acoes = new QHBoxLayout;
    acoes->setContentsMargins(0, 8, 0, 0);
    acoes->addStretch();
    m_salvarPdf = new QPushButton(FinanceFiscalReportTexts::kSalvarPdf);
    m_salvarPdf->setObjectName(u"financeFiscalSalvarPdf"_s);
    m_salvarPdf->setIcon(QuarvIcon(QuarvGlyph::pictureAsPdf).toQIcon(18, palette.accent));
    m_salvarPdf->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 16px; padding: 8px 16px; }"_s.arg(
            corCss(palette.surfaceHigh), corCss(palette.text)));
    connect(m_salvarPdf, &QPushButton::clicked, this, [this] {
        // A QCoro task starts running at the call and goes on after its Task object is dropped, so
        // the export outlives this lambda.
        QCoro::Task<> exportando = exportarPdf();
        Q_UNUSED(exportando);
    });
    acoes->addWidget(m_salvarPdf);
    m_fechar = new QPushButton(FinanceFiscalReportTexts::kFechar);
    m_fechar->setObjectName(u"financeFiscalFechar"_s);
    m_fechar->setFlat(true);
    m_fechar->setStyleSheet(u"QPushButton { color: %1; border: none; padding: 8px 16px; }"_s.arg(corCss(palette.accent)));
    connect(m_fechar, &QPushButton::clicked, this, &FinanceFiscalReportDialog::fechar);
    acoes->addWidget(m_fechar);
    layout->addLayout(acoes);

    auto *fundo = new FinanceScreenBackground(coluna);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(fundo);
}

// The count is the number of payee groups, not of orders: groups totalling 10, 20 and 5.5 give "3
// pagamento(s)" and a total of 35.5. An empty list gives a count and a total of zero.
QString FinanceFiscalReportDialog::subtitulo() const {
    double total = 0.0;
    for (const FinanceFiscalFornecedorGrupo &grupo : m_grupos) {
        total += grupo.total();
    }
    return m_dia.toString(FinanceFiscalReportTexts::kFormatoDia) + u" · "_s + QString::number(m_grupos.size()) +
           u" pagamento(s) · Total "_s + brlCurrencyText(total);
}

// Static, and built from the group and the context's palette alone, so a card can be made without
// a dialog. The returned panel has no parent yet; the caller has to place it in a layout or own
// it.
QWidget *FinanceFiscalReportDialog::cardFornecedor(const FinanceFiscalFornecedorGrupo &grupo, QWidget *context) {
    const FinancePalette p = FinancePalette::of(context);
    auto *corpo = new QWidget;
    corpo->setStyleSheet(u"background: transparent;"_s);
    auto *l = new QVBoxLayout(corpo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(rotulo(grupo.nome, p.text, 15, QFont::ExtraBold));
    // Optional details get a line only when they hold text, here and in the orders below, so no
    // label stands without a value.
    if (!grupo.cpfCnpj.isEmpty()) {
        l->addWidget(rotulo(u"CPF/CNPJ: "_s + grupo.cpfCnpj, p.textMuted, 12));
    }
    l->addWidget(rotulo(u"Total: "_s + brlCurrencyText(grupo.total()) + u" · "_s +
                            QString::number(grupo.quantidadePedidos()) + u" pedido(s)"_s,
                        p.accent, 13, QFont::DemiBold));
    l->addSpacing(8);
    for (const FinanceFiscalPedidoLinha &linha : grupo.pedidos) {
        l->addWidget(rotulo(u"Pedido(s) "_s + linha.rotuloPedidos() + u" · "_s + linha.rotuloHoras(), p.text, 13,
                            QFont::DemiBold));
        if (!linha.cpfCnpj.isEmpty()) {
            l->addWidget(rotulo(u"CPF/CNPJ: "_s + linha.cpfCnpj, p.textMuted, 12));
        }
        if (!linha.contato.isEmpty()) {
            l->addWidget(rotulo(u"Contato: "_s + linha.contato, p.textMuted, 12));
        }
        l->addWidget(rotulo(u"Forma: "_s + linha.formaPagamento, p.textMuted, 12));
        if (!linha.chavePix.isEmpty()) {
            l->addWidget(rotulo(u"PIX: "_s + linha.chavePix, p.textMuted, 12));
        }
        l->addWidget(rotulo(u"Total: "_s + brlCurrencyText(linha.total), p.text, 12, QFont::DemiBold));
        l->addSpacing(4);
        // An order without materials says so; the loop below then adds nothing.
        if (linha.itens.isEmpty()) {
            l->addWidget(rotulo(FinanceFiscalReportTexts::kSemItens, p.textMuted, 12));
        }
        for (const FinanceFiscalItemLinha &item : linha.itens) {
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(rotulo(item.material, p.text, 12), 1);
            QLabel *valores = rotulo(quantidadeDialogo(item.quantidade) + u" · "_s + brlCurrencyText(item.total),
                                     p.textMuted, 12);
            // rotulo() turns wrapping on. The figures stay on one line at the right, while the
            // material name has the stretch and wraps in the width that remains.
            valores->setWordWrap(false);
            row->addWidget(valores, 0, Qt::AlignRight | Qt::AlignTop);
            l->addLayout(row);
        }
        l->addWidget(divisor(p.border, 16));
        l->addSpacing(10);
    }
    return new FinanceDarkPanel({.child = corpo, .padding = QMargins(16, 16, 16, 16)});
}

void FinanceFiscalReportDialog::fechar() { closeQuarvDialog(this); }

QCoro::Task<> FinanceFiscalReportDialog::exportarPdf() {
    // The flag is set before the first wait, so a second click while the preview is open returns
    // here instead of opening another one.
    if (m_exportando || !isVisible()) {
        co_return;
    }
    m_exportando = true;
    // The dialog can be destroyed while the preview is awaited. This pointer lives in the
    // coroutine frame and turns null then, so no member may be touched after the wait until it has
    // been checked.
    const QPointer<FinanceFiscalReportDialog> self(this);
    const QDateTime geradoEm = Clock::current().now();
    PdfPreviewScreen::Options opcoes;
    opcoes.title = FinanceFiscalReportTexts::kTituloPdfPrefixo + m_dia.toString(FinanceFiscalReportTexts::kFormatoDia);
    opcoes.buildPdf = financeFiscalReportPdfLayout(m_dia, m_grupos, geradoEm);
    // The exception is kept rather than handled in the catch block, so success and failure both
    // pass through the same liveness check and flag reset.
    std::exception_ptr falha;
    try {
        auto mostrando = PdfPreviewScreen::open(this, std::move(opcoes));
        co_await std::move(mostrando);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_exportando = false;
    if (falha) {
        debugPrint(u"FinanceDashboard: falha PDF relatório fiscal: "_s + describeException(falha));
        // A dialog that is alive but hidden gets no message; the failure is then just logged.
        if (isVisible()) {
            QuarvFeedback::showErrorSnack(this, FinanceFiscalReportTexts::kFalhaPdf, kMensagemRelatorioFiscal);
        }
    }
}

QCoro::Task<> FinanceFiscalReportDialog::open(QWidget *context, QDateTime dia,
                                              QList<FinanceFiscalFornecedorGrupo> grupos) {
    // The context becomes the parent, which is also where the constructor reads its colours.
    auto *dialogo = new FinanceFiscalReportDialog(std::move(dia), std::move(grupos), context);
    QuarvRouteOptions opcoes;
    opcoes.barrierDismissible = false;
    opcoes.insets = QMargins(12, 20, 12, 20);
    auto mostrando = showQuarvDialogRoute(context, dialogo, opcoes);
    co_await std::move(mostrando);
}

}  // namespace qv

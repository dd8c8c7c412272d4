/*
 * Builds the readable view of one audit record and shows it in one of two containers. The
 * constructor lays out a fixed column from the summary and the detail lines that AuditRecordDetail
 * derives from the JSON; nothing is updated afterwards, so another record needs a new view. open()
 * measures the window once, wraps the view in a full page or a form dialog, and suspends until
 * that container is closed. Resizing the window later does not switch between the two.
 */
#include "presentation/features/administracao/widgets/audit_record_detail_view.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/administracao/state/audit_record_detail.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Plain-text format matters because the values come from record data: tags in them appear as typed
// characters and are not rendered. Wrapping keeps long values inside the column, and mouse
// selection lets the user copy them.
QLabel *detailPlainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// One information block: the symbol at the left, the label over the value.
class detailInfoChip : public QWidget {
public:
    // The label colours are taken here, at construction, while paintEvent() reads the current
    // colours at each paint for the background and the symbol.
    detailInfoChip(QuarvGlyph glyph, const QString &label, const QString &value, QWidget *parent)
        : QWidget(parent), m_glyph(glyph) {
        const AppColors &colors = AppColors::current();
        setObjectName(u"auditInfoChip"_s);
        auto *row = new QHBoxLayout(this);
        // The left margin reserves the space where paintEvent() draws the symbol: 12 before it, 18
        // for it and 10 after it, so the text starts at x = 40. Change this together with the
        // rectangle in paintEvent().
        row->setContentsMargins(12 + 18 + 10, 10, 12, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(detailPlainLabel(label, pixelFont(12, QFont::DemiBold), colors.onSurfaceVariant, this));
        QLabel *shown = detailPlainLabel(value, pixelFont(15, QFont::DemiBold), colors.onSurface, this);
        // Both labels come from the same helper; the object name is what tells the value apart
        // from its caption.
        shown->setObjectName(u"auditInfoValue"_s);
        texts->addWidget(shown);
        row->addLayout(texts, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppColors &colors = AppColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colors.surfaceContainerHighest, 0.45));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // Drawn at a fixed offset from the top, so with a value of several lines the symbol stays
        // level with the caption and does not move to the middle.
        QuarvIcon(m_glyph).paint(&p, QRectF(12, 12, 18, 18), colors.primary);
    }

private:
    QuarvGlyph m_glyph;
};

// The button is a child of page, and its handler pops that same page, which is what ends the wait
// in open(). The return type is the plain QWidget, so a caller that needs button methods has to
// cast.
QWidget *detailCloseButton(QWidget *page) {
    return new QuarvDialogPrimaryButton({.label = u"Fechar"_s, .onPressed = [page] { FullPageRoute::pop(page); }},
                                        page);
}

}  // namespace

// Adds rows in reading order with explicit spacing items; the layout's own spacing is 0, so the
// gaps are exactly the numbers written here.
AuditRecordDetailView::AuditRecordDetailView(const QJsonObject &record, QWidget *parent) : QWidget(parent) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"auditRecordDetail"_s);
    const AuditDetailSummary resumo = AuditRecordDetail::resumo(record);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *title = detailPlainLabel(resumo.titulo, pixelFont(22, QFont::ExtraBold), colors.onSurface, this);
    title->setObjectName(u"auditDetailTitle"_s);
    column->addWidget(title);
    column->addSpacing(4);
    column->addWidget(
        detailPlainLabel(u"Resumo legível da operação registrada no sistema."_s, pixelFont(13, QFont::Normal),
                   colors.onSurfaceVariant, this));
    column->addSpacing(12);
    // Captures by reference, which holds because it is called only inside this constructor. The
    // block and its 8-pixel gap are added together, so leaving a block out leaves no hole.
    const auto block = [&](QuarvGlyph glyph, const QString &label, const QString &value) {
        column->addWidget(new detailInfoChip(glyph, label, value, this));
        column->addSpacing(8);
    };
    block(QuarvGlyph::info, u"O que aconteceu"_s, resumo.oQueAconteceu);
    block(QuarvGlyph::person, u"Quem fez"_s, resumo.quemFez);
    block(QuarvGlyph::history, u"Quando"_s, resumo.quando);
    block(QuarvGlyph::layers, u"Onde"_s, resumo.onde);
    // The record number is the only optional block: an empty one is dropped whole, caption
    // included.
    if (!resumo.numeroRegistro.isEmpty()) {
        block(QuarvGlyph::tag, u"Número do registro"_s, resumo.numeroRegistro);
    }
    column->addSpacing(12);
    column->addWidget(detailPlainLabel(u"Detalhes"_s, pixelFont(17, QFont::ExtraBold), colors.onSurface, this));
    column->addSpacing(2);
    column->addWidget(detailPlainLabel(u"Informações principais em linguagem simples."_s, pixelFont(13, QFont::Normal),
                                 colors.onSurfaceVariant, this));
    column->addSpacing(12);
    // Adds a caption and value pair per line, in the order received. With no lines, the heading
    // and its explanation remain with nothing below them.
    for (const AuditDetailLine &line : AuditRecordDetail::linhasDetalheAmigavel(record)) {
        QLabel *label = detailPlainLabel(line.label, pixelFont(12, QFont::DemiBold), colors.onSurfaceVariant, this);
        label->setObjectName(u"auditDetailLabel"_s);
        column->addWidget(label);
        column->addSpacing(2);
        QLabel *value = detailPlainLabel(line.value, pixelFont(15, QFont::Normal), colors.onSurface, this);
        value->setObjectName(u"auditDetailValue"_s);
        column->addWidget(value);
        column->addSpacing(12);
    }
    // Takes up spare height at the bottom, so a short record stays at the top instead of having
    // its rows spread apart.
    column->addStretch(1);
}

// coroutine guard: not needed, a free function: it touches no widget after
// the wait.
QCoro::Task<> AuditRecordDetailView::open(QWidget *context, QJsonObject record) {
    // A null context counts as width 0 and so takes the full-page branch. The limit is inclusive:
    // a 768-pixel window gets the page, a 769-pixel one the dialog.
    const QWidget *window = context ? context->window() : nullptr;
    const bool compact = (window ? window->width() : 0) <= kCompactWidth;
    if (compact) {
        auto *page = new QWidget;
        page->setObjectName(u"auditDetailPage"_s);
        // A plain child widget paints no background of its own; without this, what lies beneath
        // the page would show through.
        page->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *bar = new QWidget(page);
        bar->setObjectName(u"auditDetailAppBar"_s);
        bar->setAutoFillBackground(true);
        // Changes a copy of the palette and sets it back, so the bar differs from the page in its
        // Window colour alone. It works together with the auto-fill set above, which paints with
        // that colour.
        QPalette barPalette = bar->palette();
        barPalette.setColor(QPalette::Window, AppColors::current().surfaceContainer);
        bar->setPalette(barPalette);
        auto *barRow = new QHBoxLayout(bar);
        barRow->setContentsMargins(16, 12, 16, 12);
        barRow->addWidget(detailPlainLabel(AuditRecordDetail::kTitulo, pixelFont(20, QFont::Normal),
                                     AppColors::current().onSurface, bar));
        layout->addWidget(bar);
        auto *scroll = new QuarvFitScrollArea(page);
        scroll->setFitToContent(false);
        auto *body = new QWidget;
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(16, 16, 16, 16);
        bodyLayout->addWidget(new AuditRecordDetailView(record, body));
        scroll->setContent(body);
        // Stretch 1 gives the scroll area all the spare height. The bar and the foot keep their
        // own size, so the close button stays in view however long the record is.
        layout->addWidget(scroll, 1);
        auto *foot = new QHBoxLayout;
        foot->setContentsMargins(16, 8, 16, 16);
        auto *close = detailCloseButton(page);
        // The cast is valid because detailCloseButton() creates exactly this type; if it ever
        // returns another button, this line has to change with it.
        static_cast<QuarvDialogPrimaryButton *>(close)->setFullWidth(true);
        foot->addWidget(close);
        layout->addLayout(foot);
        auto pushing = Router::pushPageFrom(context, page);
        // Suspends until the page is closed. The co_return that follows keeps the compact path
        // from going on to open the dialog as well.
        co_await std::move(pushing);
        co_return;
    }

    auto *scroll = new QuarvFitScrollArea;
    scroll->setFitToContent(false);
    auto *content = new AuditRecordDetailView(record);
    // The fixed width settles where the lines wrap, whatever the size of the window. The scroll
    // area is made 12 pixels wider, 532, so the content does not fill it edge to edge.
    content->setFixedWidth(kDialogContentWidth);
    scroll->setContent(content);
    scroll->setFixedWidth(kDialogContentWidth + 12);
    // The maximum width adds up to 520 + 12 + 48 + 8 = 588, enough to hold the 532-pixel scroll
    // area. The same scroll area is handed over as the dialog's content, so it is created without
    // a parent.
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::info,
         .title = AuditRecordDetail::kTitulo,
         .content = scroll,
         .icon = QuarvIcon(QuarvGlyph::history),
         .maxWidth = kDialogContentWidth + 12 + 48 + 8,
         .maxHeightFactor = 0.86},
        {.objectName = u"auditDetailDialog"_s,
         .buttons = {{.kind = QuarvEndingButton::Kind::primary, .label = u"Fechar"_s}}});
    co_await std::move(showing);
}

}  // namespace qv

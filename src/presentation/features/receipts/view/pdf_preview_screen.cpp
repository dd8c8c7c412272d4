/*
 * Shows a PDF on a full page with a bar for zoom, receipt format and template, print and share.
 * The constructor derives the mode from the options, and the mode decides which view and which
 * buttons exist. A choice on the bar changes a state member (m_zoom, m_format or m_template),
 * refreshBar() brings the bar in line with it, and rebuildPreview() or applyDocumentZoom() updates
 * the page. Layout and preference access are coroutines, so the page may fill in after the
 * constructor has returned. Print and share hand on the bytes that currentPdf() returns.
 */
#include "presentation/features/receipts/view/pdf_preview_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/receipts/state/coupon_format_texts.h"
#include "presentation/features/receipts/state/pdf_preview_rules.h"
#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"
#include "presentation/features/receipts/widgets/pdf_document_actions.h"
#include "presentation/features/receipts/widgets/pdf_document_pages_view.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/preferences/coupon_preferences.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPdfPreviewIconSize = 20;
constexpr std::chrono::seconds kPdfPreviewNotice{4};

// One entry of a selector menu: the label over a smaller description, 48
// pixels high; a click chooses it.
class PdfPreviewMenuEntry : public QWidget {
public:
    // The title's weight is read from the action once, here, so the action must already carry its
    // checked state; a later change of that state does not restyle the entry.
    PdfPreviewMenuEntry(QAction *action, const QString &label, const QString &description, QWidget *parent)
        : QWidget(parent), m_action(action) {
        setMinimumHeight(48);
        setAttribute(Qt::WA_Hover);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 4, 16, 4);
        layout->setSpacing(0);
        auto *title = new QLabel(label, this);
        QFont titleFont = title->font();
        titleFont.setWeight(action->isChecked() ? QFont::Bold : QFont::Normal);
        title->setFont(titleFont);
        auto *line = new QLabel(description, this);
        QFont small = line->font();
        small.setPixelSize(11);
        line->setFont(small);
        line->setStyleSheet(u"color: %1;"_s.arg(AppColors::current().onSurfaceVariant.name()));
        layout->addWidget(title);
        layout->addWidget(line);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (rect().contains(event->position().toPoint())) {
            m_action->trigger();
            for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
                if (auto *menu = qobject_cast<QMenu *>(w)) {
                    menu->close();
                    break;
                }
            }
        }
    }

private:
    // Not owned: the action holds this widget as its default widget.
    QAction *m_action;
};

// Adds a checkable entry whose looks come from a PdfPreviewMenuEntry instead of the menu's own
// item drawing. The caller connects the returned action's triggered signal.
QAction *addPdfPreviewMenuEntry(QMenu *menu, const QString &objectName, const QString &label,
                                const QString &description, bool checked) {
    auto *action = new QWidgetAction(menu);
    action->setObjectName(objectName);
    action->setText(label);
    action->setCheckable(true);
    action->setChecked(checked);
    // Comes after setChecked(), because the entry's constructor asks the action whether to draw
    // the label bold.
    action->setDefaultWidget(new PdfPreviewMenuEntry(action, label, description, menu));
    menu->addAction(action);
    return action;
}

// The caller's document on the page (its callback is kept alive meanwhile).
QCoro::Task<QByteArray> layDocumentOut(CouponLayoutCallback build, CouponPageFormat page) {
    co_return co_await build(page);
}

}  // namespace

// The order matters: mode, format and template are settled first, since buildBar() picks its
// buttons by mode and refreshBar() fills the menus from the format and template.
PdfPreviewScreen::PdfPreviewScreen(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {
    setObjectName(u"pdfPreviewScreen"_s);
    // Receipt data wins over a format: with both given, the mode is receipt and the format is only
    // the one to start with. Later code dereferences couponData in receipt mode and m_format in
    // fixed format mode without a check, relying on this choice.
    if (m_options.couponData) {
        m_mode = Mode::receipt;
    } else if (m_options.format) {
        m_mode = Mode::fixedFormat;
    } else {
        m_mode = Mode::document;
    }
    // The starting format: the given one; for a receipt without one, the
    // default print format as far as it has been read (A4 before).
    m_format = m_options.format;
    if (!m_format && m_mode == Mode::receipt) {
        m_format = CouponPreferences::cachedDefaultPrintFormat();
    }
    // Without a format, which happens only in document mode, the template keeps its standard value
    // and is not used for the page.
    if (m_format) {
        m_template = CouponPreferences::cachedTemplateFor(*m_format);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBar());
    m_hint = new QLabel(kHint, this);
    m_hint->setObjectName(u"pdfPreviewHint"_s);
    m_hint->setContentsMargins(12, 4, 12, 4);
    m_hint->setVisible(m_mode == Mode::document);
    layout->addWidget(m_hint);

    if (m_mode == Mode::document) {
        m_documentView = new PdfDocumentPagesView(this);
        layout->addWidget(m_documentView, 1);
    } else {
        auto *holder = new QWidget(this);
        auto *holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_receiptView = new CouponPdfPreview(holder);
        // With an alignment, the layout gives the view the width of its size hint rather than the
        // whole row. CouponPdfPreview::sizeHint() answers with the maximum width that
        // rebuildPreview() sets, so the page sits centred at that width.
        holderLayout->addWidget(m_receiptView, 1, Qt::AlignHCenter);
        layout->addWidget(holder, 1);
    }
    // Both calls need the widgets made above: refreshBar() writes to m_title unchecked, and
    // rebuildPreview() uses the view of the current mode.
    refreshBar();
    rebuildPreview();
    // The cached template is used for the first layout and the stored one is read afterwards.
    // loadStoredTemplate() dereferences m_format, so this test is its precondition.
    if (m_format) {
        spawn(loadStoredTemplate());
    }
}

QCoro::Task<> PdfPreviewScreen::open(QWidget *context, Options options) {
    // Over what the operator is looking at: a preview asked from a dialog
    // opens in front of that dialog, not on the page beneath it.
    auto *screen = new PdfPreviewScreen(std::move(options));
    co_await Router::pushPageOver(context, screen);
}

// ---- the bar ----------------------------------------------------------------------

QToolButton *PdfPreviewScreen::barButton(const QString &objectName, const QString &toolTip, int glyph) {
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    // The button shows only an icon, so the tooltip's text also serves as its name for screen
    // readers.
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    // The glyph travels as an int, which keeps the icon type out of the class declaration; callers
    // cast a QuarvGlyph to int and it is cast back here.
    button->setIcon(QuarvIcon(static_cast<QuarvGlyph>(glyph)).toQIcon(kPdfPreviewIconSize, AppColors::current().onSurface));
    return button;
}

// Creates the bar for the current mode and leaves the members of buttons that do not apply null;
// the other methods test those pointers instead of the mode. The menus stay empty until
// refreshBar() runs.
QWidget *PdfPreviewScreen::buildBar() {
    auto *bar = new QWidget(this);
    bar->setObjectName(u"pdfPreviewBar"_s);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);

    QToolButton *close = barButton(u"pdfPreviewClose"_s, kCloseToolTip, static_cast<int>(QuarvGlyph::close));
    connect(close, &QToolButton::clicked, this, [this] { closeScreen(); });
    row->addWidget(close);

    // Elided at its own width, so a title that fits is never cut to a
    // width the bar had before it was laid out.
    m_title = new ElidedLabel(m_options.title, bar);
    m_title->setObjectName(u"pdfPreviewTitle"_s);
    // A title is shown as typed: without this, text such as "<b>" could be taken for markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumWidth(40);
    // The ignored horizontal policy keeps a long title from widening the bar; the title takes what
    // the buttons leave, down to the 40 pixels above.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setToolTip(m_options.title);
    row->addWidget(m_title, 1);

    if (m_mode == Mode::document) {
        m_zoomOut = barButton(u"pdfPreviewZoomOut"_s, kZoomOut, static_cast<int>(QuarvGlyph::zoomOut));
        m_zoomFit = barButton(u"pdfPreviewZoomFit"_s, kZoomFit, static_cast<int>(QuarvGlyph::fitScreen));
        m_zoomIn = barButton(u"pdfPreviewZoomIn"_s, kZoomIn, static_cast<int>(QuarvGlyph::zoomIn));
        connect(m_zoomOut, &QToolButton::clicked, this, [this] { zoomOut(); });
        connect(m_zoomFit, &QToolButton::clicked, this, [this] { resetZoom(); });
        connect(m_zoomIn, &QToolButton::clicked, this, [this] { zoomIn(); });
        row->addWidget(m_zoomOut);
        row->addWidget(m_zoomFit);
        row->addWidget(m_zoomIn);
    }

    if (offersPageFormatSwitch()) {
        m_pageList = new QComboBox(bar);
        m_pageList->setObjectName(u"pdfPreviewPageList"_s);
        row->addWidget(m_pageList);
    }
    if (m_mode == Mode::receipt && m_options.showFormatSelector) {
        m_formatButton = barButton(u"pdfPreviewFormat"_s, kFormatToolTip, static_cast<int>(QuarvGlyph::pictureAsPdf));
        m_formatButton->setPopupMode(QToolButton::InstantPopup);
        // A tool button does not take ownership of its menu, so the button is made the menu's
        // parent to have it deleted along with the button.
        m_formatButton->setMenu(new QMenu(m_formatButton));
        row->addWidget(m_formatButton);
    }
    if (m_mode == Mode::receipt && m_options.showTemplateSelector) {
        m_templateButton = barButton(u"pdfPreviewTemplate"_s, kTemplateToolTip, static_cast<int>(QuarvGlyph::layers));
        m_templateButton->setPopupMode(QToolButton::InstantPopup);
        m_templateButton->setMenu(new QMenu(m_templateButton));
        row->addWidget(m_templateButton);
    }

    auto *printButton = new QPushButton(kPrintLabel, bar);
    printButton->setObjectName(u"pdfPreviewPrint"_s);
    printButton->setIcon(QuarvIcon(QuarvGlyph::print).toQIcon(kPdfPreviewIconSize, AppColors::current().primary));
    connect(printButton, &QPushButton::clicked, this, [this] { spawn(print()); });
    row->addWidget(printButton);
    auto *shareButton = new QPushButton(kShareLabel, bar);
    shareButton->setObjectName(u"pdfPreviewShare"_s);
    shareButton->setIcon(QuarvIcon(QuarvGlyph::share).toQIcon(kPdfPreviewIconSize, AppColors::current().primary));
    connect(shareButton, &QPushButton::clicked, this, [this] { spawn(share()); });
    row->addWidget(shareButton);

    auto *closeButton = new QPushButton(kCloseLabel, bar);
    closeButton->setObjectName(u"pdfPreviewCloseButton"_s);
    closeButton->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(kPdfPreviewIconSize, AppColors::current().primary));
    closeButton->setStyleSheet(u"QPushButton { background: %1; color: %2; border-radius: 16px; padding: 6px 14px; }"_s.arg(
        AppColors::current().secondaryContainer.name(), AppColors::current().onSecondaryContainer.name()));
    connect(closeButton, &QPushButton::clicked, this, [this] { closeScreen(); });
    row->addWidget(closeButton);
    return bar;
}

// Makes the entries anew each time, since the check mark and the bold label are fixed when an
// entry is created.
void PdfPreviewScreen::buildFormatMenu() {
    if (!m_formatButton) {
        return;
    }
    QMenu *menu = m_formatButton->menu();
    menu->clear();
    const CouponFormat current = m_format.value_or(CouponPreferences::cachedDefaultPrintFormat());
    for (const CouponFormat format : allCouponFormats()) {
        QAction *action = addPdfPreviewMenuEntry(menu, u"formatEntry_"_s + couponFormatName(format),
                                                 couponFormatLabel(format), couponFormatDescription(format),
                                                 format == current);
        // The format is captured by value, because the loop variable is gone by the time an entry
        // is clicked.
        connect(action, &QAction::triggered, this, [this, format] { spawn(chooseFormat(format)); });
    }
}

// Called on a format change too: the descriptions depend on the format as well as on the template.
void PdfPreviewScreen::buildTemplateMenu() {
    if (!m_templateButton) {
        return;
    }
    QMenu *menu = m_templateButton->menu();
    menu->clear();
    const CouponFormat format = m_format.value_or(CouponFormat::a4);
    for (const CouponTemplateVariant variant : allCouponTemplates()) {
        QAction *action = addPdfPreviewMenuEntry(menu, u"templateEntry_"_s + couponTemplateVariantName(variant),
                                                 couponTemplateLabel(variant),
                                                 couponTemplateDescription(variant, format), variant == m_template);
        connect(action, &QAction::triggered, this, [this, variant] { spawn(chooseTemplate(variant)); });
    }
}

// Brings the bar in line with the current state. Call it after each change of m_zoom, m_format or
// m_template, or the buttons, page list and menus show the old choice.
void PdfPreviewScreen::refreshBar() {
    m_title->setText(m_options.title);
    // The three zoom buttons are created together in document mode, so testing one of them covers
    // all three.
    if (m_zoomOut) {
        m_zoomOut->setEnabled(m_zoom > pdf_preview::kMinZoom);
        m_zoomFit->setEnabled(m_zoom != 1.0);
        m_zoomIn->setEnabled(m_zoom < pdf_preview::kMaxZoom);
    }
    if (m_pageList) {
        m_pageList->clear();
        m_pageList->addItems(pageListLabels());
    }
    buildFormatMenu();
    buildTemplateMenu();
}

void PdfPreviewScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The page width is derived from the window's size, so a resize has to recompute it. Receipt
    // views fit their width themselves.
    if (m_mode == Mode::document) {
        applyDocumentZoom();
    }
}

// ---- the document -----------------------------------------------------------------

bool PdfPreviewScreen::offersPageFormatSwitch() const {
    // A document's page list is fixed; a receipt offers it only with the
    // format selector.
    return m_mode == Mode::fixedFormat || (m_mode == Mode::receipt && m_options.showFormatSelector);
}

QStringList PdfPreviewScreen::pageListLabels() const {
    if (m_mode == Mode::document) {
        return {u"A4"_s, u"Letter"_s};
    }
    return {couponFormatLabel(m_format.value_or(CouponFormat::a4))};
}

// Settings given by the caller apply to whichever format is asked for; otherwise the cached
// settings of that format are used.
CouponLayoutSettings PdfPreviewScreen::layoutFor(CouponFormat format) const {
    return m_options.layoutSettings.value_or(CouponPreferences::cachedLayoutFor(format));
}

CouponPageFormat PdfPreviewScreen::pageFormat() const {
    switch (m_mode) {
    case Mode::receipt: {
        const CouponFormat format = m_format.value_or(CouponFormat::a4);
        // A receipt's page depends on its data, template and layout settings, not on the format
        // alone, so it has to be asked for again when one of them changes.
        return couponPageFormatForData(format, m_template, *m_options.couponData, layoutFor(format));
    }
    case Mode::fixedFormat:
        return couponPageFormat(*m_format);
    case Mode::document:
        return pdf_preview::a4DocumentPage();
    }
    // Not reached for the three modes; it gives the function a result on the path after the
    // switch.
    return pdf_preview::a4DocumentPage();
}

int PdfPreviewScreen::renderDpi() const { return pdf_preview::renderDpi(m_zoom); }

QByteArray PdfPreviewScreen::currentPdf() const {
    if (m_mode == Mode::document) {
        return m_documentPdf;
    }
    return m_receiptView ? m_receiptView->pdf() : QByteArray();
}

// Starts a new layout for the current state without waiting for it. In the receipt modes an
// earlier layout that is still running is dropped by the generation check in
// CouponPdfPreview::showLayout().
void PdfPreviewScreen::rebuildPreview() {
    if (m_mode == Mode::document) {
        spawn(showDocument());
        return;
    }
    const CouponFormat format = m_format.value_or(CouponFormat::a4);
    m_receiptView->setMaximumWidth(pdf_preview::maxReceiptPageWidth(format));
    // The smaller of the two, so that the minimum never exceeds the maximum: a limit of 240 gives
    // a minimum of 240, a limit of 600 gives 280.
    m_receiptView->setMinimumWidth(std::min(pdf_preview::maxReceiptPageWidth(format), 280));
    if (m_mode == Mode::receipt) {
        spawn(m_receiptView->showCoupon(format, m_template, *m_options.couponData, layoutFor(format), false));
    } else if (m_options.buildPdf) {
        spawn(m_receiptView->showLayout(m_options.buildPdf, pageFormat()));
    }
}

// Lays the caller's document out once on A4. Zooming reuses the result, as only the resolution and
// width of the pages change, not the PDF.
QCoro::Task<> PdfPreviewScreen::showDocument() {
    if (!m_options.buildPdf) {
        co_return;
    }
    auto laying = layDocumentOut(m_options.buildPdf, pdf_preview::a4DocumentPage());
    std::optional<QByteArray> pdf;
    try {
        pdf = co_await guarded(this, std::move(laying));
    } catch (...) {
        // The failure shows where the document would be.
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception()), kPdfPreviewNotice);
        co_return;
    }
    // No value means that the screen went away during the layout, so no member may be touched from
    // here on.
    if (!pdf) {
        co_return;
    }
    m_documentPdf = *pdf;
    m_documentView->setPdf(m_documentPdf);
    applyDocumentZoom();
}

void PdfPreviewScreen::applyDocumentZoom() {
    // Only document mode has this view; the public zoom methods can be called in the other modes
    // too.
    if (!m_documentView) {
        return;
    }
    // The whole window is measured, not the space left under the bar. The explicit this-> is
    // needed because the local variable of the same name is already in scope in its own
    // initializer.
    const QSizeF window = this->window() ? QSizeF(this->window()->size()) : QSizeF(size());
    m_documentView->setRenderDpi(renderDpi());
    m_documentView->setPageWidth(pdf_preview::pageWidth(window, m_zoom));
}

// ---- zoom -----------------------------------------------------------------------

void PdfPreviewScreen::zoomIn() {
    // The button is disabled at the limit, but the method is public and can be called without it.
    if (m_zoom >= pdf_preview::kMaxZoom) {
        return;
    }
    m_zoom = pdf_preview::steppedZoom(m_zoom, pdf_preview::kZoomStep);
    refreshBar();
    applyDocumentZoom();
}

void PdfPreviewScreen::zoomOut() {
    if (m_zoom <= pdf_preview::kMinZoom) {
        return;
    }
    m_zoom = pdf_preview::steppedZoom(m_zoom, -pdf_preview::kZoomStep);
    refreshBar();
    applyDocumentZoom();
}

void PdfPreviewScreen::resetZoom() {
    // A factor of 1.0 is the size fitted to the window.
    m_zoom = 1.0;
    refreshBar();
    applyDocumentZoom();
}

// ---- format and template --------------------------------------------------------------

QCoro::Task<> PdfPreviewScreen::loadStoredTemplate() {
    auto reading = CouponPreferences::getTemplateForFormat(*m_format);
    const std::optional<CouponTemplateVariant> stored = co_await guarded(this, std::move(reading));
    // A template equal to the one shown would only cause the same layout again, so it ends here.
    if (!stored || *stored == m_template) {
        co_return;
    }
    m_template = *stored;
    refreshBar();
    rebuildPreview();
}

QCoro::Task<> PdfPreviewScreen::chooseFormat(CouponFormat format) {
    if (m_mode != Mode::receipt) {
        co_return;
    }
    // The new format is shown at once, still with the template in use; the format's own template
    // follows after the default has been saved, with a second rebuild.
    m_format = format;
    refreshBar();
    rebuildPreview();
    // The choice becomes the default print format of the whole system.
    auto saving = CouponPreferences::setDefaultPrintFormat(format);
    const bool saved = co_await guarded(this, std::move(saving));
    if (!saved) {
        co_return;
    }
    m_template = CouponPreferences::cachedTemplateFor(format);
    refreshBar();
    rebuildPreview();
    // So that the stored template of that format is in memory.
    auto reading = CouponPreferences::getTemplateForFormat(format);
    co_await guarded(this, std::move(reading));
}

QCoro::Task<> PdfPreviewScreen::chooseTemplate(CouponTemplateVariant variant) {
    // Templates are stored per format, so without a format there is nothing to store the choice
    // under.
    if (!m_format) {
        co_return;
    }
    m_template = variant;
    refreshBar();
    rebuildPreview();
    // Nothing of the screen is used after this wait, so it goes without the guard used elsewhere.
    co_await CouponPreferences::setTemplateForFormat(*m_format, variant);
}

// ---- print, share, close --------------------------------------------------------------

QCoro::Task<> PdfPreviewScreen::print() { co_await printPreviewedPdf(this, currentPdf(), kPrintJobName); }

// Keeps ASCII letters, digits and hyphens, and turns each run of other characters between them
// into one underscore. "Nota nº 7" gives "Nota_n_7.pdf": the "º" is a letter but not ASCII, so it
// joins the gap with the space after it.
QString PdfPreviewScreen::sharedFileName(const QString &title) {
    QString name;
    bool gap = false;
    // Decomposition splits an accented letter into its base letter and a combining mark; "ã"
    // becomes "a" plus a tilde, and the mark is skipped below without opening a gap.
    for (const QChar c : title.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-') {
            // The underscore is written only once a further character is kept, so a gap at the
            // start or end of the title leaves none.
            if (gap && !name.isEmpty()) {
                name += u'_';
            }
            gap = false;
            name += c;
        } else {
            gap = true;
        }
    }
    return name.isEmpty() ? kSharedFileName : name + QStringLiteral(".pdf");
}

QCoro::Task<> PdfPreviewScreen::share() {
    co_await sharePreviewedPdf(this, currentPdf(), sharedFileName(m_options.title), m_options.title);
}

void PdfPreviewScreen::closeScreen() {
    // Emitted before the page is taken down, while the screen and its members still exist for the
    // listeners.
    Q_EMIT closed();
    if (!FullPageRoute::pop(this)) {
        // Without a route, the screen closes itself only if it is its own window; embedded in
        // another widget, it leaves that window open.
        if (QWidget *top = window(); top == this) {
            close();
        }
    }
}

}  // namespace qv

/*
 * Shows one receipt in a two-page stack, with a thermal widget for 58 and 80 mm and a PDF view for
 * A4. User actions change a few state members (the format and two sample switches) and then call
 * refresh(), which pushes that state to the buttons, the stack and the visible view. The A4
 * template starts from the cached preference and is replaced when the stored one has been read.
 * openCouponPreview() wraps the screen in a routed page that a caller can await.
 */
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"
#include "presentation/features/receipts/widgets/pdf_document_actions.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_pdf.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kReceiptPreviewIconSize = 18;
constexpr int kReceiptPreviewA4MaxWidth = 720;

QString segmentLabel(CouponFormat format) {
    switch (format) {
    case CouponFormat::mm58:
        return u"58 mm"_s;
    case CouponFormat::mm80:
        return u"80 mm"_s;
    case CouponFormat::a4:
        return u"A4"_s;
    }
    // Reached just for a value outside the three enumerators; the segment would then have no text.
    return {};
}

}  // namespace

CouponReceiptPreviewScreen::CouponReceiptPreviewScreen(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(u"couponReceiptPreviewScreen"_s);
    m_formats = m_options.formats.value_or(QList<CouponFormat>{CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58});
    // A list that is set but empty gets the same default as an unset one, so m_formats is never
    // empty and first() below has an element to return.
    if (m_formats.isEmpty()) {
        m_formats = {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58};
    }
    // An initial format that is not offered gives way to the first one offered: mm80 with the
    // formats {a4, mm58} starts on a4.
    m_format = m_formats.contains(m_options.initialFormat) ? m_options.initialFormat : m_formats.first();
    // The cached template lets the first A4 drawing start without waiting for the preferences to
    // be read.
    m_a4Template = m_options.a4Template.value_or(CouponPreferences::cachedTemplateFor(CouponFormat::a4));

    ScreenPageFrame frame(this);
    buildTitleBar(frame);

    // The order in which pages are added matters: the thermal scroll area becomes index 0 and the
    // A4 holder index 1, and refresh() selects them by these numbers.
    m_body = new QStackedWidget(this);
    QScrollArea *scroll = frame.addScrollArea({.objectName = u"couponReceiptPreviewScroll"_s, .placeInPage = false});
    scroll->setStyleSheet(u"QScrollArea, #couponReceiptPreviewPaperArea { background: #EEEEEE; }"_s);
    const ScreenPageFrame::Column paper =
        frame.addColumn({.objectName = u"couponReceiptPreviewPaperArea"_s, .margins = {12, 24, 12, 24}, .spacing = -1});
    QWidget *paperArea = paper.widget;
    QVBoxLayout *paperLayout = paper.layout;
    CouponReceiptPreviewWidget::Options thermal;
    thermal.data = m_options.data;
    // The thermal widget is built even when the screen starts on A4, and mm80 stands in then;
    // refresh() passes the real format once a thermal one is chosen.
    thermal.format = isThermal() ? m_format : CouponFormat::mm80;
    thermal.layoutOverride = layoutFor(thermal.format);
    thermal.showQrCodes = !m_options.omitQrCodes;
    m_thermal = new CouponReceiptPreviewWidget(std::move(thermal), paperArea);
    paperLayout->addWidget(m_thermal, 0, Qt::AlignHCenter | Qt::AlignTop);
    paperLayout->addStretch(1);
    m_body->addWidget(scroll);

    auto *a4Holder = new QWidget(m_body);
    auto *a4Layout = new QHBoxLayout(a4Holder);
    a4Layout->setContentsMargins(0, 0, 0, 0);
    m_a4 = new CouponPdfPreview(a4Holder);
    m_a4->setMaximumWidth(kReceiptPreviewA4MaxWidth);
    a4Layout->addWidget(m_a4, 1, Qt::AlignHCenter);
    m_body->addWidget(a4Holder);
    frame.pageLayout()->addWidget(m_body, 1);

    // Must follow the title bar and both views, because refresh() uses the print and share
    // buttons, the stack and the views without null checks.
    refresh();
    // A template given by the caller is final, so the stored one is read just when none was given.
    if (!m_options.a4Template) {
        spawn(loadA4Template());
    }
}

// Runs before the stack and the views exist. The click handlers reach m_a4 through this at the
// time of the click, so it must not be captured or used directly here.
void CouponReceiptPreviewScreen::buildTitleBar(ScreenPageFrame &frame) {
    ScreenTitleBar *bar = frame.addTitleBar({.title = m_options.title,
                                             .objectName = u"couponReceiptPreviewBar"_s,
                                             .backToolTip = u"Voltar"_s,
                                             .backObjectName = u"couponReceiptPreviewBack"_s,
                                             .notificationBell = false});
    connect(bar, &ScreenTitleBar::backClicked, this, [this] { closeScreen(); });
    const QColor onBar = AppColors::current().onPrimary;
    const auto textButton = [&](const QString &objectName) {
        auto *button = new QPushButton(bar);
        button->setObjectName(objectName);
        button->setFlat(true);
        button->setStyleSheet(u"QPushButton { color: %1; }"_s.arg(onBar.name()));
        bar->addTrailing(button);
        return button;
    };
    // Both sample buttons are created together or not at all, which is why refresh() tests one
    // pointer for the pair.
    if (m_options.showSampleToggles) {
        m_samplePixButton = textButton(u"couponPreviewSamplePix"_s);
        connect(m_samplePixButton, &QPushButton::clicked, this, [this] { toggleSamplePix(); });
        m_pixCutButton = textButton(u"couponPreviewPixCut"_s);
        connect(m_pixCutButton, &QPushButton::clicked, this, [this] { togglePixAfterCut(); });
    }
    m_printButton = textButton(u"couponPreviewPrint"_s);
    m_printButton->setText(u"Imprimir"_s);
    m_printButton->setIcon(QuarvIcon(QuarvGlyph::print).toQIcon(kReceiptPreviewIconSize, onBar));
    connect(m_printButton, &QPushButton::clicked, this,
            [this] { spawn(printPreviewedPdf(this, m_a4->pdf(), buildJobName(m_options.data, CouponFormat::a4))); });
    m_shareButton = textButton(u"couponPreviewShare"_s);
    m_shareButton->setText(u"Compartilhar"_s);
    m_shareButton->setIcon(QuarvIcon(QuarvGlyph::share).toQIcon(kReceiptPreviewIconSize, onBar));
    connect(m_shareButton, &QPushButton::clicked, this, [this] {
        spawn(sharePreviewedPdf(this, m_a4->pdf(), u"Pedido_"_s + m_options.data.orderNumber + u".pdf"_s,
                                m_options.title));
    });
    // With a single format there is nothing to switch, so m_segments stays null and its users have
    // to check for that.
    if (m_options.allowFormatSwitch && m_formats.size() > 1) {
        auto *segments = new QWidget(bar);
        segments->setObjectName(u"couponPreviewFormats"_s);
        auto *row = new QHBoxLayout(segments);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_segments = new QButtonGroup(segments);
        m_segments->setExclusive(true);
        for (const CouponFormat format : m_formats) {
            auto *segment = new QPushButton(segmentLabel(format), segments);
            segment->setObjectName(u"couponPreviewFormat_"_s + couponFormatName(format));
            segment->setCheckable(true);
            // The enum value serves as the button id, so a click can be cast back to a format and
            // refresh() can find the segment of the current one.
            m_segments->addButton(segment, static_cast<int>(format));
            row->addWidget(segment);
        }
        // idClicked follows clicks, not setChecked(), so refresh() can check a segment without
        // calling setFormat() again.
        connect(m_segments, &QButtonGroup::idClicked, this,
                [this](int id) { setFormat(static_cast<CouponFormat>(id)); });
        bar->addTrailing(segments);
    }
}

// Null when there is no format switch or when the format is not among those offered.
QAbstractButton *CouponReceiptPreviewScreen::formatSegment(CouponFormat format) const {
    return m_segments ? m_segments->button(static_cast<int>(format)) : nullptr;
}

bool CouponReceiptPreviewScreen::isThermal() const {
    return m_format == CouponFormat::mm58 || m_format == CouponFormat::mm80;
}

// The single override wins over the layout per format. An empty result means the caller gave
// neither, and the stored layout applies.
std::optional<CouponLayoutSettings> CouponReceiptPreviewScreen::layoutFor(CouponFormat format) const {
    if (m_options.layoutOverride) {
        return m_options.layoutOverride;
    }
    if (const auto found = m_options.layouts.find(format); found != m_options.layouts.end()) {
        return found->second;
    }
    return std::nullopt;
}

void CouponReceiptPreviewScreen::setFormat(CouponFormat format) {
    // A format that is not offered, or is already current, leaves the state alone but still
    // redraws.
    if (!m_formats.contains(format) || format == m_format) {
        refresh();
        return;
    }
    m_format = format;
    // Going from mm80 to mm58 keeps the sample switches; passing through A4 clears them, so a
    // return to a thermal format starts with both off.
    if (!isThermal()) {
        m_samplePix = false;
        m_pixAfterCut = false;
    }
    refresh();
}

// Together with togglePixAfterCut() this keeps one rule: the PIX block after the cut is on only
// while the sample PIX is on. With both on, switching the sample off clears both.
void CouponReceiptPreviewScreen::toggleSamplePix() {
    m_samplePix = !m_samplePix;
    if (!m_samplePix) {
        m_pixAfterCut = false;
    }
    refresh();
}

// Turning the cut on from both off also turns the sample on; turning it off leaves the sample as
// it is.
void CouponReceiptPreviewScreen::togglePixAfterCut() {
    m_pixAfterCut = !m_pixAfterCut;
    if (m_pixAfterCut) {
        m_samplePix = true;
    }
    refresh();
}

// Brings the whole screen in line with the state members; every change of state has to end here to
// become visible.
void CouponReceiptPreviewScreen::refresh() {
    const bool thermal = isThermal();
    const QColor onBar = AppColors::current().onPrimary;
    if (m_samplePixButton) {
        m_samplePixButton->setVisible(thermal);
        // The label names what the next click does, so it reads as hiding while the sample is
        // shown.
        m_samplePixButton->setText(m_samplePix ? kHideSamplePix : kSamplePix);
        m_samplePixButton->setIcon(QuarvIcon(m_samplePix ? QuarvGlyph::qrCode : QuarvGlyph::qrCode2)
                                       .toQIcon(kReceiptPreviewIconSize, onBar));
        m_pixCutButton->setVisible(thermal);
        m_pixCutButton->setText(m_pixAfterCut ? kHidePixCut : kPixCut);
        m_pixCutButton->setIcon(QuarvIcon(QuarvGlyph::contentCut).toQIcon(kReceiptPreviewIconSize, onBar));
    }
    m_printButton->setVisible(!thermal);
    m_shareButton->setVisible(!thermal);
    if (m_segments) {
        if (QAbstractButton *segment = m_segments->button(static_cast<int>(m_format))) {
            segment->setChecked(true);
        }
    }
    if (thermal) {
        m_body->setCurrentIndex(0);
        // Starts from the widget's current options, so those not set here, such as the receipt
        // data, are kept.
        CouponReceiptPreviewWidget::Options options = m_thermal->options();
        options.format = m_format;
        options.layoutOverride = layoutFor(m_format);
        // The toggle methods are public and work without their buttons; this condition keeps
        // sample data off the receipt when the caller did not allow it.
        options.showSamplePix = m_options.showSampleToggles && m_samplePix;
        options.pixAfterCut = m_options.showSampleToggles && m_pixAfterCut;
        options.showQrCodes = !m_options.omitQrCodes;
        m_thermal->setOptions(std::move(options));
        return;
    }
    m_body->setCurrentIndex(1);
    // Unlike the thermal options, which accept an empty layout, the PDF call is given a concrete
    // one, so the cached layout fills in here.
    const CouponLayoutSettings a4Layout = layoutFor(CouponFormat::a4).value_or(CouponPreferences::cachedLayoutFor(CouponFormat::a4));
    spawn(m_a4->showCoupon(CouponFormat::a4, m_a4Template, m_options.data, a4Layout, m_options.omitQrCodes));
}

QCoro::Task<> CouponReceiptPreviewScreen::loadA4Template() {
    auto reading = CouponPreferences::getTemplateForFormat(CouponFormat::a4);
    const std::optional<CouponTemplateVariant> stored = co_await guarded(this, std::move(reading));
    // With no result, or the template already in use, the PDF is not drawn a second time.
    if (!stored || *stored == m_a4Template) {
        co_return;
    }
    m_a4Template = *stored;
    // On a thermal format the new template is just kept; the refresh() of the next switch to A4
    // uses it.
    if (!isThermal()) {
        refresh();
    }
}

// Emits closed() before leaving the page. If no route is popped, the widget closes itself only
// when it is its own window; embedded in another window, it leaves the rest to whoever receives
// the signal.
void CouponReceiptPreviewScreen::closeScreen() {
    Q_EMIT closed();
    if (!FullPageRoute::pop(this) && window() == this) {
        close();
    }
}

// The receipt, title and layout are taken by value, so the coroutine owns them and does not depend
// on the caller's objects.
QCoro::Task<> openCouponPreview(QWidget *context, CouponData data, CouponFormat format, QString title,
                                std::optional<CouponLayoutSettings> layoutOverride) {
    CouponReceiptPreviewScreen::Options options;
    options.data = std::move(data);
    options.formats = QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4};
    options.initialFormat = format;
    options.allowFormatSwitch = options.formats->size() >= 2;
    options.layoutOverride = std::move(layoutOverride);
    options.title = std::move(title);
    auto *screen = new CouponReceiptPreviewScreen(std::move(options));
    co_await Router::pushPageFrom(context, screen);
}

}  // namespace qv

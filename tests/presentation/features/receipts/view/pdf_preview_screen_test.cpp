/*
 * Checks the PDF preview at two levels: the pure functions for zoom, resolution and page width,
 * and the screen in its document, receipt and fixed-format forms. A document comes from a callback
 * that draws two pages on the page size it is given, while a receipt comes from coupon data. The
 * screen loads its PDF asynchronously, so the tests wait for a page count or for PDF bytes before
 * they measure or print. The format and template choices go through the stored coupon preferences,
 * and printing ends in recording printers put in place beforehand.
 */
#include "async_helpers.h"
#include "qt_printers.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/receipts/state/pdf_preview_rules.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"
#include "presentation/features/receipts/widgets/pdf_document_pages_view.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A two-page document laid out on whatever page is asked.
CouponLayoutCallback pdfScreenTwoPages() {
    // The lambda captures nothing and takes the page by value, so the coroutine's frame owns what
    // it needs even after the callback object is gone.
    return [](CouponPageFormat page) -> QCoro::Task<QByteArray> {
        PdfWriter writer;
        for (int i = 0; i < 2; ++i) {
            // Page size and text position come from the argument, so the size of the resulting
            // pages shows which format the screen asked for.
            writer.addPage(QSizeF(page.width, page.height));
            writer.drawText(page.marginLeft, page.marginTop, u"Relatório página %1"_s.arg(i + 1), PdfFace::helvetica, 12);
        }
        co_return writer.save();
    };
}

// A one-line sale in which 5,00 KG at R$ 8,00 gives R$ 40,00, the same as the total.
CouponData pdfScreenSale() {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.operation = u"venda"_s;
    data.orderNumber = u"88"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    CouponLine line;
    line.material = u"Aluminio"_s;
    line.quantity = u"5,00 KG"_s;
    line.unitPrice = u"R$ 8,00"_s;
    line.total = u"R$ 40,00"_s;
    data.lines = {line};
    data.itemCount = 1;
    data.total = 40;
    data.companyStyle.showLogo = false;
    return data;
}

// Gives null when the button, its menu or the entry is missing, so a caller can assert on one
// pointer.
QAction *pdfScreenMenuEntry(PdfPreviewScreen &screen, const QString &button, const QString &entry) {
    auto *tool = screen.findChild<QToolButton *>(button);
    return tool && tool->menu() ? tool->menu()->findChild<QAction *>(entry) : nullptr;
}

// Expects an entry with a widget of its own that holds two labels, the second being the
// description. Another number of labels yields an empty string, which then fails the comparison.
QString pdfScreenEntryDescription(QAction *action) {
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    const QList<QLabel *> labels = widgetAction->defaultWidget()->findChildren<QLabel *>();
    return labels.size() == 2 ? labels.at(1)->text() : QString();
}

}  // namespace

TEST(PdfPreviewRules, ZoomStepsResolutionAndPageWidth) {
    // Steps up from 1.0 until the maximum is reached; the loop would not end if a step could stop
    // short of it.
    QList<double> up{1.0};
    while (up.last() < pdf_preview::kMaxZoom) {
        up.append(pdf_preview::steppedZoom(up.last(), pdf_preview::kZoomStep));
    }
    EXPECT_DOUBLE_EQ(up.at(1), 1.12);
    EXPECT_DOUBLE_EQ(up.at(2), 1.24);
    // 24 steps of 0.12 give 1 + 2.88 = 3.88, and the 25th lands on 4.0.
    EXPECT_DOUBLE_EQ(up.at(up.size() - 2), 3.88);
    EXPECT_DOUBLE_EQ(up.last(), 4.0);

    QList<double> down{1.0};
    while (down.last() > pdf_preview::kMinZoom) {
        down.append(pdf_preview::steppedZoom(down.last(), -pdf_preview::kZoomStep));
    }
    // The last step is cut short: 0.64 - 0.12 would be 0.52, which lies below the minimum, so the
    // result is 0.55.
    EXPECT_EQ(down, (QList<double>{1.0, 0.88, 0.76, 0.64, 0.55}));

    // From the bottom the steps never come back to exactly 1.0.
    double zoom = 0.55;
    // 0.91 + 0.12 is 1.03, which jumps over 1.0. A zoom that has touched the minimum therefore
    // needs the fit button to get back to exactly 1.0.
    for (const double expected : {0.67, 0.79, 0.91, 1.03}) {
        zoom = pdf_preview::steppedZoom(zoom, pdf_preview::kZoomStep);
        EXPECT_DOUBLE_EQ(zoom, expected);
    }

    // The resolution is bounded at both ends: in proportion to the 200 at zoom 1.0, a zoom of 0.55
    // would give 110 and a zoom of 4.0 would give 800, but 160 and 480 are expected.
    EXPECT_EQ(pdf_preview::renderDpi(0.55), 160);
    EXPECT_EQ(pdf_preview::renderDpi(1.0), 200);
    EXPECT_EQ(pdf_preview::renderDpi(4.0), 480);

    // In this large area the width follows the zoom: 446.9 × 0.55 is about 245.8.
    EXPECT_NEAR(pdf_preview::pageWidth(QSizeF(1000, 800), 1.0), 446.9, 0.05);
    EXPECT_NEAR(pdf_preview::pageWidth(QSizeF(1000, 800), 0.55), 245.8, 0.05);
    // In a small area the width no longer shrinks with the zoom: even the full 300 times 0.55
    // would be only 165, yet the page keeps 220.
    EXPECT_DOUBLE_EQ(pdf_preview::pageWidth(QSizeF(300, 400), 0.55), 220);
}

TEST(PdfPreviewScreen, ADocumentZoomsWithItsButtonsAndIsRenderedAgainAtTheZoomsResolution) {
    PdfPreviewScreen screen({.title = u"Relatório de estoque"_s, .buildPdf = pdfScreenTwoPages()});
    screen.resize(1000, 800);
    screen.show();
    // The page width depends on the laid-out size of the view, so the window has to be on screen
    // before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    EXPECT_EQ(screen.mode(), PdfPreviewScreen::Mode::document);
    ASSERT_TRUE(waitUntil([&] { return screen.documentView()->pageCount() == 2; }));
    EXPECT_TRUE(findLabel(&screen, PdfPreviewScreen::kHint)->isVisible());
    EXPECT_FALSE(screen.offersPageFormatSwitch());
    EXPECT_EQ(screen.pageListLabels(), (QStringList{u"A4"_s, u"Letter"_s}));
    // A title that fits the bar shows whole, cut only where the bar is short.
    auto *title = screen.findChild<ElidedLabel *>(u"pdfPreviewTitle"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), u"Relatório de estoque"_s);
    // Waits for the layout to give the title more room than its text needs; before that the label
    // could still be elided.
    ASSERT_TRUE(waitUntil([&] { return title->width() > title->fontMetrics().horizontalAdvance(title->text()); }));
    EXPECT_FALSE(title->isElided());

    auto *zoomOut = screen.findChild<QToolButton *>(u"pdfPreviewZoomOut"_s);
    auto *zoomFit = screen.findChild<QToolButton *>(u"pdfPreviewZoomFit"_s);
    auto *zoomIn = screen.findChild<QToolButton *>(u"pdfPreviewZoomIn"_s);
    EXPECT_FALSE(zoomFit->isEnabled());  // at exactly 1.0
    // Reads the picture afresh at each call, since a change of zoom replaces it with one of
    // another resolution.
    const auto pictureWidth = [&] { return screen.documentView()->pagePicture(0).width(); };
    // An A4 page at 200 dots per inch.
    EXPECT_EQ(pictureWidth(), static_cast<int>(std::lround(595.275590551181 / 72 * 200)));
    // The page's width on screen and the picture's width in pixels are separate things: 446.9
    // units here against 1654 pixels, from 595.28 / 72 × 200 = 1653.5 rounded.
    EXPECT_NEAR(screen.documentView()->pageWidth(), 446.9, 0.05);

    // The button's enabled state is the loop's only exit, so this also checks that the button
    // switches off at the maximum.
    while (zoomIn->isEnabled()) {
        click(zoomIn);
    }
    EXPECT_DOUBLE_EQ(screen.zoom(), 4.0);
    EXPECT_EQ(screen.renderDpi(), 480);
    // 595.28 / 72 × 480 is 3968.5, rounded to 3969 pixels: the page was rendered again and not
    // merely stretched.
    EXPECT_EQ(pictureWidth(), static_cast<int>(std::lround(595.275590551181 / 72 * 480)));
    EXPECT_TRUE(zoomFit->isEnabled());

    // Fit sets 1.0 directly, so the steps down that follow are 0.88, 0.76, 0.64 and 0.55.
    click(zoomFit);
    EXPECT_DOUBLE_EQ(screen.zoom(), 1.0);
    while (zoomOut->isEnabled()) {
        click(zoomOut);
    }
    EXPECT_DOUBLE_EQ(screen.zoom(), 0.55);
    EXPECT_EQ(screen.renderDpi(), 160);
    EXPECT_NEAR(screen.documentView()->pageWidth(), 245.8, 0.05);
    // At the lower bound of 160 dots per inch the page is 1323 pixels wide, more than a resolution
    // in step with the zoom would give.
    EXPECT_EQ(pictureWidth(), static_cast<int>(std::lround(595.275590551181 / 72 * 160)));
}

TEST(PdfPreviewScreen, ChoosingAReceiptFormatMakesItTheDefaultOfTheWholeSystem) {
    PdfPreviewScreen screen({.title = u"Comprovante - Pedido 88"_s,
                             .couponData = pdfScreenSale(),
                             .showFormatSelector = true,
                             .showTemplateSelector = true});
    screen.resize(900, 800);
    screen.show();
    // Without a format the cached default applies: A4 before the settings are read.
    EXPECT_EQ(screen.currentFormat(), CouponFormat::a4);
    // The A4 PDF has to be there first, so that the later wait can tell the roll's PDF from it.
    ASSERT_TRUE(waitUntil([&] { return screen.receiptView()->pageCount() == 1; }));
    EXPECT_TRUE(screen.offersPageFormatSwitch());
    // A receipt lists just its current format, unlike the document above, which lists both A4 and
    // Letter.
    EXPECT_EQ(screen.pageListLabels(), QStringList{u"A4 (210 mm)"_s});

    QAction *standard = pdfScreenMenuEntry(screen, u"pdfPreviewTemplate"_s, u"templateEntry_standard"_s);
    ASSERT_TRUE(standard);
    EXPECT_EQ(pdfScreenEntryDescription(standard), u"Layout equilibrado com blocos e espaço para assinatura."_s);

    QAction *roll58 = pdfScreenMenuEntry(screen, u"pdfPreviewFormat"_s, u"formatEntry_mm58"_s);
    ASSERT_TRUE(roll58);
    EXPECT_EQ(roll58->text(), u"Bobina 58 mm"_s);
    roll58->trigger();
    // Triggering the entry starts the save without waiting for it, so the test polls the store
    // until the new value arrives.
    ASSERT_TRUE(waitUntil([] { return LocalAppConfigStore::readString(CouponPreferences::kPreferredFormatKey) == u"mm58"_s; }));
    EXPECT_EQ(CouponPreferences::cachedDefaultPrintFormat(), CouponFormat::mm58);
    EXPECT_EQ(screen.currentFormat(), CouponFormat::mm58);
    // The page count alone proves nothing, because the old A4 PDF also has one page. The width
    // settles it: 58 mm is about 164.4 points against 595.3 for A4.
    ASSERT_TRUE(waitUntil([&] {
        return screen.receiptView()->pageCount() == 1 &&
               std::abs(screen.receiptView()->pagePointSize(0).width() - mmToPt(58)) < 0.5;
    }));
    // The template menu now describes the roll's templates.
    QAction *compact = pdfScreenMenuEntry(screen, u"pdfPreviewTemplate"_s, u"templateEntry_compact"_s);
    EXPECT_EQ(pdfScreenEntryDescription(compact), u"Modelo enxuto ideal para impressões rápidas em bobina."_s);
    compact->trigger();
    // The template is stored under a key that ends in the format, so this choice belongs to the 58
    // mm roll.
    ASSERT_TRUE(waitUntil([] {
        return LocalAppConfigStore::readString(CouponPreferences::kTemplateKeyPrefix + u"mm58"_s) == u"compact"_s;
    }));
    EXPECT_EQ(screen.currentTemplate(), CouponTemplateVariant::compact);
}

TEST(PdfPreviewScreen, AReceiptWithoutSelectorsAndALoadCouponOfAFixedFormat) {
    // A fixed format and no selector flags: the buttons are looked up right after construction,
    // and null means they were not created.
    PdfPreviewScreen receipt({.title = u"Cupom"_s, .couponData = pdfScreenSale(), .format = CouponFormat::a4});
    EXPECT_FALSE(receipt.findChild<QToolButton *>(u"pdfPreviewFormat"_s));
    EXPECT_FALSE(receipt.findChild<QToolButton *>(u"pdfPreviewTemplate"_s));
    EXPECT_FALSE(receipt.findChild<QToolButton *>(u"pdfPreviewZoomIn"_s));
    EXPECT_FALSE(receipt.offersPageFormatSwitch());

    // A callback together with a format gives the fixed-format mode, whereas the callback alone
    // gave the document mode with its zoom buttons.
    PdfPreviewScreen load({.title = u"Cupom de carga"_s, .buildPdf = pdfScreenTwoPages(), .format = CouponFormat::mm80});
    load.show();
    EXPECT_EQ(load.mode(), PdfPreviewScreen::Mode::fixedFormat);
    EXPECT_EQ(load.pageFormat(), couponPageFormat(CouponFormat::mm80));
    EXPECT_EQ(load.pageListLabels(), QStringList{u"Bobina 80 mm"_s});
    EXPECT_TRUE(load.offersPageFormatSwitch());
    EXPECT_FALSE(load.findChild<QToolButton *>(u"pdfPreviewZoomIn"_s));
    EXPECT_FALSE(findLabel(&load, PdfPreviewScreen::kHint)->isVisible());
    // Both pages of the callback's document appear in the receipt view, which serves this mode
    // too.
    ASSERT_TRUE(waitUntil([&] { return load.receiptView()->pageCount() == 2; }));
    EXPECT_NEAR(load.receiptView()->pagePointSize(0).width(), mmToPt(80), 0.5);
    // The callback draws on whatever page it receives, so 80 by 320 mm, about 226.8 by 907.1
    // points, proves that the roll's page was handed to it.
    EXPECT_NEAR(load.receiptView()->pagePointSize(0).height(), mmToPt(320), 0.5);
}

TEST(PdfPreviewScreen, PrintsOnTheSavedPrinterWithoutAsking) {
    // The recorders take the place of the real printer and picker before the screen is built, so
    // no job leaves the test.
    auto &printer = putInScope<PdfPrinter, RecordingPdfPrinter>();
    auto &picker = putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    printer.available = {{u"escritorio"_s, u"Escritório"_s, true}};
    // The saved id equals the id of the one available printer; this match is what lets the job go
    // out without a question.
    runTask(CouponPreferences::setDefaultPrinterId(u"escritorio"_s));
    putInScope<RawPrinter, RecordingRawPrinter>().available = printer.available;

    PdfPreviewScreen screen({.title = u"Relatório"_s, .buildPdf = pdfScreenTwoPages()});
    screen.show();
    // Printing starts once the document's bytes exist, so the job can be checked for real PDF
    // content.
    ASSERT_TRUE(waitUntil([&] { return !screen.currentPdf().isEmpty(); }));
    runTask(screen.print());
    // The size is asserted before first() is called, which must not be used on an empty list.
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs.first().printer, u"escritorio"_s);
    // The job carries this fixed name although the screen's title is "Relatório".
    EXPECT_EQ(printer.jobs.first().jobName, u"Document"_s);
    EXPECT_TRUE(printer.jobs.first().pdf.startsWith("%PDF-"));
    EXPECT_TRUE(picker.shown.isEmpty());
}

TEST(PdfPreviewScreen, TheSharedFileIsNamedAfterTheDocument) {
    // Accents are folded, and a run such as the space, dash and space before "março" becomes a
    // single underscore, while the hyphen in "GC-45" stays. Path parts like "../../" leave nothing
    // behind, and a title with no usable character falls back to "documento".
    const struct {
        const char *title;
        const char *file;
    } cases[] = {
        {"Operação GC-45", "Operacao_GC-45.pdf"},
        {"Relatório de ponto — março", "Relatorio_de_ponto_marco.pdf"},
        {"  Pedido 77 ", "Pedido_77.pdf"},
        {"../../etc", "etc.pdf"},
        {"", "documento.pdf"},
        {"— ·", "documento.pdf"},
    };
    for (const auto &c : cases) {
        // Names the title in the failure message, as the loop reports the same source line for all
        // cases.
        SCOPED_TRACE(c.title);
        EXPECT_EQ(PdfPreviewScreen::sharedFileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.file));
    }
}

#pragma once

#include "utils/receipts/coupon_pdf.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QToolButton;

namespace qv {

class CouponPdfPreview;
class PdfDocumentPagesView;

// The one full page on which a PDF is shown before it is printed or shared:
// receipts, load coupons, terms, reports, statements, attachments. A bar of
// ours (close, title, zoom, the receipt's format and template selectors,
// print, share) over the document.
//
// Three modes, fixed by the options:
//  - receipt (couponData given): the receipt laid out for the current format
//    and template; choosing a format makes it the default print format of
//    the whole system, choosing a template stores it for that format;
//  - fixed format (buildPdf and format): the caller's document on that
//    format's page;
//  - document (buildPdf only): the caller's document on A4, fitted to the
//    window, with zoom buttons; pages are rendered at a resolution tied to the
//    zoom (160 to 480 dots per inch) and rendered again on every zoom change.
//
// Printing goes to the saved printer, else to the one the user picks;
// sharing hands "document.pdf" to another program. Failures of the document's
// layout show in the preview; a print or share failure shows a message.
class PdfPreviewScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { receipt, fixedFormat, document };

    struct Options {
        QString title;
        CouponLayoutCallback buildPdf;
        std::optional<CouponData> couponData;
        std::optional<CouponFormat> format;
        bool showFormatSelector = false;
        bool showTemplateSelector = false;
        std::optional<CouponLayoutSettings> layoutSettings;
    };

    static inline const QString kCloseToolTip = QStringLiteral("Fechar visualização");
    static inline const QString kCloseLabel = QStringLiteral("Fechar");
    static inline const QString kZoomOut = QStringLiteral("Diminuir zoom");
    static inline const QString kZoomFit = QStringLiteral("Ajustar pagina na tela");
    static inline const QString kZoomIn = QStringLiteral("Aumentar zoom");
    static inline const QString kFormatToolTip = QStringLiteral("Formato do cupom");
    static inline const QString kTemplateToolTip = QStringLiteral("Modelo do cupom");
    static inline const QString kPrintLabel = QStringLiteral("Imprimir");
    static inline const QString kShareLabel = QStringLiteral("Compartilhar");
    static inline const QString kHint = QStringLiteral("Página inteira na tela. Use +/- para zoom nitido.");
    static inline const QString kPrintJobName = QStringLiteral("Document");
    static inline const QString kSharedFileName = QStringLiteral("documento.pdf");
    // The shared file's name from the document's title: "Operação GC-45"
    // gives "Operacao_GC-45.pdf"; kSharedFileName when the title has no letter
    // or digit.
    static QString sharedFileName(const QString &title);

    explicit PdfPreviewScreen(Options options, QWidget *parent = nullptr);

    // Opens the screen as a full page over what the operator is looking at:
    // the context's window, or in front of the dialog the context lies in;
    // completes when it is closed.
    static QCoro::Task<> open(QWidget *context, Options options);

    Mode mode() const { return m_mode; }
    std::optional<CouponFormat> currentFormat() const { return m_format; }
    CouponTemplateVariant currentTemplate() const { return m_template; }
    double zoom() const { return m_zoom; }
    int renderDpi() const;
    // The page the document is laid out on now.
    CouponPageFormat pageFormat() const;
    // The entries of the page list (format labels), and whether it is offered.
    QStringList pageListLabels() const;
    bool offersPageFormatSwitch() const;
    // The PDF shown now (empty while it is laid out).
    QByteArray currentPdf() const;

    void zoomIn();
    void zoomOut();
    void resetZoom();
    QCoro::Task<> chooseFormat(CouponFormat format);
    QCoro::Task<> chooseTemplate(CouponTemplateVariant variant);
    QCoro::Task<> print();
    QCoro::Task<> share();
    // Closes the page (its route, or the window it stands in).
    void closeScreen();

    CouponPdfPreview *receiptView() const { return m_receiptView; }
    PdfDocumentPagesView *documentView() const { return m_documentView; }

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBar();
    QToolButton *barButton(const QString &objectName, const QString &toolTip, int glyph);
    void buildFormatMenu();
    void buildTemplateMenu();
    void refreshBar();
    void rebuildPreview();
    void applyDocumentZoom();
    QCoro::Task<> loadStoredTemplate();
    QCoro::Task<> showDocument();
    CouponLayoutSettings layoutFor(CouponFormat format) const;

    Options m_options;
    Mode m_mode = Mode::document;
    std::optional<CouponFormat> m_format;
    CouponTemplateVariant m_template = CouponTemplateVariant::standard;
    double m_zoom = 1.0;

    QLabel *m_title = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QToolButton *m_zoomFit = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QToolButton *m_formatButton = nullptr;
    QToolButton *m_templateButton = nullptr;
    QComboBox *m_pageList = nullptr;
    QLabel *m_hint = nullptr;
    CouponPdfPreview *m_receiptView = nullptr;
    PdfDocumentPagesView *m_documentView = nullptr;
    QByteArray m_documentPdf;
};

}  // namespace qv

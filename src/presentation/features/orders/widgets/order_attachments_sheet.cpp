/*
 * Shows an order's attachments in a dialog and lets the user open, add and delete them. Every
 * change of the list goes through showAttachments, which replaces m_attachments, writes the same
 * list to the shared cache and calls render, so the rows, the member and the cache stay in step.
 * Network and dialog work runs in coroutines that hold a QPointer to the sheet and test it after
 * an await before touching members, because the user may close the sheet meanwhile. Fetches pass
 * through load, which lets one run at a time. A new sheet shows no records until start is called.
 */
#include "presentation/features/orders/widgets/order_attachments_sheet.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_orders_attachments.h"
#include "presentation/features/orders/state/order_attachments_rules.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/link_opener.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace qv {

using namespace Qt::StringLiterals;
using AttachmentTexts = OrderAttachmentsSheetTexts;
namespace attachment_rules = order_attachments;

namespace {

// The button is a child of parent, so it is deleted with it: the header buttons live as long as
// the sheet, those of a row go when render drops that row.
QToolButton *attachmentIconButton(QuarvGlyph glyph, const QString &toolTip, const QColor &color, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(QuarvIcon(glyph).toQIcon(20, color));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

// A small card with a progress ring and a text, not closed by a click outside;
// closed by closeQuarvDialog on the returned widget.
QPointer<QWidget> showAttachmentProgressCard(QWidget *context, const QString &text) {
    auto *card = new QFrame;
    card->setObjectName(u"orderAttachmentProgress"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(card);
    layout->addWidget(new QuarvProgressRing(20, QColor(), card));
    auto *label = new QLabel(text, card);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    // A QPointer, because closing the dialog may delete the card before the caller is done with
    // it; the handle then reads as null instead of dangling.
    QPointer<QWidget> handle(card);
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    // Spawned rather than awaited: waiting for the dialog to close would keep the caller from
    // starting the download that the card reports on.
    spawn(showQuarvDialogRoute(context, card, route));
    return handle;
}

// Does nothing for a card that is already gone, so callers may run it straight after their await,
// before they check whether the sheet itself still lives.
void closeAttachmentProgressCard(const QPointer<QWidget> &card) {
    if (card) {
        closeQuarvDialog(card);
    }
}

QList<QJsonObject> attachmentCopies(const QList<QJsonObject> &list) {
    // QJsonObject is a value: a copy of the list never changes with the original.
    return QList<QJsonObject>(list.cbegin(), list.cend());
}

}  // namespace

// Held in the root scope and not in a sheet, so that a sheet opened later for the same order can
// start from the list an earlier one stored.
OrderAttachmentsCache &OrderAttachmentsCache::current() { return AppScope::root().get<OrderAttachmentsCache>(); }

// Builds the parts that stay for the sheet's whole life: the header with its ring and buttons, and
// the scroll area around m_body. The rows are not built here but by render, which needs all of
// these widgets to exist; hence its call comes last.
OrderAttachmentsSheet::OrderAttachmentsSheet(OrderAttachmentsSheetOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(u"orderAttachmentsSheet"_s);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(AttachmentTexts::kTitlePrefix + m_options.orderNumber, this);
    title->setObjectName(u"orderAttachmentsTitle"_s);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Stretch 1 gives the title the spare width and pushes the ring and the buttons to the right
    // edge.
    header->addWidget(title, 1);
    m_uploadRing = new QuarvProgressRing(18, QColor(), this);
    m_uploadRing->setObjectName(u"orderAttachmentsUploading"_s);
    header->addWidget(m_uploadRing);
    const QColor primary = palette().color(QPalette::Highlight);
    m_addButton = attachmentIconButton(QuarvGlyph::add, AttachmentTexts::kAdd, primary, this);
    m_addButton->setObjectName(u"orderAttachmentsAdd"_s);
    // A clicked handler cannot await, so the coroutine is handed to spawn. The same pattern serves
    // the refresh button and the buttons of each row.
    connect(m_addButton, &QToolButton::clicked, this, [this] { spawn(addAttachment()); });
    header->addWidget(m_addButton);
    m_refreshButton = attachmentIconButton(QuarvGlyph::refresh, AttachmentTexts::kRefresh, primary, this);
    m_refreshButton->setObjectName(u"orderAttachmentsRefresh"_s);
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { spawn(load()); });
    header->addWidget(m_refreshButton);
    layout->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_body);
    // The list stands on the sheet's one surface, the one its title band
    // and frame stand on (the dialog's), not on a colour of its own.
    scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    setMinimumWidth(520);
    render();
}

QString OrderAttachmentsSheet::downloadFolder() {
    // QTemporaryDir makes the folder readable by its owner only and removes
    // it with everything inside when the program ends.
    static QTemporaryDir folder(QDir::tempPath() + u"/quarvex-anexos-XXXXXX"_s);
    // The folder is created at the first call and shared by all later ones. If it could not be
    // created the result is an empty string, which openFile must test before it builds a path from
    // it.
    return folder.isValid() ? folder.path() : QString();
}

// First load of the sheet. With a cached list the rows appear at once and a silent load refreshes
// them behind; an empty cache entry counts as no entry and leads to a normal load with the
// progress ring.
void OrderAttachmentsSheet::start() {
    const QList<QJsonObject> cached = OrderAttachmentsCache::current().list(m_options.orderNumber);
    if (!cached.isEmpty()) {
        m_attachments = attachment_rules::dedupeAttachments(attachmentCopies(cached));
        m_loading = false;
        render();
        spawn(load(true));
        return;
    }
    spawn(load());
}

// Runs at most one fetch at a time. A call made while another is under way waits for loadFinished
// and returns without fetching, so its own silent argument has no effect. That is also why a
// joined caller touches no member after its wait.
QCoro::Task<> OrderAttachmentsSheet::load(bool silent) {
    const QPointer<OrderAttachmentsSheet> self(this);
    if (m_loadInFlight) {
        // Joins the load under way.
        auto joining = qCoro(this, &OrderAttachmentsSheet::loadFinished);
        co_await std::move(joining);
        co_return;
    }
    m_loadInFlight = true;
    auto loading = loadInternal(silent);
    co_await std::move(loading);
    // The sheet may have been deleted during the fetch; clearing the flag or emitting the signal
    // would then use freed memory.
    if (!self) {
        co_return;
    }
    // Cleared before the signal, so that code resumed by loadFinished finds no load in flight and
    // can start a new one.
    m_loadInFlight = false;
    Q_EMIT loadFinished();
}

// The fetch behind load. A normal load shows the ring, drops the old error and reports a failure
// in the body; a silent one leaves the rows on screen while it runs and keeps a failure to itself.
QCoro::Task<> OrderAttachmentsSheet::loadInternal(bool silent) {
    const QPointer<OrderAttachmentsSheet> self(this);
    // Numbers this load. After the await a result is used only if the counter still has this
    // number, so an answer overtaken by a newer load is dropped.
    const int mine = ++m_loadSeq;
    const QString order = m_options.orderNumber;
    if (!silent) {
        m_loading = true;
        m_error.reset();
        render();
    }
    // A local copy lives in the coroutine frame, so the request does not depend on the sheet's
    // member should the sheet be deleted during the wait.
    SalesLocalDataSource source = m_dataSource;
    try {
        auto fetching = source.fetchOrderAttachments(order);
        const QList<QJsonObject> records = co_await std::move(fetching);
        if (self && m_loadSeq == mine) {
            QList<QJsonObject> list = attachment_rules::dedupeAttachments(records);
            // A silent load that brings nothing does not wipe rows already shown: with three rows
            // on screen and an empty answer, the three stay, and so does the cache. A normal load
            // accepts the empty answer and shows the empty text.
            if (!(silent && list.isEmpty() && !m_attachments.isEmpty())) {
                m_error.reset();
                showAttachments(std::move(list));
            }
        }
    } catch (...) {
        // On a failed silent load neither the rows nor m_error change. On a failed normal load the
        // text set here is displayed by the render below, once m_loading is off.
        if (self && !silent && m_loadSeq == mine) {
            m_error = AttachmentTexts::kLoadFailed;
        }
    }
    // Needed after success as well: the render inside showAttachments ran while m_loading was
    // still true and so drew the ring, not the rows.
    if (self && !silent && m_loadSeq == mine) {
        m_loading = false;
        render();
    }
}

// Stores the list in the cache even when it is empty, so a deletion that removes the last row is
// not undone by an old cached list at the next start.
void OrderAttachmentsSheet::showAttachments(QList<QJsonObject> list) {
    m_attachments = std::move(list);
    OrderAttachmentsCache::current().store(m_options.orderNumber, attachmentCopies(m_attachments));
    render();
}

// Shown on the top-level window and not on the sheet.
void OrderAttachmentsSheet::notice(const QString &text) { QuarvFeedback::showInfoSnack(window(), text); }

// Rebuilds the body from the members, with one state at a time in this order: loading, error,
// empty, rows. An error therefore hides rows that are still in m_attachments, and loading hides an
// error. It may be called as often as wanted, since it clears the body first.
void OrderAttachmentsSheet::render() {
    m_uploadRing->setVisible(m_uploading);
    m_addButton->setEnabled(m_options.canAdd && !m_uploading);
    m_addButton->setVisible(m_options.canAdd);
    m_refreshButton->setEnabled(!m_loading);
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deferred deletion, because a render may be reached while one of these widgets is
            // still handling an event. The layout item is not a QObject and takeAt hands over its
            // ownership, so it is deleted directly.
            widget->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        auto *ring = new QuarvProgressRing(28, QColor(), m_body);
        ring->setObjectName(u"orderAttachmentsLoading"_s);
        m_bodyLayout->addWidget(ring, 0, Qt::AlignCenter);
        m_bodyLayout->addStretch(1);
        return;
    }
    if (m_error) {
        auto *label = new QLabel(*m_error, m_body);
        label->setObjectName(u"orderAttachmentsError"_s);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(u"color: #C62828;"_s);
        m_bodyLayout->addWidget(label);
        m_bodyLayout->addStretch(1);
        return;
    }
    if (m_attachments.isEmpty()) {
        auto *label = new QLabel(AttachmentTexts::kEmpty, m_body);
        label->setObjectName(u"orderAttachmentsEmpty"_s);
        m_bodyLayout->addWidget(label, 0, Qt::AlignCenter);
        m_bodyLayout->addStretch(1);
        return;
    }
    for (const QJsonObject &record : std::as_const(m_attachments)) {
        const QJsonValue nameValue = record.value(u"name"_s);
        // The placeholder is for display only. openAttachment and deleteAttachment read the name
        // from the record again, so the placeholder text does not reach the service.
        const QString name = nameValue.isUndefined() || nameValue.isNull() ? AttachmentTexts::kUnnamed
                                                                             : attachment_rules::text(record, u"name"_s);
        const QString tipo = attachment_rules::text(record, u"tipo"_s);
        const bool pdf = attachment_rules::isPdfAttachment(record, name);
        QuarvGlyph glyph = QuarvGlyph::qrCode;
        QColor color(u"#2E7D32"_s);
        // Being a PDF wins over the tipo: an "nfe" record that is a PDF gets the PDF icon, and the
        // receipt icon is left for other "nfe" files. Every tipo without a branch here, "pix"
        // included, keeps the green QR code.
        if (pdf) {
            glyph = QuarvGlyph::pictureAsPdf;
            color = QColor(u"#D32F2F"_s);
        } else if (tipo == u"nfe"_s) {
            glyph = QuarvGlyph::receiptLong;
            color = QColor(u"#1976D2"_s);
        } else if (tipo == u"termo"_s) {
            glyph = QuarvGlyph::draw;
            color = QColor(u"#E64A19"_s);
        }
        // The whole row is a button with a layout of its own inside. Clicks on its plain labels
        // pass through to the row, while the tool buttons in it take their own clicks, so deleting
        // does not also open the file.
        auto *row = new QPushButton(m_body);
        row->setObjectName(u"orderAttachmentRow"_s);
        // Carries the displayed name as a dynamic property, since all rows share the same object
        // name.
        row->setProperty("attachmentName", name);
        row->setFlat(true);
        auto *rowLayout = new QHBoxLayout(row);
        auto *icon = new QLabel(row);
        icon->setPixmap(QuarvIcon(glyph).pixmap(24, color));
        rowLayout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *titleLabel = new QLabel(name, row);
        titleLabel->setObjectName(u"orderAttachmentName"_s);
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setWordWrap(true);
        // Limits a wrapped name to two lines plus 2 pixels: with a line spacing of 17 the label is
        // at most 36 pixels high, and the rest of a longer name is cut off.
        titleLabel->setMaximumHeight(titleLabel->fontMetrics().lineSpacing() * 2 + 2);
        texts->addWidget(titleLabel);
        QString subtitle = attachment_rules::tipoLabel(tipo);
        const QString date = attachment_rules::rowDate(record);
        if (!date.isEmpty()) {
            subtitle += u" - "_s + date;
        }
        auto *subtitleLabel = new QLabel(subtitle, row);
        subtitleLabel->setTextFormat(Qt::PlainText);
        texts->addWidget(subtitleLabel);
        rowLayout->addLayout(texts, 1);
        const bool openable = attachment_rules::isOpenable(record);
        // A record that cannot be opened still gets its row, but with neither the open button nor
        // a click handler, so clicking it does nothing.
        if (openable) {
            auto *open = attachmentIconButton(pdf ? QuarvGlyph::visibility : QuarvGlyph::share,
                                    pdf ? AttachmentTexts::kOpenPdf : AttachmentTexts::kOpenFile, palette().color(QPalette::Highlight),
                                    row);
            open->setObjectName(u"orderAttachmentOpen"_s);
            // The record is captured by value: the loop variable ends with this render, and
            // m_attachments may be replaced before the click comes.
            connect(open, &QToolButton::clicked, this, [this, record] { spawn(openAttachment(record)); });
            rowLayout->addWidget(open);
            connect(row, &QPushButton::clicked, this, [this, record] { spawn(openAttachment(record)); });
        }
        if (m_options.canDelete) {
            auto *remove = attachmentIconButton(QuarvGlyph::deleteOutline, AttachmentTexts::kDelete, QColor(u"#D32F2F"_s), row);
            remove->setObjectName(u"orderAttachmentDelete"_s);
            connect(remove, &QToolButton::clicked, this, [this, record] { spawn(deleteAttachment(record)); });
            rowLayout->addWidget(remove);
        }
        // Set by hand because a push button takes its size hint from its own text and icon, which
        // are empty here, and not from the layout placed inside it.
        row->setMinimumHeight(56);
        m_bodyLayout->addWidget(row);
    }
    m_bodyLayout->addStretch(1);
}

// Chooses by the name alone: image names go to the viewer, everything else to openFile, which
// tells PDFs from other files.
QCoro::Task<> OrderAttachmentsSheet::openAttachment(QJsonObject record) {
    const QString url = attachment_rules::text(record, u"url"_s);
    const QString name = attachment_rules::text(record, u"name"_s);
    if (attachment_rules::isImageName(name)) {
        auto opening = openImage(name, url);
        co_await std::move(opening);
        co_return;
    }
    auto opening = openFile(record, name, url);
    co_await std::move(opening);
}

QCoro::Task<> OrderAttachmentsSheet::openImage(QString name, QString url) {
    const QPointer<OrderAttachmentsSheet> self(this);
    const QPointer<QWidget> card = showAttachmentProgressCard(this, AttachmentTexts::kLoadingImage);
    SalesLocalDataSource source = m_dataSource;
    auto fetching = source.fetchOrderAttachmentImageBytes(name, url, m_options.orderNumber);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    // Closed before the check of the sheet, so that the card does not stay on screen when the
    // sheet has gone. It refuses clicks outside, so the user could not dismiss it that way.
    closeAttachmentProgressCard(card);
    if (!self) {
        co_return;
    }
    // Decodes the data once just to test it: missing, empty or non-image bytes, such as an HTML
    // error page, lead to the failure text instead of an empty viewer.
    const bool decodable = bytes && !bytes->isEmpty() && !QImage::fromData(*bytes).isNull();

    auto *viewer = new QWidget;
    viewer->setObjectName(u"orderAttachmentImageViewer"_s);
    auto *layout = new QVBoxLayout(viewer);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(name, viewer);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    auto *close = attachmentIconButton(QuarvGlyph::close, u"Fechar"_s, palette().color(QPalette::WindowText), viewer);
    close->setObjectName(u"orderAttachmentImageClose"_s);
    connect(close, &QToolButton::clicked, viewer, [viewer] { closeQuarvDialog(viewer); });
    header->addWidget(close);
    layout->addLayout(header);
    if (decodable) {
        auto *area = new AreaImagemZoomavel(viewer);
        area->setObjectName(u"orderAttachmentImage"_s);
        area->setSlide(SlideCarregado::carregado(bytes, AttachmentTexts::kImageFailed));
        area->setMinimumSize(480, 360);
        layout->addWidget(area, 1);
    } else {
        auto *failed = new QLabel(AttachmentTexts::kImageFailed, viewer);
        failed->setObjectName(u"orderAttachmentImageFailed"_s);
        layout->addWidget(failed, 1, Qt::AlignCenter);
        // Without a link there is nothing to hand to the browser, so the failure text stands
        // alone.
        if (!url.isEmpty()) {
            auto *browser = new QPushButton(AttachmentTexts::kOpenInBrowser, viewer);
            browser->setObjectName(u"orderAttachmentOpenBrowser"_s);
            // The viewer is the context object, so the connection ends with it. The sheet is
            // reached through the QPointer, as it may be gone by then; the viewer closes in either
            // case.
            connect(browser, &QPushButton::clicked, viewer, [self, viewer, url] {
                if (self) {
                    self->openUrl(url);
                }
                closeQuarvDialog(viewer);
            });
            layout->addWidget(browser, 0, Qt::AlignCenter);
        }
    }
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.insets = QMargins(12, 12, 12, 12);
    auto showing = showQuarvDialogRoute(this, viewer, route);
    co_await std::move(showing);
}

// Works down a chain: a downloaded PDF opens in the app, other downloaded bytes are written to
// disk and given to the system, no bytes but a link opens the link, and with neither the user gets
// a notice.
QCoro::Task<> OrderAttachmentsSheet::openFile(QJsonObject record, QString name, QString url) {
    const QPointer<OrderAttachmentsSheet> self(this);
    const bool pdf = attachment_rules::isPdfAttachment(record, name);
    const QString order = m_options.orderNumber;
    const QPointer<QWidget> card = showAttachmentProgressCard(this, pdf ? AttachmentTexts::kLoadingPdf : AttachmentTexts::kLoadingFile);
    SalesLocalDataSource source = m_dataSource;
    auto fetching = source.fetchOrderAttachmentImageBytes(name, url, order);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    closeAttachmentProgressCard(card);
    if (!self) {
        co_return;
    }
    if (bytes && !bytes->isEmpty()) {
        if (pdf) {
            auto showing = openPdfInApp(name, *bytes);
            co_await std::move(showing);
            co_return;
        }
        // Written under its own bare name in a folder of its own, inside the
        // private download folder: a name from the service never picks the path.
        bool opened = false;
        try {
            const QString folder = downloadFolder();
            // The record's name is reduced to a file name before it is joined to a path; the same
            // reduced name is then tested for whether the system may open it.
            const QString fileName = attachment_rules::downloadFileName(name);
            if (!folder.isEmpty()) {
                // The time in milliseconds and the load number make a new subfolder name, for
                // example "anexo_1700000000000_2". Two attachments with the same name, opened one
                // after the other, thus do not overwrite each other.
                const QString subfolder = QDir(folder).filePath(
                    u"anexo_"_s + QString::number(QDateTime::currentMSecsSinceEpoch()) + u"_"_s +
                    QString::number(m_loadSeq));
                QDir().mkpath(subfolder);
                QFile::setPermissions(subfolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
                const QString path = QDir(subfolder).filePath(fileName);
                ArquivoPlataforma::gravar(path, *bytes, true);
                if (attachment_rules::isSystemOpenableName(fileName)) {
                    // Reached only for names that pass the test above. An empty folder, a refused
                    // name, an exception or a failed opener all leave opened false and end in the
                    // same notice.
                    opened = AppScope::root().get<LinkOpener>().abrirUrl(QUrl::fromLocalFile(path));
                }
            }
        } catch (...) {
            opened = false;
        }
        if (!opened) {
            notice(AttachmentTexts::kOpenFailed);
        }
        co_return;
    }
    if (!url.isEmpty()) {
        openUrl(url);
        co_return;
    }
    notice(AttachmentTexts::kNothingDownloaded);
}

QCoro::Task<> OrderAttachmentsSheet::openPdfInApp(QString name, QByteArray bytes) {
    PdfPreviewScreen::Options options;
    options.title = name.isEmpty() ? AttachmentTexts::kPdfTitle : name;
    // Hands back the downloaded bytes for whatever page format the preview asks, since the
    // document is finished and is not laid out again. The capture by value keeps the data
    // independent of this function's parameter.
    options.buildPdf = [bytes](CouponPageFormat) -> QCoro::Task<QByteArray> { co_return bytes; };
    auto showing = PdfPreviewScreen::open(this, std::move(options));
    co_await std::move(showing);
}

void OrderAttachmentsSheet::openUrl(const QString &url) {
    // The link test comes first and short-circuits, so text that is not a web link does not reach
    // the system's opener. Both kinds of failure give the same notice.
    if (!attachment_rules::isWebLink(url) || !AppScope::root().get<LinkOpener>().abrirUrl(QUrl(url.trimmed()))) {
        notice(AttachmentTexts::kLinkFailed);
    }
}

// Asks for the tipo, then the source, then the file, and uploads it. Cancelling any of the three
// ends quietly, and m_uploading is set only after both menus, so a cancelled menu leaves the
// buttons as they were.
QCoro::Task<> OrderAttachmentsSheet::addAttachment() {
    const QPointer<OrderAttachmentsSheet> self(this);
    if (!m_options.canAdd || m_uploading) {
        co_return;
    }
    auto pickingTipo = showQuarvActionMenu(this,
                                           {{u"pix"_s, AttachmentTexts::kTipoPix, QuarvIcon(QuarvGlyph::qrCode)},
                                            {u"nfe"_s, AttachmentTexts::kTipoNfe, QuarvIcon(QuarvGlyph::receiptLong)}},
                                           AttachmentTexts::kPickTipoTitle);
    const std::optional<QString> tipo = co_await std::move(pickingTipo);
    if (!self || !tipo) {
        co_return;
    }
    auto pickingOrigem = showQuarvActionMenu(
        this, {{u"file"_s, AttachmentTexts::kOrigemFile, QuarvIcon(QuarvGlyph::upload)}}, AttachmentTexts::kPickOrigemTitle);
    const std::optional<QString> origem = co_await std::move(pickingOrigem);
    if (!self || !origem) {
        co_return;
    }
    m_uploading = true;
    render();
    const QString order = m_options.orderNumber;
    // Every way out from here clears the upload mark (while the sheet lives).
    struct Done {
        QPointer<OrderAttachmentsSheet> sheet;
        // Runs at every co_return below and also when an exception leaves the coroutine, so the
        // add button cannot stay disabled. Keep it declared right after the mark is set.
        ~Done() {
            if (sheet) {
                sheet->m_uploading = false;
                sheet->render();
            }
        }
    } done{self};

    std::optional<ArquivoEscolhido> picked;
    QString pickError;
    try {
        auto picking = AppScope::root().get<ArquivoPlataforma>().escolherArquivo(
            this, AttachmentTexts::kOrigemFile, {u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s});
        picked = co_await std::move(picking);
    } catch (const std::exception &e) {
        // The message is carried out of the handler so that the sheet can be checked before the
        // notice is shown on it.
        pickError = QString::fromUtf8(e.what());
    }
    if (!self) {
        co_return;
    }
    if (!pickError.isEmpty()) {
        debugPrint(u"ATTACH_PICK_FILE_ERROR error="_s + pickError);
        notice(AttachmentTexts::kPickFailed);
        co_return;
    }
    if (!picked) {
        co_return;
    }
    QByteArray bytes = picked->bytes;
    // The picker may deliver the content or just a path; the file is read here only when no
    // content came. An empty file ends up in the same notice as an unreadable one.
    if (bytes.isEmpty() && !picked->caminho.trimmed().isEmpty()) {
        QFile file(picked->caminho.trimmed());
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
    }
    if (bytes.isEmpty()) {
        notice(AttachmentTexts::kReadFailed);
        co_return;
    }
    const QString fileName = picked->nomeArquivo;
    const QString mime = attachment_rules::mimeForFileName(fileName);
    if (mime.startsWith(u"image/"_s)) {
        debugPrint(u"ATTACH_UPLOAD source=file_windows order="_s + order + u" bytes="_s +
                   QString::number(bytes.size()));
    }
    // Made from the content, the MIME type and the tipo. The file name is not passed in, so a
    // renamed copy of the same type is still recognised as the same upload.
    const QString signature = attachment_rules::uploadSignature(bytes, mime, *tipo);
    const QDateTime now = Clock::current().now();
    // The limit is inclusive: a repeat exactly kDuplicateWindowMs after the last stored upload is
    // still refused. The time is taken before the upload starts, so the duration of the upload
    // counts towards the window.
    if (m_lastUploadSignature == signature && m_lastUploadAt &&
        m_lastUploadAt->msecsTo(now) <= kDuplicateWindowMs) {
        notice(AttachmentTexts::kDuplicate);
        co_return;
    }
    SalesLocalDataSource source = m_dataSource;
    auto uploading = source.uploadOrderAttachment(bytes, fileName, mime, order, *tipo);
    const std::optional<QJsonObject> answer = co_await std::move(uploading);
    debugPrint(u"ATTACH_UPLOAD_RESULT order="_s + order + u" ok="_s + (answer ? u"true"_s : u"false"_s) +
               u" bytes="_s + QString::number(bytes.size()) + u" filename="_s + fileName + u" mime="_s + mime);
    if (!self) {
        co_return;
    }
    if (!answer) {
        notice(AttachmentTexts::kUploadFailed);
        co_return;
    }
    // Only a stored file counts as sent: a failed attempt may be sent again at once.
    m_lastUploadSignature = signature;
    m_lastUploadAt = now;
    // Shows the new file at once instead of waiting for the reload. It goes to the front, so
    // [a.pdf] plus b.png becomes [b.png, a.pdf]; a name already listed, ignoring case, is not
    // added again.
    if (const std::optional<QJsonObject> record = attachment_rules::attachmentFromUploadResponse(*answer, fileName, *tipo)) {
        const QString lowered = attachment_rules::text(*record, u"name"_s).toLower();
        const bool shown = std::any_of(m_attachments.cbegin(), m_attachments.cend(), [&](const QJsonObject &r) {
            return attachment_rules::text(r, u"name"_s).toLower() == lowered;
        });
        if (!shown) {
            QList<QJsonObject> list{*record};
            list += m_attachments;
            showAttachments(attachment_rules::dedupeAttachments(list));
        }
    }
    notice(AttachmentTexts::kUploaded);
    // Silent, so the new row stays visible during the refresh, and an empty answer does not remove
    // it.
    spawn(load(true));
}

// Removes the row first and asks the service afterwards, putting the old list back if the service
// refuses. A record without a name is ignored, since the name is what identifies the file to the
// service.
QCoro::Task<> OrderAttachmentsSheet::deleteAttachment(QJsonObject record) {
    const QPointer<OrderAttachmentsSheet> self(this);
    const QString name = attachment_rules::text(record, u"name"_s);
    if (name.isEmpty()) {
        co_return;
    }
    QuarvConfirmActionOptions options;
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, AttachmentTexts::kDeleteTitle,
                                          u"Deseja excluir o arquivo \""_s + name + u"\"?"_s, AttachmentTexts::kDeleteConfirm,
                                          options);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) {
        co_return;
    }
    // Taken before the rows are filtered; it is the state that a refused deletion returns to, in
    // the view and in the cache alike.
    const QList<QJsonObject> saved = attachmentCopies(m_attachments);
    QList<QJsonObject> remaining;
    for (const QJsonObject &r : std::as_const(m_attachments)) {
        // Compares without case, so "Nota.PDF" and "nota.pdf" both leave the list.
        if (attachment_rules::text(r, u"name"_s).toLower() != name.toLower()) {
            remaining.append(r);
        }
    }
    showAttachments(std::move(remaining));
    SalesLocalDataSource source = m_dataSource;
    auto deleting = source.deleteOrderAttachment(name, m_options.orderNumber);
    const bool ok = co_await std::move(deleting);
    if (!self) {
        co_return;
    }
    if (!ok) {
        showAttachments(saved);
        notice(AttachmentTexts::kDeleteFailed);
        co_return;
    }
    notice(AttachmentTexts::kDeleted);
    // A normal load, unlike the one after an upload: its answer replaces the list even when it is
    // empty.
    spawn(load());
}

// Returns when the dialog is closed. The sheet is created without a parent and handed to the
// dialog route.
QCoro::Task<> showOrderAttachmentsSheet(QWidget *context, OrderAttachmentsSheetOptions options) {
    auto *sheet = new OrderAttachmentsSheet(std::move(options));
    QWidget *host = dialogHost(context, true);
    if (host) {
        sheet->setMaximumHeight(static_cast<int>(host->height() * 0.75));
        // The minimum must not exceed the maximum: a host 800 high gives 360 to 600, a host 400
        // high gives 300 for both.
        sheet->setMinimumHeight(std::min(360, static_cast<int>(host->height() * 0.75)));
    }
    // Called before the dialog is shown, so cached rows or the progress ring are in place when it
    // appears.
    sheet->start();
    QuarvRouteOptions route;
    route.barrierDismissible = true;
    auto showing = showQuarvDialogRoute(context, sheet, route);
    co_await std::move(showing);
}

}  // namespace qv

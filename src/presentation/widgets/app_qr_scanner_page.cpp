/*
 * Reads one code from a USB reader or the keyboard and hands it back as the result of an awaited
 * dialog route. scan() looks for a host and shows the page over it; without a host it falls back
 * to askManualCode(). On the page, Enter in the code field and the Confirmar button both end in
 * submit(), which closes the route with the trimmed text, while goBack() closes it with no value.
 * The field sets its own height: text changes and resizes both lead to fitHeight().
 */
#include "presentation/widgets/app_qr_scanner_page.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/input/cupom_wedge_detector.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

namespace qv {
namespace {

// Plain text format keeps any markup characters in the text literal instead of letting the label
// guess at rich text.
QLabel *centredText(const QString &text, const QFont &font, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, color);
    return label;
}

class GlyphLabel : public QWidget {
public:
    GlyphLabel(QuarvGlyph glyph, int size, QColor color, QWidget *parent)
        : QWidget(parent), m_glyph(glyph), m_color(std::move(color)) {
        setFixedSize(size, size);
        // The icon lies on top of the code field, so clicks must pass through it to reach the
        // widget below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QuarvIcon(m_glyph).paint(&p, QRectF(rect()), m_color);
    }

private:
    QuarvGlyph m_glyph;
    QColor m_color;
};

// The page's main action: a full-width button in the primary dialog style, raised to the 48 px
// that is also the code field's smallest height.
class PrimaryButton : public QuarvStyledButton {
public:
    PrimaryButton(const QString &label, std::function<void()> action, QWidget *parent) : QuarvStyledButton(parent) {
        const AppColors &colors = AppColors::current();
        setText(label);
        QuarvButtonStyle style = QuarvDialogButtonStyles::primary(colors.primary, colors);
        style.minimumHeight = 48;
        setButtonStyle(style);
        setFullWidth(true);
        setPressedAction(std::move(action));
    }
};

// Caps the field's height only; longer text is still accepted and scrolls vertically.
constexpr int kMaxLines = 4;
// Left strip kept free of text: the icon starts at 12 and is 22 wide, so it ends at 34 and leaves
// a gap of 6.
constexpr int kIconSpace = 40;

}  // namespace

// ---- Code field ----

AppQrCodeField::AppQrCodeField(QWidget *parent) : QPlainTextEdit(parent) {
    const AppColors &colors = AppColors::current();
    setObjectName(QStringLiteral("appQrCodeField"));
    setFont(pixelFont(16, QFont::Normal));
    // Tab moves on to the confirm button instead of inserting a tab character into the code.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A long code without spaces has no word boundary, so it must be allowed to break anywhere;
    // with the horizontal bar off its end would otherwise be out of sight.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rules select by object name, so the name set above and the one written here must stay
    // equal. The colours are read once, when the field is built.
    setStyleSheet(QStringLiteral("QPlainTextEdit#appQrCodeField { border: 1px solid %1; border-radius: 8px; "
                                 "padding: 6px 6px 6px 0px; background: transparent; color: %2; }"
                                 "QPlainTextEdit#appQrCodeField:focus { border: 2px solid %3; }")
                      .arg(colors.outline.name(), colors.onSurface.name(), colors.primary.name()));
    setViewportMargins(kIconSpace, 0, 0, 0);
    // The icon is a child of the field and not of its viewport, so it stays put when the text
    // scrolls. resizeEvent() uses m_icon without a null check, so it has to exist before the field
    // is laid out.
    m_icon = new GlyphLabel(QuarvGlyph::qrScanner, 22, colors.onSurfaceVariant, this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { fitHeight(); });
    fitHeight();
}

// Return and the keypad's Enter both submit, whatever modifier is held, and neither reaches the
// base class, so typing cannot add a second text block.
void AppQrCodeField::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void AppQrCodeField::insertFromMimeData(const QMimeData *source) {
    // A pasted code stays on one logical line.
    if (source && source->hasText()) {
        QString text = source->text();
        // Each character is replaced by itself, so a pasted "AB\r\nCD" becomes AB, two spaces, CD.
        // A line break at the end turns into trailing spaces, which submit() trims.
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        insertPlainText(text);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void AppQrCodeField::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    // Centres the icon in the first 48 px only, so it stays beside the first line when the field
    // grows: (48 - 22) / 2 puts it at y = 13.
    m_icon->move(12, (qMin(height(), 48) - m_icon->height()) / 2);
    // A new width can wrap the text differently, so the lines are counted again after the base
    // class has handled the resize.
    fitHeight();
}

// Sets the height from the number of wrapped lines on screen, not from the number of paragraphs. A
// block that has no laid out lines yet counts as one.
void AppQrCodeField::fitHeight() {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    m_lines = qBound(1, lines, kMaxLines);
    const int frame = contentsMargins().top() + contentsMargins().bottom() +
                      static_cast<int>(document()->documentMargin() * 2);
    // With a line spacing of 20 and a frame of 10, one line needs 20 + 10 + 2 = 32 and is raised
    // to 48, while four lines need 92.
    const int height = m_lines * fontMetrics().lineSpacing() + frame + 2;
    // setFixedHeight() causes a resize, which calls this method again; the check ends that loop
    // once the height fits. The minimum is compared too, because the height may match by chance
    // before it has been fixed.
    if (this->height() != qMax(48, height) || minimumHeight() != qMax(48, height)) {
        setFixedHeight(qMax(48, height));
    }
}

// ---- Page ----

AppQrScannerPage::AppQrScannerPage(QString title, QString fieldLabel, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_fieldLabel(std::move(fieldLabel)) {
    const AppColors &colors = AppColors::current();
    setObjectName(QStringLiteral("appQrScannerPage"));
    setAutoFillBackground(false);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Title bar with the back button.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appQrScannerTitleBar"));
    bar->setFixedHeight(56);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 16, 0);
    barLayout->setSpacing(8);
    m_back = new QToolButton(bar);
    m_back->setToolTip(QStringLiteral("Voltar"));
    m_back->setAccessibleName(QStringLiteral("Voltar"));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(44, 44);
    m_back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(24, colors.onSurface));
    connect(m_back, &QToolButton::clicked, this, [this] { goBack(); });
    barLayout->addWidget(m_back);
    auto *titleLabel = new QLabel(m_title, bar);
    titleLabel->setFont(pixelFont(22, QFont::Normal));
    titleLabel->setTextFormat(Qt::PlainText);
    setTextColor(titleLabel, colors.onSurface);
    barLayout->addWidget(titleLabel, 1);
    root->addWidget(bar);

    // The centred column.
    auto *column = new QWidget(this);
    // 420 for the content plus the 24 px margin on either side.
    column->setMaximumWidth(420 + 48);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->addWidget(new GlyphLabel(QuarvGlyph::qrCode, 72, colors.primary, column), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(centredText(QStringLiteral("Use o leitor USB ou digite o código."), pixelFont(16, QFont::Medium),
                                  colors.onSurface, column));
    layout->addSpacing(8);
    layout->addWidget(centredText(QStringLiteral("Aponte o leitor para o QR do cupom (ou informe o número do pedido) "
                                                 "e pressione Enter."),
                                  pixelFont(14, QFont::Normal), colors.onSurfaceVariant, column));
    layout->addSpacing(24);
    auto *caption = new QLabel(m_fieldLabel, column);
    caption->setFont(pixelFont(12, QFont::Medium));
    setTextColor(caption, colors.onSurfaceVariant);
    layout->addWidget(caption);
    layout->addSpacing(4);
    m_field = new AppQrCodeField(column);
    m_field->setAccessibleName(m_fieldLabel);
    m_field->setPlaceholderText(m_fieldLabel);
    // The reader's keys are the page's: the global receipt detector leaves
    // them alone, and the field's own Enter closes the page with the code.
    CupomWedgeDetector::registerTypedCodeField(m_field);
    connect(m_field, &AppQrCodeField::submitted, this, [this] { submit(); });
    layout->addWidget(m_field);
    layout->addSpacing(16);
    m_confirm = new PrimaryButton(QStringLiteral("Confirmar"), [this] { submit(); }, column);
    layout->addWidget(m_confirm);

    // The column takes nearly all the width until it reaches its maximum, and the two stretches
    // share the rest. On a page 1000 wide the column is 468 and each side gets 266.
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    root->addStretch(1);
    root->addLayout(centre);
    root->addStretch(1);
}

AppQrScannerPage::~AppQrScannerPage() = default;

// Shared by Enter and the confirm button. A blank field leaves the page open, so a stray Enter
// from the reader does not end the scan.
void AppQrScannerPage::submit() {
    const QString code = m_field->toPlainText().trimmed();
    if (code.isEmpty()) {
        return;
    }
    // The result travels as a QVariant holding a QString, the type scan() asks for when it unpacks
    // it; change both together.
    closeQuarvDialog(this, QVariant(code));
}

// The empty optional, unlike a QVariant, tells scan() that the user left without a code.
void AppQrScannerPage::goBack() {
    closeQuarvDialog(this, std::nullopt);
}

// Fixes the page to the whole screen size it is given. An invalid or empty size is ignored and the
// last good one stays.
void AppQrScannerPage::adaptToScreen(const QuarvScreenMetrics &metrics) {
    if (metrics.size.isValid() && !metrics.size.isEmpty()) {
        setFixedSize(metrics.size);
    }
}

void AppQrScannerPage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::current().surface);
}

void AppQrScannerPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Focus is set on the next turn of the event loop, once the show event is done, so that the
    // reader's keys land in the field. With the field as context object the timer is dropped if
    // the field is destroyed first.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

QCoro::Task<std::optional<QString>> AppQrScannerPage::scan(QWidget *context) {
    QWidget *host = dialogHost(context, true);
    if (!host) {
        const std::optional<QString> typed = co_await askManualCode(context);
        co_return typed;
    }
    // The page covers the whole root window, like any page pushed on it.
    QuarvRouteOptions options;
    // A click beside the page must not close it; it ends through submit() or goBack().
    options.barrierDismissible = false;
    options.useRootNavigator = true;
    options.insets = QMargins();
    const std::optional<QVariant> result = co_await showQuarvDialogRoute(host, new AppQrScannerPage(), options);
    co_return quarvValueAs<QString>(result);
}

// Asks for the code in a form dialog with a single line edit. The confirm button closes the dialog
// with the trimmed text, and the caller gets it unpacked in the same way as in scan().
QCoro::Task<std::optional<QString>> AppQrScannerPage::askManualCode(QWidget *context) {
    const AppColors &colors = AppColors::current();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("Código"), content);
    label->setFont(pixelFont(12, QFont::Medium));
    setTextColor(label, colors.onSurfaceVariant);
    layout->addWidget(label);
    auto *field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("appQrManualCode"));
    field->setAccessibleName(QStringLiteral("Código"));
    field->setMinimumHeight(44);
    layout->addWidget(field);
    // Letters are typed as capitals.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        const QString upper = text.toUpper();
        // textEdited fires for user input only, so the setText() below does not call this handler
        // again. setText() moves the cursor to the end, so it is put back: typing b between A and
        // C gives ABC with the cursor still at 2, not 3.
        if (upper != text) {
            const int cursor = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(cursor);
        }
    });

    // Guards the confirm action against content that is already gone. The field is a child of the
    // content, so while the holder is set the field can be used too.
    QPointer<QWidget> holder = content;
    QuarvEndingButton confirm{.kind = QuarvEndingButton::Kind::primary, .label = QStringLiteral("Confirmar")};
    confirm.onPressed = [holder, field](QWidget *) {
        if (holder) {
            closeQuarvDialog(holder, QVariant(field->text().trimmed()));
        }
    };
    // Runs when control is back in the event loop, after the dialog below has been requested; at
    // this point the field is not on screen yet.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    options.useRootNavigator = true;
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = QStringLiteral("Informar código"),
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::qrCode),
                                        .maxWidth = 420,
                                        .maxHeightFactor = 0.88,
                                        .showClose = false},
                                       {.buttons = {quarvEndingCancel(), confirm}, .route = options});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

}  // namespace qv

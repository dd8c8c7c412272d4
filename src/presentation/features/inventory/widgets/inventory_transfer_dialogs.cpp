/*
 * Builds the three dialogs of a stock transfer: choosing the source, choosing a target with its
 * quantity, and entering a user and password. Each is a coroutine that assembles its content,
 * awaits the dialog and returns the choice, or nullopt without one. The two list dialogs turn the
 * search text into item indexes, for which a lazy list builds row widgets. A callback stores the
 * choice in a shared holder before closing with true, since the coroutine tests both. Typed
 * quantities and errors live outside the rows, which are dropped and rebuilt on scrolling and
 * searching.
 */
#include "presentation/features/inventory/widgets/inventory_transfer_dialogs.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/state/inventory_transfer_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using TransferTexts = InventoryTransferDialogTexts;

// This one is also the accent of the transfer button, so changing it affects more than the balance
// labels.
const QColor kTransferPositive = QColor::fromRgba(0xFF388E3C);
const QColor kTransferNegative = QColor::fromRgba(0xFFD32F2F);
const QColor kTransferZero = QColor::fromRgba(0xFF616161);

QString transferQuantityWithUnit(double value, const QString &unit) {
    return inventory::formatStockQuantity(value, unit, u"UN"_s);
}

QString transferTitledName(const InventoryItem &item) {
    return item.name + u" ("_s + item.code + u')';
}

// The window the dialogs open over decides their form.
int transferHostWidth(QWidget *context) {
    // Without a host window the fallback width of 1024 goes through the same compact test as a
    // real one.
    QWidget *host = dialogHost(context, true);
    return host ? host->width() : 1024;
}
QSize transferHostSize(QWidget *context) {
    QWidget *host = dialogHost(context, true);
    return host ? host->size() : QSize(1024, 768);
}

QLabel *transferTextLabel(const QString &text, int pixelSize, int weight, QWidget *parent, const QString &name = {}) {
    auto *label = new QLabel(text, parent);
    // Names and codes come from stock data. Plain text keeps a name such as "<b>X" as typed, where
    // QLabel's automatic format could read it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(pixelSize, weight));
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

QLineEdit *transferSearchField(const QString &label, QWidget *parent, const QString &name) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setClearButtonEnabled(true);
    field->setMinimumHeight(40);
    field->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().onSurfaceVariant),
                     QLineEdit::LeadingPosition);
    return field;
}

// A decimal number without sign, with either separator.
void transferDecimalOnly(QLineEdit *field) {
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    // The pattern limits characters, not form: "1.2,3" and an empty text both pass, and
    // checkTransferQuantity judges the value later. As empty text is acceptable, the line edit
    // still emits returnPressed for an empty field, so Return there reaches the check too.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), field));
}

// The text cut to at most `lines` lines of `width` pixels, ending in an
// ellipsis when cut.
QString transferElidedToLines(const QString &text, const QFont &font, int width, int lines) {
    // There is no line to wrap into, so the text comes back whole instead of as a lone ellipsis.
    if (width <= 0 || lines <= 0) {
        return text;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    int shown = 0;
    int endOfLast = 0;
    bool cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width has to be set before the next createLine, because it decides where this line
        // ends and the next one starts.
        line.setLineWidth(width);
        // A valid line beyond the allowed number proves that the text does not fit. A text that
        // ends exactly on the last allowed line never gets here and is returned unchanged.
        if (shown == lines) {
            cut = true;
            break;
        }
        ++shown;
        // Holds the start of the last line kept, not its end. With two lines allowed and lines
        // starting at 0, 30 and 61, it ends as 30.
        endOfLast = line.textStart();
    }
    layout.endLayout();
    if (!cut) {
        return text;
    }
    const QFontMetrics metrics(font);
    // Everything from the start of the last kept line is elided as one piece: in the example above
    // the text from 30 on, including what had wrapped to 61.
    const QString last = metrics.elidedText(text.mid(endOfLast) , Qt::ElideRight, width);
    QString head = text.left(endOfLast);
    // elidedText returns its input unchanged when that fits the width, so the ellipsis is added by
    // hand to keep the cut visible.
    return head + (last.endsWith(QChar(0x2026)) ? last : last + QChar(0x2026));
}

// A column of rows of one height of which only the ones in view (and a few
// around them) exist: thousands of materials scroll as quickly as ten. A row
// is rebuilt from the caller's state whenever it comes back into view, so
// whatever a row holds (a typed quantity, an error) lives with the caller. A
// row holding the focus is kept while scrolled away, so typing is not lost.
class TransferLazyRowList : public QAbstractScrollArea {
public:
    using Builder = std::function<QWidget *(int index, QWidget *parent)>;

    // The row height must be above zero, since layoutRows divides by it. The builder must return a
    // widget for each index below the row count and make it a child of the parent it is given,
    // which is the viewport. The wheel and arrow step is a third of a row but at least 8: rows of
    // 64 give 21.
    TransferLazyRowList(int rowHeight, Builder builder, QWidget *parent = nullptr)
        : QAbstractScrollArea(parent), m_rowHeight(rowHeight), m_builder(std::move(builder)) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(qMax(8, m_rowHeight / 3));
    }

    int rowCount() const { return m_count; }
    int rowHeight() const { return m_rowHeight; }

    // A new set of rows: every built row goes.
    void setRowCount(int count) {
        for (QWidget *row : std::as_const(m_rows)) {
            drop(row);
        }
        m_rows.clear();
        // The count is set and the old rows are cleared before the bar moves: a changed value
        // calls scrollContentsBy, which lays out rows from both.
        m_count = qMax(0, count);
        verticalScrollBar()->setValue(0);
        updateRange();
        layoutRows();
    }

    // The built row of that index, or null while it is out of view.
    QWidget *rowWidget(int index) const { return m_rows.value(index, nullptr); }
    int builtRowCount() const { return static_cast<int>(m_rows.size()); }

    // Brings the row into view (and so builds it).
    void scrollToRow(int index) {
        // An index outside the list is ignored, which also covers an empty list.
        if (index < 0 || index >= m_count) {
            return;
        }
        const int top = index * m_rowHeight;
        const int bottom = top + m_rowHeight;
        QScrollBar *bar = verticalScrollBar();
        // Moves the bar by the least that shows the whole row. With rows of 64, a viewport of 300
        // and the bar at 0, row 10 spans 640 to 704, so the bar goes to 404. A row already in full
        // view leaves it alone.
        if (top < bar->value()) {
            bar->setValue(top);
        } else if (bottom > bar->value() + viewport()->height()) {
            bar->setValue(bottom - viewport()->height());
        }
        // Needed when the bar did not move, as scrollContentsBy is then not called and the row
        // might not be built yet.
        layoutRows();
    }

    QSize sizeHint() const override { return QSize(320, m_rowHeight * 4); }
    QSize minimumSizeHint() const override { return QSize(120, qMin(m_rowHeight, 120)); }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QAbstractScrollArea::resizeEvent(event);
        // The range comes first, because a taller viewport can lower the maximum and with it the
        // offset that layoutRows reads.
        updateRange();
        layoutRows();
    }
    // The deltas are ignored: each row is placed from the bar's current value, so no rounding or
    // missed step can add up.
    void scrollContentsBy(int, int) override { layoutRows(); }
    void showEvent(QShowEvent *event) override {
        QAbstractScrollArea::showEvent(event);
        layoutRows();
    }

private:
    // A row may be the one whose event scrolled the list: it leaves the list
    // at once and is deleted once that event is done.
    static void drop(QWidget *row) {
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }

    void updateRange() {
        QScrollBar *bar = verticalScrollBar();
        const int total = m_count * m_rowHeight;
        // The maximum is the offset at which the last row touches the bottom edge. Ten rows of 64
        // in a viewport of 300 give 340; a list shorter than the viewport gives 0, and no bar is
        // needed.
        bar->setRange(0, qMax(0, total - viewport()->height()));
        bar->setPageStep(qMax(1, viewport()->height()));
    }

    // Brings the built rows in line with the scroll offset in three passes: drop those out of
    // range, build and place those in range, then place a focused row left outside it. It can be
    // repeated freely, since rows already built are just moved.
    void layoutRows() {
        const int offset = verticalScrollBar()->value();
        const int height = qMax(1, viewport()->height());
        const int width = viewport()->width();
        // Two spare rows are kept on either side. With rows of 64, offset 640 and height 300,
        // first is 10 - 2 = 8 and last is 940 / 64 + 2 = 16. For an empty list last is -1, so
        // nothing is built.
        const int first = qMax(0, offset / m_rowHeight - 2);
        const int last = qMin(m_count - 1, (offset + height) / m_rowHeight + 2);
        QWidget *focus = QApplication::focusWidget();
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            const bool inRange = it.key() >= first && it.key() <= last;
            // The focus is usually on a child, such as the quantity field, so the row's
            // descendants have to count too.
            const bool holdsFocus = focus && (it.value() == focus || it.value()->isAncestorOf(focus));
            if (!inRange && !holdsFocus) {
                drop(it.value());
                // erase returns the next valid iterator; advancing the erased one would be
                // undefined.
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
        for (int i = first; i <= last; ++i) {
            QWidget *row = m_rows.value(i, nullptr);
            if (!row) {
                row = m_builder(i, viewport());
                m_rows.insert(i, row);
            }
            row->setGeometry(0, i * m_rowHeight - offset, width, m_rowHeight);
            row->show();
        }
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
            // A row kept for its focus still moves with the content, so it lies outside the
            // viewport and does not cover other rows. Row 3 of height 76 at offset 1000 is put at
            // 228 - 1000 = -772.
            if (it.key() < first || it.key() > last) {
                it.value()->setGeometry(0, it.key() * m_rowHeight - offset, width, m_rowHeight);
            }
        }
    }

    int m_rowHeight = 56;
    Builder m_builder;
    int m_count = 0;
    // Built rows by row index, not by item index. The viewport owns the widgets until drop takes
    // them out, so an entry must be erased whenever its row is dropped.
    QHash<int, QWidget *> m_rows;
};

// One entry of a list: a card in the compact form, a row with a thin line
// under it in the wide one.
class TransferEntryFrame : public QWidget {
public:
    TransferEntryFrame(bool compact, QWidget *parent) : QWidget(parent), m_compact(compact) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const AppColors &colors = AppColors::current();
        if (m_compact) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(colors.outlineVariant, 1.0));
            p.setBrush(colors.surface);
            // The insets of 4.5 at top and bottom make the gap between neighbouring cards, as the
            // list puts rows edge to edge. The half pixels centre the one-pixel pen on whole
            // pixels, which keeps the straight edges sharp.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5), 10, 10);
        } else {
            p.fillRect(QRect(0, height() - 1, width(), 1), colors.outlineVariant);
        }
    }

private:
    bool m_compact = false;
};

// The content of a list dialog, sized as its form asks.
class TransferSizedContent : public QWidget {
public:
    explicit TransferSizedContent(QSize size, QWidget *parent = nullptr) : QWidget(parent), m_size(size) {}
    // Replaces the hint the layout would give, so the dialog's size does not follow the number or
    // the length of the entries.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// A list that shows `none` instead of rows when nothing passes the search.
struct TransferSearchedList {
    QStackedWidget *stack = nullptr;
    TransferLazyRowList *rows = nullptr;

    void show(int count) const {
        // The caller must have updated its list of passing indexes before this call, because the
        // rows are built from it at once.
        rows->setRowCount(count);
        stack->setCurrentIndex(count > 0 ? 0 : 1);
    }
};

TransferSearchedList transferSearchedList(QWidget *parent, TransferLazyRowList *rows, const QString &none, const QString &name) {
    TransferSearchedList list;
    list.stack = new QStackedWidget(parent);
    list.rows = rows;
    rows->setObjectName(name);
    // The order of the two addWidget calls matters: show relies on the rows being page 0 and the
    // empty text page 1. Adding the rows also hands their ownership to the stack.
    list.stack->addWidget(rows);
    auto *empty = new QLabel(none, list.stack);
    empty->setTextFormat(Qt::PlainText);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    setTextColor(empty, AppColors::current().onSurfaceVariant);
    list.stack->addWidget(empty);
    return list;
}

// Returns positions in `items`, in their original order, so a row can find its item without
// copying it. They hold as long as that list is unchanged, and both dialogs leave theirs alone
// once it is set up.
QList<int> transferPassing(const QList<InventoryItem> &items, const QString &search) {
    QList<int> out;
    out.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        if (inventory::transferSearchMatches(items.at(i), search)) {
            out.append(i);
        }
    }
    return out;
}

// --- the source ---

QWidget *transferSourceEntry(bool compact, const InventoryItem &source, std::function<void()> onSelect, QWidget *parent) {
    auto *entry = new TransferEntryFrame(compact, parent);
    entry->setObjectName(u"transferSource:"_s + source.code);
    const QString quantity = transferQuantityWithUnit(source.quantity, source.unit);
    // In the compact form the button fills the card's width at the bottom; in the wide one it sits
    // to the right of the texts.
    auto *select = new QuarvDialogSecondaryButton({.label = TransferTexts::kSelect, .onPressed = std::move(onSelect),
                                                   .fullWidth = compact},
                                                  entry);
    if (compact) {
        auto *column = new QVBoxLayout(entry);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(2);
        column->addWidget(transferTextLabel(source.name, 15, QFont::Bold, entry));
        column->addWidget(transferTextLabel(u"Código "_s + source.code, 13, QFont::Normal, entry));
        auto *balance = transferTextLabel(u"Saldo: "_s + quantity, 13, QFont::DemiBold, entry);
        setTextColor(balance, kTransferPositive);
        column->addWidget(balance);
        column->addStretch(1);
        column->addWidget(select);
    } else {
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(12, 6, 12, 6);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(transferTextLabel(transferTitledName(source), 15, QFont::DemiBold, entry));
        auto *subtitle = transferTextLabel(u"Saldo disponível: "_s + quantity, 13, QFont::Normal, entry);
        setTextColor(subtitle, AppColors::current().onSurfaceVariant);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        row->addWidget(select, 0, Qt::AlignVCenter);
    }
    return entry;
}

QWidget *transferSourceHelpBox(QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget(parent);
    box->setObjectName(u"transferSourceHelp"_s);
    // Lets a plain QWidget draw the border and background of its style sheet. The sheet selects by
    // object name, so the labels inside do not take on the border as well.
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(u"QWidget#transferSourceHelp { background: %1; border: 1px solid %2; border-radius: 10px; }"_s
                           .arg(withOpacity(colors.primary, 0.08).name(QColor::HexArgb),
                                withOpacity(colors.primary, 0.35).name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto *icon = new QLabel(box);
    icon->setPixmap(QuarvIcon(QuarvGlyph::info).pixmap(22, colors.primary, box->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(transferTextLabel(TransferTexts::kSourceHelpTitle, 14, QFont::Bold, box));
    for (const QString &line : {TransferTexts::kSourceHelp1, TransferTexts::kSourceHelp2, TransferTexts::kSourceHelp3, TransferTexts::kSourceHelp4}) {
        QLabel *label = transferTextLabel(line, 13, QFont::Normal, box);
        label->setWordWrap(true);
        lines->addWidget(label);
    }
    row->addLayout(lines, 1);
    return box;
}

// --- the target ---

// What the target dialog keeps while it is open: each target's typed
// quantity and error by code, and the rows that pass the search.
struct TransferTargetDialogState {
    // Shared by the row builder, the entries, the search handler and the awaiting coroutine. It
    // holds no widgets, so sharing it makes no ownership cycle.
    InventoryItem source;
    QList<InventoryItem> targets;
    // Positions in `targets`, one for each row on show, replaced on every search change before the
    // rows are rebuilt.
    QList<int> shown;
    // Keyed by code rather than by row, so a quantity typed before a search is still there when
    // its target comes back at another position.
    QHash<QString, QString> typed;
    QHash<QString, QString> errors;
    // Set just before the dialog closes with true, and empty until a quantity has passed the
    // check.
    std::optional<InventoryTransferParams> chosen;
};

QColor transferBalanceColour(double value) {
    if (value > 0) {
        return kTransferPositive;
    }
    if (value < 0) {
        return kTransferNegative;
    }
    // Reached by zero, and by NaN, which fails both comparisons.
    return kTransferZero;
}

class TransferTargetEntry : public TransferEntryFrame {
public:
    // Restores the row from the shared state, as the same target may have been built before.
    // `targetIndex` is a position in the state's targets, not the row number in the filtered list.
    TransferTargetEntry(bool compact, std::shared_ptr<TransferTargetDialogState> state, int targetIndex, QWidget *parent)
        : TransferEntryFrame(compact, parent), m_state(std::move(state)), m_index(targetIndex) {
        const InventoryItem &target = m_state->targets.at(m_index);
        const InventoryItem &source = m_state->source;
        setObjectName(u"transferTarget:"_s + target.code);
        auto *balance = transferTextLabel(u"Saldo destino: "_s + inventory::formatStockNumber(target.quantity) + u' ' +
                                      target.unit.trimmed(),
                                  13, compact ? QFont::DemiBold : QFont::Normal, this);
        setTextColor(balance, transferBalanceColour(target.quantity));

        // The quantity is labelled in the source's unit, while the balance above it is in the
        // target's own unit.
        const QString fieldLabel = u"Quantidade ("_s + source.unit + u')';
        m_field = new QLineEdit(m_state->typed.value(target.code), this);
        m_field->setObjectName(u"transferQuantity"_s);
        m_field->setPlaceholderText(fieldLabel);
        m_field->setAccessibleName(fieldLabel);
        m_field->setMinimumHeight(36);
        transferDecimalOnly(m_field);
        m_error = transferTextLabel(m_state->errors.value(target.code), 12, QFont::Normal, this, u"transferQuantityError"_s);
        setTextColor(m_error, AppColors::current().error);
        // Room for one line is kept even without an error. The list gives rows a fixed height, so
        // a message appearing does not shift the field or the button.
        m_error->setFixedHeight(QFontMetrics(m_error->font()).height());

        // Left empty when the source has nothing to give. The Return key does not pass through the
        // button, so its handler repeats the same test.
        std::function<void()> press;
        if (source.quantity > 0) {
            press = [this] { transfer(); };
        }
        auto *button = new QuarvDialogPrimaryButton({.label = TransferTexts::kTransfer, .onPressed = press,
                                                     .accent = kTransferPositive, .fullWidth = compact},
                                                    this);
        button->setObjectName(u"transferButton"_s);

        QObject::connect(m_field, &QLineEdit::textEdited, this,
                         [this](const QString &text) { m_state->typed.insert(code(), text); });
        QObject::connect(m_field, &QLineEdit::returnPressed, this, [this] {
            if (m_state->source.quantity > 0) {
                transfer();
            }
        });

        if (compact) {
            auto *column = new QVBoxLayout(this);
            column->setContentsMargins(14, 14, 14, 14);
            column->setSpacing(2);
            column->addWidget(transferTextLabel(target.name, 15, QFont::Bold, this));
            column->addWidget(transferTextLabel(u"Código "_s + target.code, 13, QFont::Normal, this));
            column->addWidget(balance);
            column->addSpacing(10);
            column->addWidget(m_field);
            column->addWidget(m_error);
            column->addSpacing(8);
            column->addWidget(button);
            column->addStretch(1);
        } else {
            auto *row = new QHBoxLayout(this);
            row->setContentsMargins(12, 4, 12, 4);
            row->setSpacing(12);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addStretch(1);
            texts->addWidget(transferTextLabel(transferTitledName(target), 14, QFont::DemiBold, this));
            texts->addWidget(balance);
            texts->addStretch(1);
            row->addLayout(texts, 1);
            auto *block = new QWidget(this);
            block->setFixedWidth(320);
            auto *blockRow = new QHBoxLayout(block);
            blockRow->setContentsMargins(0, 0, 0, 0);
            blockRow->setSpacing(8);
            auto *fieldColumn = new QVBoxLayout;
            fieldColumn->setSpacing(2);
            fieldColumn->addWidget(m_field);
            fieldColumn->addWidget(m_error);
            blockRow->addLayout(fieldColumn, 1);
            blockRow->addWidget(button, 0, Qt::AlignTop);
            row->addWidget(block, 0, Qt::AlignVCenter);
        }
    }

private:
    QString code() const { return m_state->targets.at(m_index).code; }

    // Only this target's error changes; the others keep theirs.
    void transfer() {
        // The limit is the source's balance, not the target's. A result without a quantity carries
        // the text to show.
        const inventory::TransferQuantityCheck check =
            inventory::checkTransferQuantity(m_field->text(), m_state->source.quantity);
        if (!check.quantity) {
            // Stored as well as shown: the label serves this row, the stored copy a later rebuild
            // of it.
            m_state->errors.insert(code(), check.error);
            m_error->setText(check.error);
            return;
        }
        m_state->errors.remove(code());
        m_error->clear();
        // The choice has to be in place before the close, because the coroutine that resumes
        // afterwards reads it.
        m_state->chosen = InventoryTransferParams{m_state->targets.at(m_index), *check.quantity};
        closeQuarvDialog(this, QVariant(true));
    }

    std::shared_ptr<TransferTargetDialogState> m_state;
    int m_index = 0;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

QWidget *transferOriginBox(const InventoryItem &source, QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *box = new QLabel(parent);
    box->setObjectName(u"transferOrigin"_s);
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    box->setFont(pixelFont(14, QFont::Bold));
    box->setText(u"Origem: "_s + transferTitledName(source) + u"\nSaldo disponível: "_s +
                 transferQuantityWithUnit(source.quantity, source.unit));
    box->setStyleSheet(u"QLabel#transferOrigin { background: %1; border: 1px solid %2; border-radius: 10px; "
                       "padding: 12px; color: %3; }"_s
                           .arg(colors.primaryContainer.name(), colors.primary.name(),
                                colors.onSurface.name()));
    return box;
}

}  // namespace

// coroutine guard: not needed, a free function: the dialog's widgets are
// reached only through the checked pointers of their callbacks.
QCoro::Task<std::optional<InventoryItem>> showInventoryTransferSourceDialog(QWidget *context,
                                                                            QList<InventoryItem> candidates) {
    // The form is chosen once, from the host's size at opening; a later resize of the window does
    // not switch it. A compact host of 400 by 800 gives content of 368 by 576.
    const QSize screen = transferHostSize(context);
    const bool compact = inventory::inventoryIsCompact(screen.width());
    const QSize size = compact ? QSize(qRound(screen.width() * 0.92), qRound(screen.height() * 0.72))
                               : QSize(640, 460);
    // Held by shared pointers because the callbacks inside the dialog and this coroutine both use
    // them, and neither has to outlive the other.
    auto chosen = std::make_shared<std::optional<InventoryItem>>();
    auto items = std::make_shared<QList<InventoryItem>>(std::move(candidates));
    auto shown = std::make_shared<QList<int>>();

    auto *content = new TransferSizedContent(size);
    content->setObjectName(u"transferSourceContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(transferSourceHelpBox(content));
    column->addSpacing(12);
    QLineEdit *search = transferSearchField(TransferTexts::kSourceSearch, content, u"transferSourceSearch"_s);
    column->addWidget(search);
    column->addSpacing(12);

    auto *rows = new TransferLazyRowList(
        compact ? 128 : 64,
        [compact, items, shown, chosen](int index, QWidget *parent) -> QWidget * {
            // The row number goes through the filtered indexes first: if items 2, 5 and 9 pass the
            // search, row 1 shows item 5.
            const InventoryItem &item = items->at(shown->at(index));
            return transferSourceEntry(
                compact, item,
                [chosen, item, parent] {
                    *chosen = item;
                    closeQuarvDialog(parent, QVariant(true));
                },
                parent);
        });
    TransferSearchedList list = transferSearchedList(content, rows, TransferTexts::kSourceNone, u"transferSourceList"_s);
    column->addWidget(list.stack, 1);
    // The indexes are replaced before the rows are rebuilt from them. The list helper is copied
    // into the handler, which is cheap as it holds just two pointers to widgets owned by the
    // dialog's content.
    const auto refilter = [items, shown, list](const QString &text) {
        *shown = transferPassing(*items, text);
        list.show(static_cast<int>(shown->size()));
    };
    // Fills the list once by hand, since the connection below reports changes only. textChanged
    // also covers the field's clear button.
    refilter(QString());
    QObject::connect(search, &QLineEdit::textChanged, content, refilter);

    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = TransferTexts::kSourceTitle,
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::inventory),
                                        .maxWidth = static_cast<qreal>(size.width() + 48),
                                        .maxHeightFactor = 0.96,
                                        .fitContent = true},
                                       {.objectName = u"inventoryTransferSourceDialog"_s,
                                        .buttons = {quarvEndingSecondary(TransferTexts::kCancel)},
                                        .route = {.barrierDismissible = false},
                                        .prepare = [search](QuarvFormDialog *, const QList<QWidget *> &) { search->setFocus(); }});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // Covers a dialog closed without an answer, one closed with false, and an answer with no
    // stored item.
    if (!answer || !answer->toBool() || !*chosen) {
        co_return std::nullopt;
    }
    // The first star reaches through the shared pointer, the second takes the item out of the
    // optional.
    co_return **chosen;
}

// coroutine guard: not needed, a free function: the dialog's widgets are
// reached only through the checked pointers of their callbacks.
QCoro::Task<std::optional<InventoryTransferParams>> showInventoryTransferTargetDialog(QWidget *context,
                                                                                     InventoryItem source,
                                                                                     QList<InventoryItem> targets) {
    const QSize screen = transferHostSize(context);
    const bool compact = inventory::inventoryIsCompact(screen.width());
    const QSize size = compact ? QSize(qRound(screen.width() * 0.92), qRound(screen.height() * 0.78))
                               : QSize(860, 520);
    auto state = std::make_shared<TransferTargetDialogState>();
    state->source = source;
    state->targets = std::move(targets);

    auto *content = new TransferSizedContent(size);
    content->setObjectName(u"transferTargetContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(transferOriginBox(source, content));
    column->addSpacing(8);
    QLabel *explanation = transferTextLabel(TransferTexts::kTargetExplanation, 13, QFont::Normal, content);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    column->addSpacing(12);
    QLineEdit *search = transferSearchField(TransferTexts::kTargetSearch, content, u"transferTargetSearch"_s);
    column->addWidget(search);
    column->addSpacing(12);

    // The height has to hold everything TransferTargetEntry stacks in that form, so a line added
    // there needs a larger number here. The compact row is much taller because field, error and
    // button stand below the texts.
    auto *rows = new TransferLazyRowList(compact ? 236 : 76, [compact, state](int index, QWidget *parent) -> QWidget * {
        return new TransferTargetEntry(compact, state, state->shown.at(index), parent);
    });
    TransferSearchedList list = transferSearchedList(content, rows, TransferTexts::kTargetNone, u"transferTargetList"_s);
    column->addWidget(list.stack, 1);
    const auto refilter = [state, list](const QString &text) {
        state->shown = transferPassing(state->targets, text);
        list.show(static_cast<int>(state->shown.size()));
    };
    refilter(QString());
    QObject::connect(search, &QLineEdit::textChanged, content, refilter);

    // The close callback is written before the dialog exists, so it goes through this holder,
    // which `prepare` fills. The pointer inside clears itself when the dialog is deleted.
    auto dialogRef = std::make_shared<QPointer<QWidget>>();
    const int lines = compact ? 4 : 2;
    // What is left of the content width for the title text. In the wide form that is 860 - 102 =
    // 758 pixels, with two lines allowed; the compact form is narrower and gets four.
    const int titleWidth = size.width() - 56 - 14 - 32;
    // The font given here must match the one the title is drawn with, or the cut falls at the
    // wrong place.
    const QString title = transferElidedToLines(TransferTexts::kTargetTitlePrefix + source.name, pixelFont(22, QFont::Bold),
                                        titleWidth, lines);
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = title,
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::inventory),
                                        .maxWidth = static_cast<qreal>(size.width() + 48),
                                        .maxHeightFactor = 0.96,
                                        .fitContent = true,
                                        .onClose =
                                            [dialogRef] {
                                                if (*dialogRef) {
                                                    closeQuarvDialog(*dialogRef);
                                                }
                                            },
                                        .showClose = true},
                                       {.objectName = u"inventoryTransferTargetDialog"_s,
                                        .buttons = {quarvEndingSecondary(TransferTexts::kClose)},
                                        .route = {.barrierDismissible = false},
                                        .prepare =
                                            [dialogRef, search](QuarvFormDialog *dialog, const QList<QWidget *> &) {
                                                *dialogRef = dialog;
                                                search->setFocus();
                                            }});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // Closing through the cross passes no value. `chosen` is filled solely by an entry whose
    // quantity passed the check, so a result here carries a checked quantity.
    if (!answer || !answer->toBool() || !state->chosen) {
        co_return std::nullopt;
    }
    co_return *state->chosen;
}

// coroutine guard: not needed, a free function: the fields are read when a
// button is pressed, while the dialog is open.
QCoro::Task<std::optional<InventoryTransferAuthorisation>> showInventoryTransferAuthorisationDialog(
    QWidget *context, QString line, QString rememberedUser) {
    // Filled by `confirm` and read after the await, so it is shared between the callbacks and this
    // coroutine.
    auto result = std::make_shared<std::optional<InventoryTransferAuthorisation>>();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *sentence = transferTextLabel(line, 14, QFont::Normal, content, u"transferAuthorisationLine"_s);
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    column->addSpacing(12);
    // Captures by reference, which holds because it is called just below, before the coroutine
    // first suspends. The order of the calls is the order of the fields on screen.
    auto addField = [&](const QString &label, const QString &name) {
        column->addWidget(transferTextLabel(label, 13, QFont::DemiBold, content));
        column->addSpacing(4);
        auto *field = new QLineEdit(content);
        field->setObjectName(name);
        field->setAccessibleName(label);
        field->setPlaceholderText(label);
        field->setMinimumHeight(40);
        column->addWidget(field);
        column->addSpacing(10);
        return field;
    };
    QLineEdit *user = addField(TransferTexts::kUser, u"transferAuthorisationUser"_s);
    user->setText(rememberedUser);
    QLineEdit *password = addField(TransferTexts::kPassword, u"transferAuthorisationPassword"_s);
    password->setEchoMode(QLineEdit::Password);
    password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                  Qt::ImhNoAutoUppercase);

    const QPointer<QLineEdit> userRef(user);
    const QPointer<QLineEdit> passwordRef(password);
    auto dialogRef = std::make_shared<QPointer<QWidget>>();
    // Shared by the confirm button and Return in the password field, so both give the same result.
    // Both texts are passed on as typed, without trimming, and are stored before the close so that
    // the resumed coroutine finds them.
    const auto confirm = [dialogRef, userRef, passwordRef, result] {
        if (!*dialogRef || !userRef || !passwordRef) {
            return;
        }
        *result = InventoryTransferAuthorisation{userRef->text(), passwordRef->text()};
        closeQuarvDialog(*dialogRef, QVariant(true));
    };
    QObject::connect(password, &QLineEdit::returnPressed, content, confirm);
    // Return in the user field moves on instead of confirming. The tab reason makes the line edit
    // select its content, so typing replaces a password already entered.
    QObject::connect(user, &QLineEdit::returnPressed, password, [passwordRef] {
        if (passwordRef) {
            passwordRef->setFocus(Qt::TabFocusReason);
        }
    });
    const bool compact = inventory::inventoryIsCompact(transferHostWidth(context));
    QuarvEndingButton ok{.kind = QuarvEndingButton::Kind::primary, .label = TransferTexts::kConfirm};
    // The widget handed over by the button is not needed, as `confirm` reaches the dialog through
    // its own pointer.
    ok.onPressed = [confirm](QWidget *) { confirm(); };
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::confirm,
         .title = TransferTexts::kAuthorisationTitle,
         .content = content,
         .icon = QuarvIcon(QuarvGlyph::inventory),
         .maxWidth = compact ? 520.0 : 460.0,
         .fitContent = true},
        {.objectName = u"inventoryTransferAuthorisationDialog"_s,
         .buttons = {quarvEndingSecondary(TransferTexts::kCancel), ok},
         .route = {.barrierDismissible = false},
         .prepare = [dialogRef, user, password](QuarvFormDialog *dialog, const QList<QWidget *> &) {
             *dialogRef = dialog;
             (user->text().trimmed().isEmpty() ? user : password)->setFocus();
             liftDialogAboveKeyboard(dialog);
         }});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // The stored result alone is not enough: the dialog must also have been closed with true.
    if (!answer || !answer->toBool() || !*result) {
        co_return std::nullopt;
    }
    co_return **result;
}

}  // namespace qv

/*
 * Collects pairs of quantity and unit price for one material and hands them back as a list when
 * the dialog is finished. The content widget holds the lines, a parallel list of refusal texts and
 * the index of the line being edited. The add button and Enter both run addOrUpdate, which
 * validates the fields, changes the lists and redraws the rows from scratch. Each change to the
 * lines emits linesChanged, which lets the dialog refresh its finish button. Finishing runs
 * checkLines first, and the dialog closes with the lines only when none is refused.
 */
#include "presentation/features/sales/widgets/batch_insert_dialog.h"

#include "core/utils/money_cents.h"

#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_input_formatting.h"

#include <QEasingCurve>
#include <QVariant>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qv {
namespace {

QIcon batchGlyphIcon(QuarvGlyph glyph, const QColor &color) { return QIcon(QuarvIcon(glyph).pixmap(20, color)); }

QLabel *batchFieldLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

}  // namespace

namespace {

// The quantity field: at the operation's quantity decimals, which its own
// formatters let through; a screen with formatters of its own lets through
// any decimals, read up to the module's six.
TypedNumber batchQuantity(const QString &text, bool ownFormatters) {
    return ownFormatters ? readQuantity(text, 6) : sales_format::readLineQuantity(text);
}

}  // namespace

QString batchDefaultCurrencyFormat(double value) {
    // An infinite or NaN amount prints as zero. The no-break space becomes an ordinary one, so the
    // text compares equal to one typed with a plain space.
    return brlCurrencyText(std::isfinite(value) ? value : 0.0).replace(QChar(0x00A0), u' ');
}

// Fills the gaps in the configuration first, then builds the widgets. The order matters: calling
// an empty std::function throws, and the field texts and rows built further down use these
// callbacks without testing them.
BatchInsertDialogContent::BatchInsertDialogContent(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    if (!m_config.currency) {
        m_config.currency = batchDefaultCurrencyFormat;
    }
    if (m_config.quantityLabel.isEmpty()) {
        m_config.quantityLabel = QStringLiteral("Quantidade");
    }
    if (!m_config.rowQuantityText) {
        m_config.rowQuantityText = [](double value) { return sales_format::formatDisplayQuantityDouble(value); };
    }
    if (!m_config.editableQuantityText) {
        m_config.editableQuantityText = [](double value) { return sales_format::formatEditableQuantityDouble(value); };
    }
    if (!m_config.editablePriceText) {
        m_config.editablePriceText = sales_format::formatEditableCurrencyDouble;
    }
    setObjectName(QStringLiteral("batchInsertContent"));
    const AppColors &colors = AppColors::current();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(12);

    // The material (two thirds) and the unit price.
    auto *first = new QGridLayout;
    first->setHorizontalSpacing(12);
    first->setVerticalSpacing(4);
    first->addWidget(batchFieldLabel(QStringLiteral("Material selecionado"), this), 0, 0);
    auto *material = new QLineEdit(m_config.material, this);
    material->setObjectName(QStringLiteral("batchMaterialField"));
    material->setReadOnly(true);
    first->addWidget(material, 1, 0);
    first->addWidget(batchFieldLabel(m_config.lockUnitPrice ? QStringLiteral("Valor unitario (tabela)")
                                                       : QStringLiteral("Valor unitario"),
                                this),
                     0, 1);
    m_unitPrice = new QLineEdit(this);
    m_unitPrice->setObjectName(QStringLiteral("batchUnitPriceField"));
    m_unitPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    TextInputFormatting::attach(m_unitPrice,
                                m_config.unitPriceFormatters.value_or(sales_format::currencyInputFormatters()));
    m_unitPrice->setText(m_config.editablePriceText(m_config.unitPrice));
    // A locked price is only shown: addOrUpdate takes the number from the configuration and does
    // not use what this field reads.
    if (m_config.lockUnitPrice) {
        m_unitPrice->setReadOnly(true);
        m_unitPrice->setEnabled(false);
    }
    first->addWidget(m_unitPrice, 1, 1);
    if (m_config.lockUnitPrice) {
        first->addWidget(batchFieldLabel(QStringLiteral("Travado pela tabela do fornecedor"), this), 2, 1);
    }
    first->setColumnStretch(0, 2);
    first->setColumnStretch(1, 1);
    root->addLayout(first);

    // The quantity and the add button.
    auto *second = new QGridLayout;
    second->setHorizontalSpacing(12);
    second->setVerticalSpacing(4);
    second->addWidget(batchFieldLabel(m_config.quantityLabel, this), 0, 0);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("batchQuantityField"));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    TextInputFormatting::attach(m_quantity, m_config.quantityFormatters.value_or(sales_format::quantityInputFormatters()));
    second->addWidget(m_quantity, 1, 0);
    auto *add = new QPushButton(this);
    add->setObjectName(QStringLiteral("batchAddButton"));
    // Qt makes push buttons inside a QDialog auto-default, so an Enter could press this one by
    // itself. Turned off, Enter reaches addOrUpdate by way of the event filter.
    add->setAutoDefault(false);
    m_addButton = add;
    second->addWidget(add, 1, 1);
    second->setColumnStretch(0, 1);
    root->addLayout(second);
    // Reads m_addButton, so it has to come after the assignment above; it gives the button its
    // first text and icon.
    refreshAddButton();
    connect(add, &QPushButton::clicked, this, [this] { addOrUpdate(); });

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("batchErrorText"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    QPalette errorPalette = m_errorLabel->palette();
    errorPalette.setColor(QPalette::WindowText, colors.error);
    m_errorLabel->setPalette(errorPalette);
    // A hidden label takes no room in the layout, so the list moves down only while an error is
    // shown.
    m_errorLabel->hide();
    root->addWidget(m_errorLabel);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("batchLinesList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBody = new QWidget;
    m_listLayout = new QVBoxLayout(m_listBody);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(6);
    // The scroll area takes ownership of the body, which was created without a parent for this
    // reason. The layout must already be on the body, and is, since it was passed to it on
    // construction.
    m_scroll->setWidget(m_listBody);
    // The stretch of 1 gives the list all the height the fields above leave over.
    root->addWidget(m_scroll, 1);
    rebuildList();

    // textEdited fires for the user's typing but not for setText or clear. The error therefore
    // goes away at the first keystroke, while code that fills the fields has to clear it
    // explicitly, as editLine does.
    connect(m_quantity, &QLineEdit::textEdited, this, [this] { setError(std::nullopt); });
    connect(m_unitPrice, &QLineEdit::textEdited, this, [this] { setError(std::nullopt); });
    m_quantity->installEventFilter(this);
    ScannerEnterGuard::registerField(m_quantity);
    // A locked price field is disabled and gets no key presses, so it needs neither the filter nor
    // the guard.
    if (!m_config.lockUnitPrice) {
        m_unitPrice->installEventFilter(this);
        ScannerEnterGuard::registerField(m_unitPrice);
    }
}

bool BatchInsertDialogContent::eventFilter(QObject *watched, QEvent *event) {
    // Both Enter keys are handled: Key_Return is the main one and Key_Enter the keypad's. Every
    // other key goes on to the field as usual.
    if (event->type() == QEvent::KeyPress && (watched == m_quantity || watched == m_unitPrice)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The dialog never sees this Enter: it adds a pair or nothing.
            ScannerEnterGuard::runIfHumanEnter([this] { addOrUpdate(); });
            // Consumed even when the guard does not run the action. Passed on, the key could reach
            // the dialog and press its default button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BatchInsertDialogContent::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Focus is set on the next turn of the event loop, after the showing is done, so that focus
    // handling during the show does not override it. With this as context the call is dropped if
    // the widget is destroyed first.
    QTimer::singleShot(0, this, [this] { focusQuantity(); });
}

void BatchInsertDialogContent::focusQuantity() { m_quantity->setFocus(Qt::OtherFocusReason); }

// Shows the text, or hides the label when given none. An equal value returns early, so calling it
// on every keystroke costs nothing.
void BatchInsertDialogContent::setError(std::optional<QString> error) {
    if (m_error == error) {
        return;
    }
    m_error = std::move(error);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

// Turns the two fields into one line. Quantity is checked before price, and nothing is stored
// until both pass, so a failed attempt leaves lines, edit state and typed texts as they were. On
// success the line is appended, or replaces the one being edited.
void BatchInsertDialogContent::addOrUpdate() {
    // Having formatters of its own in the configuration is what switches the quantity reading to
    // six decimals.
    const TypedNumber typedQuantity = batchQuantity(m_quantity->text(), m_config.quantityFormatters.has_value());
    const TypedNumber linePrice = sales_format::readLineUnitPrice(m_unitPrice->text());
    // The price comes from the first source that applies: the configured number when locked, the
    // configuration's own reader when there is one, else the module's line price reader. A locked
    // price therefore always has a value here, and can fail only the range check below.
    const std::optional<double> typedPrice = m_config.lockUnitPrice   ? std::optional<double>(m_config.unitPrice)
                                             : m_config.readUnitPrice ? m_config.readUnitPrice(m_unitPrice->text())
                                                                      : linePrice.value();
    // A text that does not read ("abc", "1e3", a decimal more than the field
    // keeps) is no quantity above zero either.
    const double quantity = typedQuantity.value().value_or(0);
    // Written as a negated comparison so that NaN is refused as well; "quantity <= 0" would let it
    // through.
    if (!(quantity > 0)) {
        setError(kBatchQuantityRequired);
        focusQuantity();
        return;
    }
    // Here the text gave no number at all, which may have its own message. A text that reads as 0
    // passes this test and is caught by the next one.
    if (!typedPrice) {
        setError(m_config.unitPriceUnreadable.isEmpty() ? kBatchPriceRequired : m_config.unitPriceUnreadable);
        focusQuantity();
        return;
    }
    const double unitPrice = *typedPrice;
    // Infinity is greater than 0, hence the separate finiteness test. With a locked price the
    // message differs, because the user cannot correct that field.
    if (!(unitPrice > 0) || !std::isfinite(unitPrice)) {
        setError(m_config.lockUnitPrice ? kBatchLockedPriceInvalid : kBatchPriceRequired);
        focusQuantity();
        return;
    }
    const BatchInsertLine line{.quantity = quantity, .unitPrice = unitPrice};
    // The edited index is used only while it lies inside the list; otherwise the line is appended.
    // With three lines, an edit index of 1 replaces the second, while no index makes a fourth.
    const bool appended = !(m_editing && *m_editing >= 0 && *m_editing < m_lines.size());
    if (appended) {
        m_lines.append(line);
        // The two lists must stay the same length, since the refusal at i belongs to the line at i
        // and checkLines writes by that index. Add, insert or remove in both or in neither.
        m_refusals.append(QString());
    } else {
        m_lines[*m_editing] = line;
        // Changed: checked again at the next "Finalizar".
        m_refusals[*m_editing].clear();
    }
    // Reset before refreshAddButton, which picks between "Atualizar" and "Adicionar" from this
    // value. The quantity is emptied for the next entry, while the unit price stays in its field
    // and serves the next line too.
    m_editing.reset();
    setError(std::nullopt);
    m_quantity->clear();
    refreshAddButton();
    rebuildList();
    // Emitted once the lists are up to date, because the finish button's enabled test asks the
    // content whether it has lines.
    Q_EMIT linesChanged();
    scrollToEndSoon();
    focusQuantity();
}

// Loads a line into the fields and marks it as being edited. The line itself stays in the list
// unchanged until addOrUpdate replaces it. An index outside the list is ignored.
void BatchInsertDialogContent::editLine(int index) {
    if (index < 0 || index >= m_lines.size()) {
        return;
    }
    m_editing = index;
    const BatchInsertLine &line = m_lines.at(index);
    // These texts are read back by addOrUpdate, so a custom editable format has to write what the
    // matching reader accepts.
    m_quantity->setText(m_config.editableQuantityText(line.quantity));
    m_unitPrice->setText(m_config.editablePriceText(line.unitPrice));
    setError(std::nullopt);
    refreshAddButton();
    focusQuantity();
}

// Removes the line with its refusal and keeps the edit index pointing at the same line. An index
// outside the list is ignored.
void BatchInsertDialogContent::removeLine(int index) {
    if (index < 0 || index >= m_lines.size()) {
        return;
    }
    m_lines.removeAt(index);
    m_refusals.removeAt(index);
    if (m_editing) {
        if (*m_editing == index) {
            m_editing.reset();
            m_quantity->clear();
        } else if (*m_editing > index) {
            m_editing = *m_editing - 1;
        }
    }
    refreshAddButton();
    rebuildList();
    Q_EMIT linesChanged();
    focusQuantity();
}

// Asks the check about every line instead of stopping at the first refusal, so the user sees all
// the reasons at once. Without a check all lines pass. Returns true when none was refused, which
// is also the result for an empty list.
bool BatchInsertDialogContent::checkLines(const BatchLineCheck &check) {
    bool refused = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> reason = check ? check(m_lines.at(i)) : std::nullopt;
        // Overwritten in each run, so a line that is now accepted loses its earlier reason.
        m_refusals[i] = reason.value_or(QString());
        refused = refused || reason.has_value();
    }
    rebuildList();
    setError(refused ? std::optional<QString>(kBatchRefusedLines) : std::nullopt);
    return !refused;
}

void BatchInsertDialogContent::refreshAddButton() {
    const bool editing = m_editing.has_value();
    m_addButton->setText(editing ? QStringLiteral("Atualizar") : QStringLiteral("Adicionar"));
    m_addButton->setIcon(batchGlyphIcon(editing ? QuarvGlyph::checkCircle : QuarvGlyph::add,
                                   AppColors::current().onSurface));
}

// Throws away all rows and builds them again from m_lines and m_refusals. Call it after any change
// to either list: the row buttons hold plain indexes, which would point at the wrong lines after a
// removal.
void BatchInsertDialogContent::rebuildList() {
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Often runs inside the click of a button in one of these rows, so deleting at once
            // would destroy the sender while its signal is still being delivered. The row is
            // hidden straight away and deleted later by the event loop.
            w->deleteLater();
            w->hide();
        }
        // takeAt hands the layout item to the caller, and deleting it does not delete the widget.
        // The stretch at the end is an item without a widget, hence the test above.
        delete item;
    }
    const AppColors &colors = AppColors::current();
    if (m_lines.isEmpty()) {
        auto *empty = new QLabel(kBatchEmptyList, m_listBody);
        empty->setObjectName(QStringLiteral("batchEmptyText"));
        empty->setTextFormat(Qt::PlainText);
        m_listLayout->addWidget(empty);
        m_listLayout->addStretch(1);
        return;
    }
    const QString unit = sales_format::resolveDisplayUnitLabel(m_config.unit);
    for (int i = 0; i < m_lines.size(); ++i) {
        const BatchInsertLine &line = m_lines.at(i);
        auto *row = new QWidget(m_listBody);
        row->setObjectName(QStringLiteral("batchLine_%1").arg(i));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 4, 8, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *pair = new QLabel(m_config.rowQuantityText(line.quantity) + QLatin1Char(' ') + unit +
                                    QStringLiteral(" x ") + m_config.currency(line.unitPrice),
                                row);
        pair->setTextFormat(Qt::PlainText);
        // The product is not rounded here; the currency format decides the decimals shown. A
        // quantity of 2.5 at 4.00 passes 10.0 to it.
        auto *total = new QLabel(QStringLiteral("Total: ") + m_config.currency(line.quantity * line.unitPrice), row);
        total->setTextFormat(Qt::PlainText);
        texts->addWidget(pair);
        texts->addWidget(total);
        if (!m_refusals.value(i).isEmpty()) {
            row->setProperty("refused", true);
            auto *reason = new QLabel(m_refusals.at(i), row);
            reason->setObjectName(QStringLiteral("batchLineRefusal"));
            reason->setTextFormat(Qt::PlainText);
            reason->setWordWrap(true);
            QPalette palette = reason->palette();
            palette.setColor(QPalette::WindowText, colors.error);
            reason->setPalette(palette);
            texts->addWidget(reason);
        }
        layout->addLayout(texts, 1);
        auto *edit = new QToolButton(row);
        edit->setObjectName(QStringLiteral("batchEditLine"));
        edit->setToolTip(QStringLiteral("Editar item"));
        edit->setAccessibleName(QStringLiteral("Editar item"));
        edit->setIcon(batchGlyphIcon(QuarvGlyph::edit, colors.onSurfaceVariant));
        edit->setAutoRaise(true);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("batchRemoveLine"));
        remove->setToolTip(QStringLiteral("Remover item"));
        remove->setAccessibleName(QStringLiteral("Remover item"));
        remove->setIcon(batchGlyphIcon(QuarvGlyph::deleteForever, colors.error));
        remove->setAutoRaise(true);
        layout->addWidget(edit);
        layout->addWidget(remove);
        // The index is captured by value and stays right for as long as the row exists, since
        // adding or removing a line replaces all the rows.
        connect(edit, &QToolButton::clicked, this, [this, i] { editLine(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { removeLine(i); });
        m_listLayout->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top instead of spreading
    // over the area.
    m_listLayout->addStretch(1);
}

void BatchInsertDialogContent::scrollToEndSoon() {
    // Right after rebuildList the scroll bar still has the range of the old rows. Waiting for the
    // event loop lets the layout take in the new ones before the maximum is read.
    QTimer::singleShot(0, this, [this] {
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // Nothing to scroll while all rows fit.
        if (bar->maximum() <= bar->minimum()) {
            return;
        }
        auto *animation = new QPropertyAnimation(bar, "value", this);
        animation->setDuration(220);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(bar->value());
        animation->setEndValue(bar->maximum());
        // The animation deletes itself when it ends, so repeated adds do not pile up objects under
        // this widget.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QCoro::Task<std::optional<QList<BatchInsertLine>>> showBatchInsertDialog(QColor accent, QWidget *context,
                                                                         BatchCurrencyFormat currency,
                                                                         QuarvDialogType kind, QString material,
                                                                         QString unit, double unitPrice,
                                                                         BatchInsertDialogOptions options) {
    // Starts from the content options and then overwrites the fields that have a parameter or
    // option of their own, so a currency, material, unit, unit price or lock set in
    // options.content has no effect. An empty currency is replaced by the default format in the
    // content's constructor.
    BatchInsertDialogContent::Config config = std::move(options.content);
    config.currency = std::move(currency);
    config.material = std::move(material);
    config.unit = std::move(unit);
    config.unitPrice = unitPrice;
    config.lockUnitPrice = options.lockUnitPrice;
    auto *content = new BatchInsertDialogContent(std::move(config));
    // The button callbacks hold this guarded pointer, which turns null when the content is
    // destroyed; each tests it before use. They also keep their own copy of the check.
    const QPointer<BatchInsertDialogContent> body(content);
    const BatchLineCheck check = options.checkLine;
    QuarvEndingButton finish{.kind = QuarvEndingButton::Kind::primary,
                             .label = QStringLiteral("Finalizar"),
                             .objectName = QStringLiteral("batchFinishButton"),
                             .onPressed =
                                 [body, check](QWidget *dialog) {
                                     // A refused line keeps the dialog open with all that was typed.
                                     if (body && body->checkLines(check)) {
                                         // The variant must hold exactly the list type that the
                                         // co_return below asks for; change both together.
                                         closeQuarvDialog(dialog, QVariant::fromValue(body->lines()));
                                     }
                                 },
                             .accent = accent};
    // An empty batch cannot be finished. The condition depends on the lines, so the dialog is told
    // below to refresh on linesChanged.
    finish.enabledWhen = [body] { return body && body->hasLines(); };
    auto showing = showQuarvFormDialog(context,
                                       {.type = kind,
                                        .title = options.lockUnitPrice ? kBatchInsertLockedTitle : kBatchInsertTitle,
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::list),
                                        .accentColor = accent,
                                        .maxWidth = options.maxWidth,
                                        .maxHeightFactor = 0.88},
                                       {.objectName = QStringLiteral("batchInsertDialog"),
                                        .buttons = {quarvEndingCancel(), finish},
                                        .route = {.barrierDismissible = false},
                                        .refreshOn = {quarvEndingRefreshOn(content,
                                                                           &BatchInsertDialogContent::linesChanged)}});
    // Suspends until the dialog has closed. The result carries the lines only after a successful
    // finish; without a value the caller gets none, which is distinct from a list.
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QList<BatchInsertLine>>(result);
}

}  // namespace qv

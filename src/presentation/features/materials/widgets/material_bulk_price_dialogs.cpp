/*
 * Provides three price dialogs: a list of sale prices for many materials, the purchase and sale
 * price of one material, and one material's purchase price in a named table. Each show function
 * creates a form, wraps it in the shared form dialog and turns the value the form closed with into
 * a typed result, empty when cancelled. The forms follow one pattern: save() validates, shows a
 * message or closes with the value, and cancel() asks first if something changed. In the sale
 * list, the text lives in the model and only the visible rows have a real editor, opened and
 * closed by scrolling.
 */
#include "presentation/features/materials/widgets/material_bulk_price_dialogs.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/materials/state/material_form_rules.h"
#include "presentation/features/materials/state/material_price_rules.h"
#include "presentation/features/materials/state/price_table_rules.h"
#include "presentation/features/materials/widgets/material_sale_price_dialog.h"
#include "presentation/features/materials/widgets/price_table_color_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_form_saving_actions.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qv {

namespace {

using BulkDialogTexts = MaterialBulkPriceTexts;

const QColor kBulkSaleAccent = QColor::fromRgba(0xFFF57C00);
const QColor kBulkPurchaseAccent = QColor::fromRgba(0xFF388E3C);
// The gap is part of each row's height: sizeHint() adds it at the bottom, and painting and field
// placement take it off again.
constexpr int kBulkRowGap = 10;
constexpr int kBulkFieldWidth = 180;
constexpr int kBulkFieldHeight = 32;
constexpr int kBulkPad = 12;

QLabel *bulkErrorLabel(QWidget *parent, const QString &name) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().error);
    label->setPalette(palette);
    // Starts hidden; showBulkError() shows it only with a text.
    label->hide();
    return label;
}

void showBulkError(QLabel *label, const QString &text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// Asks isHidden(), so the message can be read even before the dialog is on display.
QString shownBulkError(const QLabel *label) { return label->isHidden() ? QString() : label->text(); }

// A field with its label above it, as the price dialogs show them.
QLineEdit *addBulkPriceField(QVBoxLayout *layout, QWidget *parent, const QString &label, const QString &name) {
    layout->addWidget(new QLabel(label, parent));
    auto *field = new MaterialPriceLineEdit(label, parent);
    field->setObjectName(name);
    layout->addWidget(field);
    return field;
}

}  // namespace

// Measures the top-level window, not the widget itself. Without a context the answer is false,
// which means the wide layout.
bool isCompactDialog(const QWidget *context) {
    const QWidget *window = context ? context->window() : nullptr;
    return window && window->width() < kCompactDialogBelow;
}

// A usable table colour wins. Otherwise the theme's primary is taken, unless it equals the
// purchase green, in which case the table would look like the default purchase dialog; then
// tertiary is used if valid, else secondary.
QColor tablePriceAccent(const std::optional<QColor> &tableColor, const AppColors &colors) {
    if (isUsableColor(tableColor)) {
        return *tableColor;
    }
    if (colors.primary.rgba() != kBulkPurchaseAccent.rgba()) {
        return colors.primary;
    }
    return colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
}

// ----- price field -----

MaterialPriceLineEdit::MaterialPriceLineEdit(const QString &label, QWidget *parent) : QLineEdit(parent) {
    setAccessibleName(label);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    m_prefix = new QLabel(QStringLiteral("R$ "), this);
    m_prefix->setFont(bold);
    // Clicks on the prefix go through to the line edit below it, so they still place the cursor.
    m_prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int width = QFontMetrics(bold).horizontalAdvance(m_prefix->text());
    // Reserves room on the left so the typed text starts after the prefix. The prefix is a label
    // of its own and never part of text(), so the price parsing does not meet it.
    setTextMargins(width + 4, 0, 0, 0);
    setMinimumHeight(kBulkFieldHeight);
}

void MaterialPriceLineEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    const int width = QFontMetrics(m_prefix->font()).horizontalAdvance(m_prefix->text());
    // The prefix is a child outside any layout, so its place has to be set again on every resize;
    // full height keeps it centred on the line.
    m_prefix->setGeometry(6, 0, width + 2, height());
}

// ----- sale-price list -----

MaterialSaleListModel::MaterialSaleListModel(QList<SaleListRow> rows, QObject *parent)
    : QAbstractListModel(parent), m_rows(std::move(rows)) {}

int MaterialSaleListModel::rowCount(const QModelIndex &parent) const {
    // A flat list: rows exist only under the invalid root index.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant MaterialSaleListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const SaleListRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        // A material with code "12" and name "Cabo" reads "12 - Cabo"; a blank code leaves the
        // name alone.
        const QString code = row.material.code.trimmed();
        return code.isEmpty() ? row.material.name : code + QStringLiteral(" - ") + row.material.name;
    }
    if (role == Qt::EditRole) {
        // The raw text is handed out, not a number, so half-typed or unreadable input survives
        // when its editor is closed and opened again.
        return row.text;
    }
    return {};
}

bool MaterialSaleListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size()) {
        return false;
    }
    const QString text = value.toString();
    // An unchanged text counts as success but emits nothing, which spares the view a pointless
    // refresh.
    if (m_rows[index.row()].text == text) {
        return true;
    }
    m_rows[index.row()].text = text;
    Q_EMIT dataChanged(index, index, {Qt::EditRole});
    return true;
}

Qt::ItemFlags MaterialSaleListModel::flags(const QModelIndex &index) const {
    // Items must be editable for the text to be changed through the view, although editing never
    // starts by a click or key here.
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

// Compares prices, not texts, against the material's own sale price. A text that cannot be read
// counts as a change, so cancelling asks before dropping it.
bool MaterialSaleListModel::changed() const {
    for (const SaleListRow &row : m_rows) {
        const std::optional<double> price = readTypedPrice(row.text, row.material.salePrice);
        if (!price || materialPricesDiffer(*price, row.material.salePrice)) {
            return true;
        }
    }
    return false;
}

// The one place that decides where the field goes; painting and the editor both use it and so stay
// aligned. The + 1 makes up for QRect's right() and bottom() being the last pixel inside. For a
// wide row of 600 by 84 at the origin, the box is 74 high and the field starts at 408, 30, leaving
// 12 pixels free to the right and below.
QRect MaterialSaleListDelegate::fieldRect(const QRect &row) const {
    const QRect box = row.adjusted(0, 0, 0, -kBulkRowGap);
    if (m_compact) {
        return {box.left() + kBulkPad, box.bottom() - kBulkPad - kBulkFieldHeight + 1, box.width() - 2 * kBulkPad, kBulkFieldHeight};
    }
    return {box.right() - kBulkPad - kBulkFieldWidth + 1, box.bottom() - kBulkPad - kBulkFieldHeight + 1, kBulkFieldWidth, kBulkFieldHeight};
}

// Draws the card, the material's label and the field's caption, but not the price: that is shown
// by the editor lying over the row.
void MaterialSaleListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    const QRect box = option.rect.adjusted(0, 0, -1, -kBulkRowGap);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp with
    // antialiasing on.
    path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(path, colors.surfaceContainerLow);
    painter->setPen(QPen(colors.outlineVariant, 1));
    painter->drawPath(path);

    const QRect field = fieldRect(option.rect);
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    QFont small = option.font;
    // A font sized in pixels reports a point size of -1; it is then left at its size.
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 0.85);
    }
    const QFontMetrics smallMetrics(small);
    const QString label = index.data(Qt::DisplayRole).toString();
    QRect labelRect;
    // In compact mode the label has a line of its own above the field; in wide mode it takes the
    // space to the left of the field and is centred over the card's height.
    if (m_compact) {
        labelRect = QRect(box.left() + kBulkPad, box.top() + kBulkPad, box.width() - 2 * kBulkPad, boldMetrics.height());
    } else {
        const int right = field.left() - kBulkPad;
        labelRect = QRect(box.left() + kBulkPad, box.top(), right - box.left() - kBulkPad, box.height());
    }
    painter->setFont(bold);
    painter->setPen(colors.onSurface);
    // Cut with an ellipsis to the width available, so a long name cannot run into the field.
    painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(label, Qt::ElideRight, labelRect.width()));
    // The field's label, over the field.
    painter->setFont(small);
    painter->setPen(colors.onSurfaceVariant);
    painter->drawText(QRect(field.left(), field.top() - smallMetrics.height() - 2, field.width(), smallMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, BulkDialogTexts::saleListField);
    painter->restore();
}

// Has to add up the same parts that paint() and fieldRect() place. With a font 16 pixels high, a
// wide row is 12 + 16 + 2 + 32 + 12 = 74, plus the gap of 10 makes 84; a compact row has the label
// line and 6 more pixels, 106 in all. The width of 400 is used only when the view gives none.
QSize MaterialSaleListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const QFontMetrics metrics(option.font);
    const int caption = metrics.height();
    const int height = m_compact ? kBulkPad + metrics.height() + 6 + caption + 2 + kBulkFieldHeight + kBulkPad
                                 : kBulkPad + caption + 2 + kBulkFieldHeight + kBulkPad;
    return {option.rect.width() > 0 ? option.rect.width() : 400, height + kBulkRowGap};
}

QWidget *MaterialSaleListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                const QModelIndex &) const {
    auto *editor = new MaterialPriceLineEdit(BulkDialogTexts::saleListField, parent);
    editor->setObjectName(QStringLiteral("materialSaleListField"));
    // Every keystroke reaches the model, so a row scrolled out of sight keeps its text.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        // textEdited fires for the user's typing but not for setText(), so filling the editor from
        // the model does not commit back. The cast is needed because createEditor() is const and
        // commitData is a non-const signal.
        Q_EMIT const_cast<MaterialSaleListDelegate *>(this)->commitData(editor);
    });
    return editor;
}

void MaterialSaleListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *field = static_cast<QLineEdit *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Each keystroke comes back here through the model's dataChanged. Setting the same text again
    // would throw the cursor to the end in the middle of typing.
    if (field->text() != text) {
        field->setText(text);
    }
}

void MaterialSaleListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                            const QModelIndex &index) const {
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

void MaterialSaleListDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                    const QModelIndex &) const {
    // Takes the rectangle left free by paint(), so the caption stays visible above the editor.
    editor->setGeometry(fieldRect(option.rect));
}

MaterialSaleListForm::MaterialSaleListForm(QList<SaleListRow> rows, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("materialSaleListForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new MaterialSaleListModel(std::move(rows), this);
    m_delegate = new MaterialSaleListDelegate(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("materialSaleList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Holds because sizeHint() depends on the font, the width and the compact flag, not on the
    // row's content; the view can then measure one row for all.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The view never starts editing by itself; syncEditors() opens persistent editors instead.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumHeight(160);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(palette);
    layout->addWidget(m_list, 1);
    m_error = bulkErrorLabel(this, QStringLiteral("materialSaleListError"));
    layout->addWidget(m_error);
    // Scrolling changes which rows are visible, and a changed range means the layout did; both
    // need the editors matched again.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncEditors(); });
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { syncEditors(); });
}

// Gives the editor of a row only while that row is open, so a row scrolled out of sight yields
// null.
QLineEdit *MaterialSaleListForm::fieldAt(int row) const {
    if (!m_open.contains(row)) {
        return nullptr;
    }
    return qobject_cast<QLineEdit *>(m_list->indexWidget(m_model->index(row)));
}

QString MaterialSaleListForm::errorText() const { return shownBulkError(m_error); }

void MaterialSaleListForm::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The layout mode comes first, since it changes the row heights that syncEditors() measures.
    // The same order applies when the form is shown.
    applyCompact();
    syncEditors();
}

void MaterialSaleListForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    applyCompact();
    syncEditors();
}

void MaterialSaleListForm::applyCompact() {
    // The route covers the screen's window; its width is the one that counts.
    const bool compact = isCompactDialog(this);
    // Stops here in the usual case; going on would discard and rebuild every editor on each resize
    // step.
    if (compact == m_delegate->isCompact()) {
        return;
    }
    m_delegate->setCompact(compact);
    // Rows change height: the view lays them out again.
    m_list->reset();
    // The reset drops the view's editors, so the record of open rows must be emptied too, or
    // syncEditors() would take them for open and not create them again. The typed texts are kept
    // in the model.
    m_open.clear();
    // Lays the rows out now instead of later, so the positions read by the following syncEditors()
    // are the new ones.
    m_list->doItemsLayout();
}

// Keeps one persistent editor for each visible row and none for the rest, so a long list does not
// need a widget per material. m_open records the rows that have one.
void MaterialSaleListForm::syncEditors() {
    const int count = m_model->rowCount();
    if (count == 0 || !m_list->isVisible()) {
        return;
    }
    const QRect viewport = m_list->viewport()->rect();
    QModelIndex first = m_list->indexAt(viewport.topLeft());
    // The top left corner may not lie on a row; the search then starts from the first.
    if (!first.isValid()) {
        first = m_model->index(0);
    }
    QSet<int> wanted;
    // Walks down until a row starts below the viewport. With rows of 84 pixels, a viewport of 300
    // and a scroll of 100, row 0 ends above the edge, rows 1 to 4 are wanted, and row 5 starts at
    // 320 and ends the loop.
    for (int row = first.row(); row < count; ++row) {
        const QModelIndex index = m_model->index(row);
        const QRect rect = m_list->visualRect(index);
        if (rect.top() > viewport.bottom()) {
            break;
        }
        if (rect.bottom() >= viewport.top()) {
            wanted.insert(row);
        }
    }
    // Loops over a copy because m_open is changed inside the loop.
    for (const int row : QSet<int>(m_open)) {
        if (!wanted.contains(row)) {
            m_list->closePersistentEditor(m_model->index(row));
            m_open.remove(row);
        }
    }
    for (const int row : wanted) {
        // Rows already open are left alone, so the field being typed in keeps its focus and
        // cursor.
        if (!m_open.contains(row)) {
            m_list->openPersistentEditor(m_model->index(row));
            m_open.insert(row);
        }
    }
}

// Checks the model's rows, including those with no editor at the moment; this works because every
// keystroke has already been committed.
void MaterialSaleListForm::save() {
    const QString error = checkSaleList(m_model->rows());
    // Called with an empty text too, which removes the message of an earlier attempt.
    showBulkError(m_error, error);
    if (!error.isEmpty()) {
        return;
    }
    closeQuarvDialog(this, QVariant::fromValue(saleListPrices(m_model->rows())));
}

// Without changes it closes at once. Otherwise both a no and a missing answer keep the dialog
// open; closing without a value is what the caller sees as cancelled.
QCoro::Task<> MaterialSaleListForm::cancel() {
    if (m_model->changed()) {
        auto asking = confirmDiscardUnsavedPriceChanges(this);
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> discard = co_await std::move(guardedAsking);
        if (!discard || !*discard) {
            co_return;
        }
    }
    closeQuarvDialog(this);
}

QCoro::Task<std::optional<QList<double>>> showMaterialSaleListDialog(QWidget *context, QList<SaleListRow> rows) {
    auto *form = new MaterialSaleListForm(std::move(rows));
    QuarvFormCancelSaveOptions buttons;
    buttons.accent = kBulkSaleAccent;
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::sale;
    config.title = BulkDialogTexts::saleListTitle;
    config.subtitle = BulkDialogTexts::saleListSubtitle;
    config.content = form;
    config.accentColor = kBulkSaleAccent;
    config.maxWidth = 760;
    config.maxHeightFactor = 0.9;
    auto showing = showFormDialogOf(context, form, std::move(config), buttons);
    const std::optional<QVariant> result = co_await std::move(showing);
    // Turns the list passed by save() back into its type, or into an empty optional when there is
    // no such value.
    co_return quarvValueAs<QList<double>>(result);
}

// ----- default-table prices of one material -----

MaterialAlterPricesForm::MaterialAlterPricesForm(double purchase, double sale, QWidget *parent)
    : QWidget(parent), m_startPurchase(purchase), m_startSale(sale) {
    setObjectName(QStringLiteral("materialAlterPricesForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_purchase = addBulkPriceField(layout, this, BulkDialogTexts::purchaseField, QStringLiteral("materialAlterPurchaseField"));
    // The text is set before textChanged is connected: check() reads both fields and the error
    // label, which do not exist yet at this point.
    m_purchase->setText(materialFormNumberText(purchase));
    layout->addSpacing(14);
    m_sale = addBulkPriceField(layout, this, BulkDialogTexts::saleField, QStringLiteral("materialAlterSaleField"));
    m_sale->setText(materialFormNumberText(sale));
    layout->addSpacing(8);
    m_error = bulkErrorLabel(this, QStringLiteral("materialAlterPricesError"));
    layout->addWidget(m_error);
    layout->addStretch(1);
    connect(m_purchase, &QLineEdit::textChanged, this, [this] { check(); });
    connect(m_sale, &QLineEdit::textChanged, this, [this] { check(); });
    // A material already bought above its sale price says so from the start.
    check();
}

QString MaterialAlterPricesForm::errorText() const { return shownBulkError(m_error); }

// Each field is read together with its starting price; a text that is no price gives an empty
// optional.
MaterialAlterPricesForm::Typed MaterialAlterPricesForm::typed() const {
    return {readTypedPrice(m_purchase->text(), m_startPurchase), readTypedPrice(m_sale->text(), m_startSale)};
}

// Runs on every change and again on saving. Shows one message at most: the purchase price is
// judged first, then the sale price, and the two are compared only when both are valid. A price of
// 0 is accepted, a negative one is not.
bool MaterialAlterPricesForm::check() {
    const Typed prices = typed();
    QString error;
    if (!prices.purchase || *prices.purchase < 0) {
        error = BulkDialogTexts::purchaseInvalid;
    } else if (!prices.sale || *prices.sale < 0) {
        error = BulkDialogTexts::saleInvalid;
    } else if (purchaseAboveSale(*prices.purchase, *prices.sale)) {
        error = BulkDialogTexts::purchaseAboveSale;
    }
    showBulkError(m_error, error);
    return error.isEmpty();
}

void MaterialAlterPricesForm::save() {
    if (!check()) {
        return;
    }
    // Both optionals may be read without a test below, because check() has just refused empty
    // ones.
    const Typed prices = typed();
    // The order is purchase, then sale; showMaterialAlterPricesDialog() reads them back by
    // position.
    closeQuarvDialog(this, QVariant(QVariantList{*prices.purchase, *prices.sale}));
}

// An unreadable field counts as a change, just like a price that differs from its start, so
// neither is dropped without asking.
QCoro::Task<> MaterialAlterPricesForm::cancel() {
    const Typed prices = typed();
    const bool changed = !prices.purchase || materialPricesDiffer(*prices.purchase, m_startPurchase) ||
                         !prices.sale || materialPricesDiffer(*prices.sale, m_startSale);
    if (changed) {
        auto asking = confirmDiscardUnsavedPriceChanges(this);
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> discard = co_await std::move(guardedAsking);
        if (!discard || !*discard) {
            co_return;
        }
    }
    closeQuarvDialog(this);
}

QCoro::Task<std::optional<MaterialAlteredPrices>> showMaterialAlterPricesDialog(QWidget *context,
                                                                              MaterialItem material,
                                                                              double purchase, double sale) {
    auto *form = new MaterialAlterPricesForm(purchase, sale);
    QuarvFormCancelSaveOptions buttons;
    buttons.accent = kBulkPurchaseAccent;
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::purchase;
    config.title = BulkDialogTexts::alterTitle;
    config.subtitle = material.name;
    config.icon = QuarvIcon(QuarvGlyph::tag);
    config.accentColor = kBulkPurchaseAccent;
    config.maxWidth = 720;
    config.maxHeightFactor = 0.55;
    config.fitContent = true;
    auto showing = showFormDialogOf(context, form, std::move(config), buttons);
    const std::optional<QVariant> result = co_await std::move(showing);
    // Only save() closes with a list; cancelling carries no value and ends here as an empty
    // result.
    if (!result || result->typeId() != QMetaType::QVariantList) {
        co_return std::nullopt;
    }
    const QVariantList prices = result->toList();
    co_return MaterialAlteredPrices{prices.value(0).toDouble(), prices.value(1).toDouble()};
}

// ----- a named table's purchase price of one material -----

MaterialTablePriceForm::MaterialTablePriceForm(double purchase, double salePrice, QWidget *parent)
    : QWidget(parent), m_start(purchase), m_sale(salePrice) {
    setObjectName(QStringLiteral("materialTablePriceForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The sale price appears only in the note and cannot be edited in this form; it also serves as
    // the upper limit in check().
    auto *note = new QLabel(BulkDialogTexts::tableNote(salePrice), this);
    note->setObjectName(QStringLiteral("materialTablePriceNote"));
    note->setWordWrap(true);
    QFont small = note->font();
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 0.9);
    }
    note->setFont(small);
    QPalette muted = note->palette();
    muted.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    note->setPalette(muted);
    layout->addWidget(note);
    layout->addSpacing(12);
    m_field = addBulkPriceField(layout, this, BulkDialogTexts::tableField, QStringLiteral("materialTablePriceField"));
    m_field->setText(materialFormNumberText(purchase));
    layout->addSpacing(8);
    m_error = bulkErrorLabel(this, QStringLiteral("materialTablePriceError"));
    layout->addWidget(m_error);
    layout->addStretch(1);
    // Connected after the starting text is set, so unlike the two-price form no message shows at
    // opening, even for a price above the sale price; the first change or a save brings it up.
    connect(m_field, &QLineEdit::textChanged, this, [this] { check(); });
    // Enter in the field does the same as the save button, validation included.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { save(); });
    m_field->setFocus();
}

QString MaterialTablePriceForm::errorText() const { return shownBulkError(m_error); }

std::optional<double> MaterialTablePriceForm::typed() const { return readTypedPrice(m_field->text(), m_start); }

// Refuses an unreadable or negative price first, and compares with the sale price only once there
// is a number to compare.
bool MaterialTablePriceForm::check() {
    const std::optional<double> price = typed();
    QString error;
    if (!price || *price < 0) {
        error = BulkDialogTexts::purchaseInvalid;
    } else if (purchaseAboveSale(*price, m_sale)) {
        error = PriceTableTexts::aboveSale;
    }
    showBulkError(m_error, error);
    return error.isEmpty();
}

void MaterialTablePriceForm::save() {
    if (!check()) {
        return;
    }
    // Closes with a double. The type matters, since the show function tells a price from the
    // request to edit the sale price by it.
    closeQuarvDialog(this, QVariant(*typed()));
}

// Closes with a string instead of a number and without validating or asking, so a price typed here
// is not passed on.
void MaterialTablePriceForm::editCatalogueSale() { closeQuarvDialog(this, QVariant(QStringLiteral("edit_sale"))); }

// Asks only if the text is unreadable or its price differs from the starting one, so retyping the
// same price closes directly.
QCoro::Task<> MaterialTablePriceForm::cancel() {
    const std::optional<double> price = typed();
    if (!price || materialPricesDiffer(*price, m_start)) {
        auto asking = confirmDiscardUnsavedPriceChanges(this);
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> discard = co_await std::move(guardedAsking);
        if (!discard || !*discard) {
            co_return;
        }
    }
    closeQuarvDialog(this);
}

// Has three ways to end, which the result keeps apart: empty for cancel, editCatalogueSale set for
// the sale price button, and a price for save.
QCoro::Task<std::optional<MaterialTablePriceChoice>> showMaterialTablePriceDialog(QWidget *context,
                                                                                MaterialItem material,
                                                                                QString title, double purchase,
                                                                                double salePrice, QColor accent) {
    auto *form = new MaterialTablePriceForm(purchase, salePrice);
    // The button callbacks hold a QPointer, which turns null when the form is destroyed, so a late
    // press does nothing instead of reaching a deleted form.
    const QPointer<MaterialTablePriceForm> held(form);
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::price;
    config.title = title;
    config.subtitle = material.name;
    config.icon = QuarvIcon(QuarvGlyph::tag);
    config.accentColor = accent;
    config.maxWidth = 720;
    config.maxHeightFactor = 0.52;
    config.fitContent = true;
    QuarvEndingButton cancel = quarvEndingSecondary(BulkDialogTexts::cancel);
    cancel.onPressed = [held](QWidget *) {
        if (held) {
            // cancel() is a coroutine that may wait for an answer, so it is spawned; the other two
            // buttons call plain functions.
            spawn(held->cancel());
        }
    };
    QuarvEndingButton editSale = quarvEndingSecondary(BulkDialogTexts::tableEditSale);
    editSale.onPressed = [held](QWidget *) {
        if (held) {
            held->editCatalogueSale();
        }
    };
    QuarvEndingButton save{.kind = QuarvEndingButton::Kind::primary,
                           .label = BulkDialogTexts::save,
                           .accent = accent,
                           .icon = QuarvIcon(QuarvGlyph::save)};
    save.onPressed = [held](QWidget *) {
        if (held) {
            held->save();
        }
    };
    // The buttons are passed explicitly because this dialog has three. The barrier does not
    // dismiss it, so a click outside cannot skip the question about unsaved changes.
    auto showing = showFormDialogOf(context, form, std::move(config), {},
                                    {.buttons = {cancel, editSale, save}, .route = {.barrierDismissible = false}});
    const std::optional<QVariant> result = co_await std::move(showing);
    // Covers both no result at all and the valueless close made by cancel().
    if (!result || !result->isValid()) {
        co_return std::nullopt;
    }
    if (result->typeId() == QMetaType::QString) {
        co_return MaterialTablePriceChoice{.editCatalogueSale = true};
    }
    co_return MaterialTablePriceChoice{.price = result->toDouble()};
}

}  // namespace qv

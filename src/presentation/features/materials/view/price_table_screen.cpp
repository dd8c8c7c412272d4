/*
 * Builds the form for a new price table and runs its save and close flows. The constructor sorts
 * the materials into editable rows held by the model, which the rows view edits and the save and
 * close checks read back. Saving checks the name first, then the prices row by row, and hands the
 * result to the owner's handler. While that handler runs, m_saving blocks a second save and
 * closing. Each coroutine awaits through guarded() and returns at once on an empty result, without
 * touching the widgets again.
 */
#include "presentation/features/materials/view/price_table_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/materials/utils/price_table_edit_model.h"
#include "presentation/features/materials/state/material_price_rules.h"
#include "presentation/features/materials/state/price_table_rules.h"
#include "presentation/features/materials/widgets/material_sale_price_dialog.h"
#include "presentation/features/materials/widgets/price_table_color_dialog.h"
#include "presentation/features/materials/widgets/price_table_rows_view.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

using NewTableTexts = PriceTableScreenTexts;

// Materials with no id fall back to their code, so the saved prices still have a key to go under.
QString screenKeyOf(const MaterialItem &material) { return material.id.isEmpty() ? material.code : material.id; }

// By name, comparing character codes (capitals before lower case).
QList<PriceTableEditRow> screenRows(QList<MaterialItem> materials) {
    // The sort is stable, so materials with the same name keep the order in which they came.
    std::stable_sort(materials.begin(), materials.end(),
                     [](const MaterialItem &a, const MaterialItem &b) { return a.name < b.name; });
    QList<PriceTableEditRow> rows;
    rows.reserve(materials.size());
    // The loop takes a mutable reference into the by-value list, because each material is moved
    // into its row at the end.
    for (MaterialItem &material : materials) {
        PriceTableEditRow row;
        row.key = screenKeyOf(material);
        row.starting = material.price;
        row.text = priceTableFieldText(material.price);
        row.title = material.displayLabel();
        row.details = {material.unit.isEmpty() ? NewTableTexts::noUnit : material.unit};
        // Has to come after the other fields are filled, since they read the material that is
        // emptied here.
        row.material = std::move(material);
        rows.append(std::move(row));
    }
    return rows;
}

}  // namespace

// The widgets are built from top to bottom: title bar, name and colour, price rows, error label,
// buttons. The list of existing names is a snapshot taken at opening, and the name check on saving
// compares against it.
PriceTableScreen::PriceTableScreen(const QList<MaterialItem> &materials, QStringList existingTables,
                                   SaveHandler onSave, QWidget *parent)
    : QWidget(parent), m_existing(std::move(existingTables)), m_onSave(std::move(onSave)) {
    setObjectName(QStringLiteral("priceTableScreen"));
    const AppColors &theme = AppColors::current();
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("priceTableScreenBar"));
    bar->setStyleSheet(QStringLiteral("#priceTableScreenBar { background: %1; } #priceTableScreenBar QLabel, "
                                      "#priceTableScreenBar QPushButton { color: white; }")
                           .arg(theme.primary.name()));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 8, 10);
    auto *title = new QLabel(NewTableTexts::title, bar);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    title->setFont(titleFont);
    barRow->addWidget(title, 1);
    m_topClose = new QPushButton(NewTableTexts::close, bar);
    m_topClose->setFlat(true);
    // The click only starts the coroutine; the bar's button and the one at the bottom share
    // handleClose(), so both ask about unsaved changes.
    connect(m_topClose, &QPushButton::clicked, this, [this] { spawn(handleClose()); });
    barRow->addWidget(m_topClose);
    layout->addWidget(bar);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("priceTableName"));
    m_name->setPlaceholderText(NewTableTexts::name);
    m_name->setAccessibleName(NewTableTexts::name);
    column->addWidget(new QLabel(NewTableTexts::name, body));
    column->addWidget(m_name);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(NewTableTexts::color, body));
    m_square = new QToolButton(body);
    m_square->setObjectName(QStringLiteral("priceTableColorSquare"));
    m_square->setAccessibleName(NewTableTexts::color);
    m_square->setFixedSize(24, 24);
    connect(m_square, &QToolButton::clicked, this, [this] { spawn(pickColor()); });
    colorRow->addWidget(m_square);
    colorRow->addStretch(1);
    column->addLayout(colorRow);
    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    m_model = new PriceTableEditModel(this);
    // The rows are set before the view is created on the model, so the view starts with the full
    // list.
    m_model->setRows(screenRows(materials));
    m_rows = new PriceTableRowsView(m_model, NewTableTexts::field, body);
    column->addWidget(m_rows, 1);

    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("priceTableScreenError"));
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, theme.error);
    m_error->setPalette(errorPalette);
    // Hidden until showError() gets a text, and errorText() relies on this state.
    m_error->hide();
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(QuarvIcon(QuarvGlyph::close).toQIcon(18, theme.primary), NewTableTexts::close, body);
    m_close->setObjectName(QStringLiteral("priceTableScreenClose"));
    connect(m_close, &QPushButton::clicked, this, [this] { spawn(handleClose()); });
    buttons->addWidget(m_close);
    m_save = new QPushButton(QuarvIcon(QuarvGlyph::save).toQIcon(18, Qt::white), NewTableTexts::save, body);
    m_save->setObjectName(QStringLiteral("priceTableScreenSave"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(handleSave()); });
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    layout->addWidget(body, 1);
    // Needs m_square to exist; it draws the empty square that stands for no colour.
    setColor(std::nullopt);
}

// Uses isHidden() rather than isVisible(), so a message that was set is reported even while the
// screen itself is not on display.
QString PriceTableScreen::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

// An empty text clears and hides the label without a snack; any other text appears in both places.
void PriceTableScreen::showError(const QString &text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        QuarvFeedback::showErrorSnack(this, text);
    }
}

// Keeps the flag and the three buttons in step. The flag is needed besides the disabled buttons
// because handleSave() and handleClose() are public and can be started without a click.
void PriceTableScreen::setSaving(bool saving) {
    m_saving = saving;
    m_topClose->setEnabled(!saving);
    m_close->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Salvando...") : NewTableTexts::save);
}

void PriceTableScreen::setColor(std::optional<QColor> color) {
    // The colour is filtered first, so m_color, the square and the value passed to the save
    // handler agree.
    m_color = usableColorOrNone(color);
    const QString fill = m_color ? m_color->name(QColor::HexArgb) : QStringLiteral("transparent");
    m_square->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 4px; }")
                                .arg(fill, AppColors::current().outline.name()));
}

QCoro::Task<> PriceTableScreen::pickColor() {
    auto picking = showPriceTableColorDialog(this, m_color);
    auto guardedPicking = guarded(this, std::move(picking));
    const std::optional<std::optional<QColor>> picked = co_await std::move(guardedPicking);
    // Two layers of optional: the outer one is empty when guarded() has no result, the inner one
    // when no colour was picked. Both leave the current colour as it is.
    if (!picked || !*picked) {
        co_return;
    }
    setColor(*picked);
}

// Checks run in a fixed order and stop at the first refusal, so one message shows at a time and
// the handler is called only when everything passed.
QCoro::Task<> PriceTableScreen::handleSave() {
    if (m_saving) {
        co_return;
    }
    // The trimmed name is what gets checked and also what is stored.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        showError(PriceTableTexts::nameMissing);
        co_return;
    }
    if (priceTableNameTaken(name, m_existing)) {
        showError(PriceTableTexts::nameTaken);
        co_return;
    }
    QList<QPair<QString, double>> prices;
    const QList<PriceTableEditRow> &rows = m_model->rows();
    prices.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const PriceTableEditRow &row = rows.at(i);
        const TypedPrice typed = readTypedTablePrice(row.text);
        // An unreadable price marks its row, opens it for editing and names the material; later
        // rows are not looked at until the next attempt.
        if (typed.invalid) {
            m_model->setInvalidRow(i);
            m_rows->editRow(i);
            showError(PriceTableTexts::invalidPriceOf(row.material.name));
            co_return;
        }
        // A blank field has no typed value and is not invalid, so the catalogue price goes in. For
        // a catalogue price of 12.5, a blank field sends 12.5 and a typed 0 sends 0.
        prices.append({row.key, typed.value.value_or(row.material.price)});
    }
    // Removes the mark and the message that an earlier refused attempt may have left.
    m_model->setInvalidRow(-1);
    showError(QString());
    // Set before the handler is called, so a click arriving while the save is pending finds the
    // buttons disabled and m_saving true.
    setSaving(true);
    auto saving = m_onSave(name, std::move(prices), m_color);
    auto guardedSaving = guarded(this, std::move(saving));
    const std::optional<bool> saved = co_await std::move(guardedSaving);
    if (!saved) {
        co_return;
    }
    // The buttons come back before the result is looked at, so after a failed save the user can
    // try again with everything typed still in place.
    setSaving(false);
    if (*saved) {
        closeQuarvDialog(this);
    }
}

// A typed name or a chosen colour is enough. Otherwise each row's text is turned into a price and
// compared with the catalogue's, so the same price written in another way need not count as a
// change.
bool PriceTableScreen::hasUnsavedChanges() const {
    if (!m_name->text().trimmed().isEmpty() || m_color) {
        return true;
    }
    return std::any_of(m_model->rows().cbegin(), m_model->rows().cend(), [](const PriceTableEditRow &row) {
        return materialPricesDiffer(priceTableCancelValue(row.text, row.material.price), row.material.price);
    });
}

// Ignored while a save is running. With nothing typed it closes at once; otherwise only a clear
// yes to the question closes, and no answer keeps the screen open.
QCoro::Task<> PriceTableScreen::handleClose() {
    if (m_saving) {
        co_return;
    }
    if (hasUnsavedChanges()) {
        auto asking = confirmDiscardUnsavedPriceChanges(this);
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> discard = co_await std::move(guardedAsking);
        if (!discard || !*discard) {
            co_return;
        }
    }
    closeQuarvDialog(this);
}

}  // namespace qv

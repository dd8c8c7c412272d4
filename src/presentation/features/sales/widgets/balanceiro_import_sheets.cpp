/*
 * Lets the operator arrange the weighed materials and type their weights and prices, in two
 * dialogs written as coroutines. Each one builds its widgets, shares its working data with the
 * button handlers through shared pointers and reads that data after the dialog closes. Orders are
 * kept as numbered marks, which a small class holds free of gaps and duplicates. Typed rows are
 * published only after all of them pass the checks. In both dialogs a close without confirmation
 * gives none, which is different from an empty list.
 */
#include "presentation/features/sales/widgets/balanceiro_import_sheets.h"

#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include "core/utils/number_text.h"
#include "presentation/features/sales/state/sales_number_format.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv {

namespace {

QString pesoText(double kg) { return quantityText(kg, 1); }

// The scroll area becomes the owner of the inner widget, and the resizable setting lets that
// widget follow the area's width instead of staying at its size hint.
QScrollArea *scrolling(QWidget *inner, QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inner);
    area->setMinimumHeight(260);
    return area;
}

}  // namespace

// ----- ordering -----

void BalanceiroOrdemMarcas::toggle(int index) {
    // An index outside the list changes nothing.
    if (index < 0 || index >= m_marks.size()) {
        return;
    }
    // The old number is copied before the mark is reset, because the loop still compares with it.
    // With marks 2, 1, 3, toggling index 0 removes the 2 and lowers the 3, which leaves none, 1,
    // 2.
    if (const std::optional<int> old = m_marks.at(index)) {
        m_marks[index].reset();
        for (std::optional<int> &mark : m_marks) {
            if (mark && *mark > *old) {
                *mark -= 1;
            }
        }
        return;
    }
    // Since removal closes the gaps, the highest mark equals the number of marked items, and
    // highest plus one is a free number. With no marks the first one is 1.
    int highest = 0;
    for (const std::optional<int> &mark : m_marks) {
        highest = std::max(highest, mark.value_or(0));
    }
    m_marks[index] = highest + 1;
}

void BalanceiroOrdemMarcas::clear() {
    for (std::optional<int> &mark : m_marks) {
        mark.reset();
    }
}

int BalanceiroOrdemMarcas::markedCount() const {
    return static_cast<int>(std::count_if(m_marks.cbegin(), m_marks.cend(), [](const auto &m) { return m.has_value(); }));
}

// Unmarked items are left out, so the result covers the whole list only when all are marked. Marks
// 3, 1, 2 give the indices 1, 2, 0.
QList<int> BalanceiroOrdemMarcas::order() const {
    QList<int> indices;
    for (int i = 0; i < m_marks.size(); ++i) {
        if (m_marks.at(i)) {
            indices.append(i);
        }
    }
    // Only marked indices were collected, so both dereferences have a value, and as marks are
    // distinct the order has no ties.
    std::sort(indices.begin(), indices.end(), [this](int a, int b) { return *m_marks.at(a) < *m_marks.at(b); });
    return indices;
}

QCoro::Task<std::optional<QList<BalanceiroItemImportavel>>> showBalanceiroOrdenacaoSheet(
    QWidget *context, QList<BalanceiroItemImportavel> items, BalanceiroPedidoTipo tipo) {
    if (items.size() < 2) {
        co_return items;
    }
    // Shared by the handlers and this coroutine, which reads the order from it after the dialog
    // has closed.
    auto marks = std::make_shared<BalanceiroOrdemMarcas>(static_cast<int>(items.size()));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *hint = new QLabel(QStringLiteral("Toque nos materiais na ordem em que deseja ver na tela. Todos serão "
                                           "importados; só a ordem muda."),
                            content);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *counter = new QLabel(content);
    counter->setTextFormat(Qt::PlainText);
    counter->setObjectName(QStringLiteral("balanceiroOrdemContador"));
    layout->addWidget(counter);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    QList<QPushButton *> buttons;
    for (const BalanceiroItemImportavel &item : items) {
        auto *row = new QPushButton(list);
        row->setObjectName(QStringLiteral("balanceiroOrdemItem"));
        row->setProperty("materialNome", item.material.name);
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
        rows->addWidget(row);
        buttons.append(row);
    }
    rows->addStretch(1);
    layout->addWidget(scrolling(list, content), 1);

    // The coroutine holds the only lasting reference to the redraw function and the handlers hold
    // weak ones. Once the coroutine ends, a late click finds nothing to lock and cannot reach the
    // raw widget pointers the function captured.
    auto refresh = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> weakRefresh(refresh);
    *refresh = [=] {
        // Buttons and items are parallel lists: row i shows item i however the marks stand,
        // because the rows are never moved on screen.
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const std::optional<int> mark = marks->mark(static_cast<int>(i));
            const BalanceiroItemImportavel &item = items.at(i);
            buttons.at(i)->setText((mark ? QString::number(*mark) : QStringLiteral("—")) + QStringLiteral("   ") +
                                   item.material.name + QStringLiteral("   Peso: ") + pesoText(item.weight) +
                                   QStringLiteral(" kg"));
            buttons.at(i)->setProperty("marca", mark ? QVariant(*mark) : QVariant());
            buttons.at(i)->setStyleSheet(mark ? QStringLiteral("text-align: left; padding: 8px; background: #E8F5E9;")
                                              : QStringLiteral("text-align: left; padding: 8px;"));
        }
        counter->setText(QStringLiteral("Marcados: %1 de %2").arg(marks->markedCount()).arg(items.size()));
        // Clear and confirm are enabled according to the marks, so the dialog's ending is
        // refreshed with each redraw.
        refreshQuarvFormEnding(content);
    };
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QObject::connect(buttons.at(i), &QPushButton::clicked, content, [marks, i, weakRefresh] {
            marks->toggle(static_cast<int>(i));
            if (auto again = weakRefresh.lock()) {
                (*again)();
            }
        });
    }
    (*refresh)();

    QuarvEndingButton clearButton = quarvEndingSecondary(QStringLiteral("Limpar"));
    clearButton.onPressed = [marks, weakRefresh](QWidget *) {
        marks->clear();
        if (auto again = weakRefresh.lock()) {
            (*again)();
        }
    };
    clearButton.enabledWhen = [marks] { return marks->markedCount() > 0; };
    QuarvEndingButton confirm{.kind = QuarvEndingButton::Kind::primary,
                              .label = QStringLiteral("Confirmar"),
                              .value = QVariant(true)};
    // Confirming requires a mark on every item, so the sorted list below cannot lose one. With 2
    // of 3 marked the button's condition is still false.
    confirm.enabledWhen = [marks] { return marks->allMarked(); };
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::balanceiro,
         .title = QStringLiteral("Ordenar itens para a ") +
                  (tipo == BalanceiroPedidoTipo::venda ? QStringLiteral("venda") : QStringLiteral("compra")),
         .content = content,
         .icon = QuarvIcon(QuarvGlyph::sort),
         .maxWidth = 640},
        {.objectName = QStringLiteral("balanceiroOrdenacaoSheet"),
         .buttons = {clearButton, quarvEndingCancel(), confirm},
         .route = {.barrierDismissible = false}});
    const std::optional<QVariant> result = co_await std::move(showing);
    // Both a missing value and a false one count as cancelled, and the marks set so far are then
    // ignored.
    if (!result || !result->toBool()) {
        co_return std::nullopt;
    }
    QList<BalanceiroItemImportavel> sorted;
    for (int index : marks->order()) {
        sorted.append(items.at(index));
    }
    co_return sorted;
}

// ----- manual prices -----

std::optional<double> lerNumeroBalanceiro(const QString &text) {
    // A weight to the gram, as every quantity field reads it.
    return readQuantity(text, 3).value();
}

// Text that does not read gives none, not zero; the save handler below is what turns none into a
// refused row.
std::optional<double> lerPrecoBalanceiro(const QString &text) {
    // A unit price of an operation line, as the line forms read it.
    return sales_format::readLineUnitPrice(text).value();
}

QCoro::Task<std::optional<QList<BalanceiroItemEdicaoManual>>> showBalanceiroEdicaoManualSheet(
    QWidget *context, QList<BalanceiroItemImportavel> items, std::function<void(const QString &)> showMessage) {
    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    // The three stretches add up to 100, so spare width is shared at 45, 25 and 30 percent.
    layout->setColumnStretch(0, 45);
    layout->setColumnStretch(1, 25);
    layout->setColumnStretch(2, 30);
    const auto header = [grid, layout](const QString &text, int column, Qt::Alignment align) {
        auto *label = new QLabel(text, grid);
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label, 0, column, align);
    };
    header(QStringLiteral("Material"), 0, Qt::AlignLeft);
    header(QStringLiteral("Peso (kg)"), 1, Qt::AlignRight);
    header(QStringLiteral("Preço"), 2, Qt::AlignRight);
    QList<QLineEdit *> weights;
    QList<QLineEdit *> prices;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Grid row 0 holds the headers, so item i sits in row i + 1.
        const int row = static_cast<int>(i) + 1;
        // The material's name as the service sent it, never markup.
        auto *name = new QLabel(items.at(i).material.name, grid);
        name->setObjectName(QStringLiteral("balanceiroManualMaterial"));
        name->setTextFormat(Qt::PlainText);
        name->setWordWrap(true);
        layout->addWidget(name, row, 0);
        auto *weight = new QLineEdit(pesoText(items.at(i).weight), grid);
        weight->setObjectName(QStringLiteral("balanceiroManualPeso"));
        weight->setAlignment(Qt::AlignRight);
        weight->setPlaceholderText(QStringLiteral("0,0"));
        layout->addWidget(weight, row, 1);
        // The price starts empty while the weight is prefilled, so saving is refused until a price
        // is typed for each material.
        auto *price = new QLineEdit(grid);
        price->setObjectName(QStringLiteral("balanceiroManualPreco"));
        price->setAlignment(Qt::AlignRight);
        price->setPlaceholderText(QStringLiteral("R$ 0,00"));
        layout->addWidget(price, row, 2);
        weights.append(weight);
        prices.append(price);
    }
    // The empty row after the last item takes the spare height and keeps the others together at
    // the top. With 3 items in rows 1 to 3, the stretch goes to row 4.
    layout->setRowStretch(static_cast<int>(items.size()) + 1, 1);
    outer->addWidget(scrolling(grid, content), 1);

    // Carries the rows from the save handler to the coroutine, since the dialog itself only
    // answers true.
    auto typed = std::make_shared<QList<BalanceiroItemEdicaoManual>>();
    // Checks the rows from top to bottom and stops at the first invalid one with a message naming
    // its material. The dialog is closed only after the loop, so a refused save keeps it open with
    // all the typed text.
    const auto save = [=](QWidget *dialog) {
        QList<BalanceiroItemEdicaoManual> rows;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString &material = items.at(i).material.name;
            // Unreadable text becomes 0 and is refused by the same test as a typed zero.
            const double weight = lerNumeroBalanceiro(weights.at(i)->text()).value_or(0);
            // Written as a negation so that a NaN, which compares false with everything, is
            // refused too.
            if (!(weight > 0)) {
                if (showMessage) {
                    showMessage(QStringLiteral("Informe peso válido para ") + material + QLatin1Char('.'));
                }
                return;
            }
            const double price = lerPrecoBalanceiro(prices.at(i)->text()).value_or(0);
            if (!(price > 0)) {
                if (showMessage) {
                    showMessage(QStringLiteral("Informe preço válido para ") + material + QLatin1Char('.'));
                }
                return;
            }
            rows.append({.weight = weight, .unitPrice = price});
        }
        *typed = rows;
        // The rows are stored before closing because the waiting coroutine reads them once it
        // resumes.
        closeQuarvDialog(dialog, QVariant(true));
    };

    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::balanceiro,
         .title = QStringLiteral("Informe peso e preço de cada material"),
         .content = content,
         .icon = QuarvIcon(QuarvGlyph::edit),
         .maxWidth = 720},
        {.objectName = QStringLiteral("balanceiroEdicaoManualSheet"),
         .buttons = {quarvEndingCancel(),
                     {.kind = QuarvEndingButton::Kind::primary, .label = QStringLiteral("Salvar"), .onPressed = save}},
         .route = {.barrierDismissible = false}});
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || !result->toBool()) {
        co_return std::nullopt;
    }
    // The rows carry no material, so the caller joins them to its items by position: row k belongs
    // to item k.
    co_return QList<BalanceiroItemEdicaoManual>(*typed);
}

}  // namespace qv

#include "presentation/features/materials/widgets/price_table_assign_dialog.h"

#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace qv {

namespace {

using AssignTexts = PriceTableAssignTexts;

const Logger &priceTableAssignLog() {
    static const Logger logger(QStringLiteral("MaterialsScreen"));
    return logger;
}

constexpr int kAssignListWidth = 620;
constexpr int kAssignListHeight = 520;

// The assignments as the service has them; none without an answer.
QCoro::Task<std::optional<QMap<QString, QString>>> readAssignmentsForDialog() {
    SalesLocalDataSource source;
    std::optional<QMap<QString, QString>> read;
    try {
        auto reading = source.tryLoadCounterpartyPriceTableAssignments();
        read = co_await std::move(reading);
    } catch (...) {
        priceTableAssignLog().warning(QStringLiteral("falha ao carregar atribuições: ") +
                            describeException(std::current_exception()));
    }
    if (!read) {
        co_return std::nullopt;
    }
    co_return normalizedAssignments(*read);
}

// Every counterparty; none when the list could not be read.
QCoro::Task<std::optional<QList<CounterpartyOption>>> readCounterpartyOptions() {
    SalesLocalDataSource source;
    SalesLocalDataSource::ClientSummaryQuery query;
    query.whole = true;
    try {
        auto reading = source.fetchClientSummaries(std::move(query));
        const QList<ContactSummary> summaries = co_await std::move(reading);
        co_return counterpartyOptionsFrom(summaries);
    } catch (...) {
        priceTableAssignLog().warning(QStringLiteral("falha ao carregar clientes para atribuição: ") +
                            describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

// The space bar on the list toggles the current row.
class AssignSpaceToggles final : public QObject {
public:
    AssignSpaceToggles(QListView *list, CounterpartyOptionsModel *model) : QObject(list), m_list(list), m_model(model) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_list && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && m_list->currentIndex().isValid()) {
            m_model->toggle(m_list->currentIndex());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListView *m_list;
    CounterpartyOptionsModel *m_model;
};

}  // namespace

QString PriceTableAssignTexts::title(const QString &table) {
    return QStringLiteral("Atribuir \"") + table + QStringLiteral("\"");
}

QString PriceTableAssignTexts::saved(const QString &table) {
    return QStringLiteral("Atribuições da tabela \"") + table + QStringLiteral("\" atualizadas.");
}

CounterpartyOptionsModel::CounterpartyOptionsModel(QList<CounterpartyOption> options, QSet<QString> selection,
                                                   QObject *parent)
    : QAbstractListModel(parent), m_options(std::move(options)), m_selection(std::move(selection)) {
    setFilter(QString());
}

int CounterpartyOptionsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

const CounterpartyOption *CounterpartyOptionsModel::optionAt(int row) const {
    if (row < 0 || row >= m_visible.size()) {
        return nullptr;
    }
    return &m_options.at(m_visible.at(row));
}

QVariant CounterpartyOptionsModel::data(const QModelIndex &index, int role) const {
    const CounterpartyOption *option = optionAt(index.row());
    if (!option) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return option->label + QLatin1Char('\n') + counterpartyOptionSubtitle(*option);
    case Qt::AccessibleTextRole:
        return option->label;
    case Qt::CheckStateRole:
        return static_cast<int>(m_selection.contains(option->key) ? Qt::Checked : Qt::Unchecked);
    default:
        return {};
    }
}

bool CounterpartyOptionsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    const CounterpartyOption *option = optionAt(index.row());
    if (!option || role != Qt::CheckStateRole) {
        return false;
    }
    if (value.toInt() == Qt::Checked) {
        m_selection.insert(option->key);
    } else {
        m_selection.remove(option->key);
    }
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void CounterpartyOptionsModel::toggle(const QModelIndex &index) {
    const CounterpartyOption *option = optionAt(index.row());
    if (option) {
        const Qt::CheckState next = m_selection.contains(option->key) ? Qt::Unchecked : Qt::Checked;
        setData(index, static_cast<int>(next), Qt::CheckStateRole);
    }
}

Qt::ItemFlags CounterpartyOptionsModel::flags(const QModelIndex &index) const {
    if (!optionAt(index.row())) {
        return Qt::NoItemFlags;
    }
    // Drawn with a box, toggled by the list's own click and space handling
    // (the delegate's toggling would undo a click on the box itself).
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CounterpartyOptionsModel::setFilter(const QString &text) {
    beginResetModel();
    m_visible.clear();
    for (int i = 0; i < m_options.size(); ++i) {
        if (counterpartyOptionMatches(m_options.at(i), text)) {
            m_visible.append(i);
        }
    }
    endResetModel();
}

void CounterpartyOptionsModel::selectAll() {
    for (const CounterpartyOption &option : m_options) {
        m_selection.insert(option.key);
    }
    if (!m_visible.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_visible.size()) - 1), {Qt::CheckStateRole});
    }
}

void CounterpartyOptionsModel::clearSelection() {
    for (const CounterpartyOption &option : m_options) {
        m_selection.remove(option.key);
    }
    if (!m_visible.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_visible.size()) - 1), {Qt::CheckStateRole});
    }
}

QCoro::Task<std::optional<QSet<QString>>> showPriceTableAssignDialog(QWidget *context, QString table,
                                                                    QList<CounterpartyOption> options,
                                                                    QSet<QString> selection) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("priceTableAssignDialog"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    auto *heading = new QLabel(AssignTexts::title(table), content);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto *body = new QWidget(content);
    body->setFixedSize(kAssignListWidth, kAssignListHeight);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);
    auto *filter = new QLineEdit(body);
    filter->setObjectName(QStringLiteral("priceTableAssignFilter"));
    filter->setPlaceholderText(AssignTexts::filter);
    filter->setAccessibleName(AssignTexts::filter);
    filter->setClearButtonEnabled(true);
    filter->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, QColor(0xFF64748B)), QLineEdit::LeadingPosition);
    bodyLayout->addWidget(filter);
    auto *model = new CounterpartyOptionsModel(std::move(options), std::move(selection), content);
    auto *list = new QListView(body);
    list->setObjectName(QStringLiteral("priceTableAssignList"));
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setSpacing(2);
    bodyLayout->addWidget(list, 1);
    layout->addWidget(body);
    QObject::connect(filter, &QLineEdit::textChanged, model, [model](const QString &text) { model->setFilter(text); });
    // A click anywhere on the row toggles it, and so does the space bar.
    QObject::connect(list, &QListView::clicked, model, [model](const QModelIndex &index) { model->toggle(index); });
    list->installEventFilter(new AssignSpaceToggles(list, model));

    auto *frame = new QuarvDialogFrame(content);
    auto *row = new QHBoxLayout;
    const auto button = [content](const QString &label, const QString &name) {
        auto *pushed = new QPushButton(label, content);
        pushed->setObjectName(name);
        pushed->setAutoDefault(false);
        return pushed;
    };
    QPushButton *all = button(AssignTexts::selectAll, QStringLiteral("priceTableAssignAll"));
    QPushButton *none = button(AssignTexts::clearSelection, QStringLiteral("priceTableAssignNone"));
    QPushButton *cancel = button(AssignTexts::cancel, QStringLiteral("priceTableAssignCancel"));
    cancel->setFlat(true);
    QPushButton *save = button(AssignTexts::save, QStringLiteral("priceTableAssignSave"));
    save->setDefault(true);
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(save);
    layout->addLayout(row);
    QObject::connect(all, &QPushButton::clicked, model, [model] { model->selectAll(); });
    QObject::connect(none, &QPushButton::clicked, model, [model] { model->clearSelection(); });
    QObject::connect(cancel, &QPushButton::clicked, frame, [frame] { closeQuarvDialog(frame); });
    auto chosen = std::make_shared<std::optional<QSet<QString>>>();
    QObject::connect(save, &QPushButton::clicked, frame, [frame, model, chosen] {
        *chosen = model->selection();
        closeQuarvDialog(frame, QVariant(true));
    });
    withQuarvActionTheme(frame);

    QuarvRouteOptions routeOptions;
    routeOptions.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, frame, routeOptions);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!quarvValueAs<bool>(result).value_or(false)) {
        co_return std::nullopt;
    }
    co_return *chosen;
}

QCoro::Task<PriceTableAssignmentRun> assignPriceTableToCounterparties(QWidget *screen, QString table,
                                                                      QMap<QString, qint64> tableIds) {
    const QPointer<QWidget> alive(screen);
    PriceTableAssignmentRun run;
    const QString chosen = table.trimmed();
    if (chosen.isEmpty()) {
        QuarvFeedback::showInfoSnack(screen, AssignTexts::noTable);
        co_return run;
    }

    auto readingAssignments = readAssignmentsForDialog();
    const std::optional<QMap<QString, QString>> assignments = co_await std::move(readingAssignments);
    if (!alive) {
        co_return run;
    }
    if (!assignments) {
        QuarvFeedback::showErrorSnack(alive.data(), AssignTexts::assignmentsReadFailed);
        co_return run;
    }
    run.assignments = *assignments;

    auto readingOptions = readCounterpartyOptions();
    const std::optional<QList<CounterpartyOption>> options = co_await std::move(readingOptions);
    if (!alive) {
        co_return run;
    }
    if (!options) {
        QuarvFeedback::showErrorSnack(alive.data(), AssignTexts::optionsReadFailed);
        co_return run;
    }
    if (options->isEmpty()) {
        QuarvFeedback::showInfoSnack(alive.data(), AssignTexts::noOptions);
        co_return run;
    }

    const QSet<QString> before = assignedOptionKeys(*options, chosen, *assignments);
    auto asking = showPriceTableAssignDialog(alive.data(), chosen, *options, before);
    const std::optional<QSet<QString>> after = co_await std::move(asking);
    if (!alive || !after) {
        co_return run;
    }

    const QMap<QString, QString> sent = changedAssignments(*options, chosen, before, *after);
    if (sent.isEmpty()) {
        QuarvFeedback::showSuccessSnack(alive.data(), AssignTexts::saved(chosen));
        co_return run;
    }
    SalesLocalDataSource source;
    bool stored = false;
    try {
        auto saving = source.saveCounterpartyPriceTableAssignments(sent, std::move(tableIds));
        stored = co_await std::move(saving);
    } catch (...) {
        priceTableAssignLog().warning(QStringLiteral("falha ao salvar atribuições: ") +
                            describeException(std::current_exception()));
    }
    if (!alive) {
        co_return run;
    }
    // Part of the ticks may have reached the service even when the save failed.
    run.sent = true;
    if (stored) {
        run.assignments = assignmentsAfterSave(*assignments, *options, sent);
        QuarvFeedback::showSuccessSnack(alive.data(), AssignTexts::saved(chosen));
        co_return run;
    }
    QuarvFeedback::showErrorSnack(alive.data(), AssignTexts::saveFailed);
    auto rereading = readAssignmentsForDialog();
    const std::optional<QMap<QString, QString>> reread = co_await std::move(rereading);
    if (!alive) {
        co_return run;
    }
    // Without an answer the read before the dialog stands.
    if (reread) {
        run.assignments = reread;
    }
    co_return run;
}

}  // namespace qv

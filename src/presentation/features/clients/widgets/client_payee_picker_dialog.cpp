/*
 * Shows a dialog in which payees are searched and picked, and turns its answer into an optional
 * number. A change of the text starts a search coroutine, which stores its answer in the members;
 * redraw then rebuilds the list, the count line and the visible page from them. The payee rows and
 * the remove button close the dialog with a qint64, while the cancel action carries an invalid
 * QVariant. The coroutine at the end tells these apart by the type of the value, so whatever
 * closes the dialog with a choice has to use exactly that type.
 */
#include "presentation/features/clients/widgets/client_payee_picker_dialog.h"

#include "core/async/spawn.h"
#include "domain/entities/usuarios_pagamento_list_result.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

using PickerTexts = ClientPayeeTexts;

constexpr int kClientPayeeSearchLimit = 1000;

// The picker's body. Searches start at once on every change of the text; an
// answer is applied only while its search is the newest one, so a slow older
// answer never replaces a newer list.
class ClientPayeePickerContent : public QWidget {
public:
    // Builds the widgets and draws the loading state before any search has run. The first search
    // waits for the event loop.
    ClientPayeePickerContent(SalesLocalDataSource dataSource, std::optional<qint64> current)
        : m_dataSource(std::move(dataSource)), m_current(current) {
        setObjectName(QStringLiteral("clientPayeePicker"));
        setMinimumSize(620, 420);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("clientPayeeSearch"));
        m_search->setPlaceholderText(PickerTexts::kBuscar);
        m_search->setAccessibleName(PickerTexts::kBuscar);
        m_search->setClearButtonEnabled(true);
        column->addWidget(m_search);
        m_count = new QLabel(this);
        m_count->setObjectName(QStringLiteral("clientPayeeCount"));
        m_count->setTextFormat(Qt::PlainText);
        column->addWidget(m_count);
        m_none = new QPushButton(PickerTexts::kNenhumRemover, this);
        m_none->setObjectName(QStringLiteral("clientPayeeNone"));
        m_none->setFlat(true);
        m_none->setCheckable(true);
        m_none->setChecked(!m_current);
        // Inside a QDialog, Enter presses an auto-default button, which here would remove the link
        // while the user is typing a search.
        m_none->setAutoDefault(false);
        column->addWidget(m_none);
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        // The order in which the pages are added fixes the indexes redraw uses: 0 loading, 1 the
        // message, 2 the list.
        m_stack = new QStackedWidget(this);
        auto *busy = new QProgressBar(m_stack);
        busy->setObjectName(QStringLiteral("clientPayeeLoading"));
        // An empty range turns the bar into a busy indicator without a percentage.
        busy->setRange(0, 0);
        m_stack->addWidget(busy);
        m_message = new QLabel(PickerTexts::kNenhumEncontrado, m_stack);
        m_message->setObjectName(QStringLiteral("clientPayeeEmpty"));
        m_message->setAlignment(Qt::AlignCenter);
        m_stack->addWidget(m_message);
        m_list = new QListWidget(m_stack);
        m_list->setObjectName(QStringLiteral("clientPayeeList"));
        m_stack->addWidget(m_list);
        column->addWidget(m_stack, 1);

        connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
            spawn(runSearch(text.trimmed()));
        });
        // The type matters as much as the value: a plain 0 would arrive as an int and be taken for
        // a cancel.
        connect(m_none, &QPushButton::clicked, this, [this] { closeQuarvDialog(this, QVariant::fromValue<qint64>(0)); });
        connect(m_list, &QListWidget::itemPressed, this, [this](QListWidgetItem *item) {
            // Rows of payees without a readable id carry no data here, so a press on them leaves
            // the dialog open.
            const QVariant id = item->data(Qt::UserRole);
            if (id.isValid()) {
                closeQuarvDialog(this, QVariant::fromValue<qint64>(id.toLongLong()));
            }
        });
        redraw();
        // The first search after the first frame, with the (empty) text.
        QTimer::singleShot(0, this, [this] {
            m_search->setFocus(Qt::OtherFocusReason);
            spawn(runSearch(m_search->text().trimmed()));
        });
    }

private:
    // The text is taken by value because the coroutine goes on after the signal that passed it has
    // returned.
    QCoro::Task<> runSearch(QString text) {
        // Numbers the search. If two quick changes start searches 2 and 3 and the answer to 2
        // comes last, it finds m_generation at 3 and is dropped.
        const quint64 generation = ++m_generation;
        m_loading = true;
        // Shows the loading page at once. The count line is worked out anew as well, from the last
        // answer filtered by the new text.
        redraw();
        const QPointer<ClientPayeePickerContent> alive(this);
        SalesLocalDataSource::UsuariosPagamentoQuery query;
        query.query = text;
        query.limit = kClientPayeeSearchLimit;
        std::optional<UsuariosPagamentoListResult> result;
        try {
            auto listing = SalesLocalDataSource(m_dataSource).listUsuariosPagamentoComTotais(query);
            result = co_await std::move(listing);
        } catch (...) {
            result.reset();
        }
        // The order of the two tests matters: m_generation belongs to this widget and must not be
        // read once the widget is gone.
        if (!alive || generation != m_generation) {
            co_return;
        }
        m_loading = false;
        if (result) {
            m_options = result->usuarios;
            m_total = result->quantidadeCadastros;
            m_matching = result->quantidadeFiltrados;
        } else {
            // The counters keep what the last answer said.
            m_options.clear();
        }
        redraw();
    }

    // Rebuilds the rows from the last answer, filtered here by the text now in the field, so it
    // can run before, during and after a search.
    void redraw() {
        m_list->clear();
        const QList<QJsonObject> shown = client_payee::filter(m_options, m_search->text());
        for (const QJsonObject &option : shown) {
            const QString subtitle = client_payee::optionSubtitle(option);
            const QString label = client_payee::optionLabel(option);
            auto *item = new QListWidgetItem(subtitle.isEmpty() ? label : label + QLatin1Char('\n') + subtitle, m_list);
            const std::optional<qint64> id = client_payee::optionId(option);
            if (id) {
                item->setData(Qt::UserRole, QVariant::fromValue<qint64>(*id));
                // The current payee is marked by selection and by bold type, so it still stands
                // out when the selection moves.
                if (m_current && *id == *m_current) {
                    item->setSelected(true);
                    QFont font = item->font();
                    font.setBold(true);
                    item->setFont(font);
                }
            } else {
                // A payee without an id cannot be linked: it stays visible, but greyed out.
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            }
        }
        m_count->setText(client_payee::countLine(shown.size(), m_matching, m_total));
        // Loading comes before the other cases, so rows of an earlier answer stay hidden while a
        // new search runs.
        if (m_loading) {
            m_stack->setCurrentIndex(0);
        } else if (shown.isEmpty()) {
            m_stack->setCurrentIndex(1);
        } else {
            m_stack->setCurrentIndex(2);
        }
    }

    SalesLocalDataSource m_dataSource;
    std::optional<qint64> m_current;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_none = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_message = nullptr;
    QListWidget *m_list = nullptr;
    QList<QJsonObject> m_options;
    qint64 m_total = 0;
    qint64 m_matching = 0;
    quint64 m_generation = 0;
    // Starts true so that the constructor's redraw shows the loading page instead of the message
    // for an empty list.
    bool m_loading = true;
};

}  // namespace

QCoro::Task<std::optional<qint64>> showClientPayeePicker(QWidget *context, SalesLocalDataSource dataSource,
                                                         std::optional<qint64> current, QString title) {
    QuarvDialogOptions options;
    options.details = new ClientPayeePickerContent(std::move(dataSource), current);
    options.actions = QList<QuarvDialogAction>{{PickerTexts::kCancelar, QVariant(), false}};
    options.barrierDismissible = false;
    options.useRootNavigator = false;
    auto showing = showQuarvDialog(context, std::move(title), QuarvDialogType::payment, std::move(options));
    const std::optional<QVariant> chosen = co_await std::move(showing);
    // Three cases end as none: no result, the invalid value of the cancel action, and a value of
    // another type. A 0 passes through as the request to remove the link.
    if (!chosen || !chosen->isValid() || chosen->metaType() != QMetaType::fromType<qint64>()) {
        co_return std::nullopt;
    }
    co_return chosen->value<qint64>();
}

}  // namespace qv

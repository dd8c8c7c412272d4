/*
 * Builds the payee picker and the PIX and bank views of an order, and shows them as a full-window
 * page on a compact window or as a dialog otherwise. Content widgets do not know which host they
 * are in: they close through one helper that finds the host, and the value given there is what the
 * awaiting coroutine receives. In the picker, a search fills the records, a pressed record is
 * narrowed to one key or account, and that row travels back as a JSON object in a QVariant. The
 * payment views answer with a short word, and "change" runs the caller's callback once the view
 * has closed.
 */
#include "presentation/features/orders/widgets/order_details_payee_dialogs.h"

#include "core/async/spawn.h"
#include "core/utils/json_values.h"
#include "domain/entities/usuarios_pagamento_list_result.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/orders/state/order_details_payee_rules.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_action_bar.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_scroll_body.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/images/qr_code_image.h"
#include "utils/pix/pix_txid.h"
#include "utils/preferences/coupon_preferences.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace qv {

namespace {

using PayeeTexts = OrderPayeeDialogTexts;

// A window this wide or narrower is compact: the picker and the payment
// views take the whole window.
constexpr int kPayeeCompactWidth = 768;
// Sides of the square the QR image is scaled into. The smaller one is also the size of the label
// when there is no code to draw, on both kinds of window.
constexpr int kPixQrSide = 170;
constexpr int kPixQrCompactSide = 220;

// Measures the top-level window and not the widget passed in, so a narrow widget in a wide window
// does not count as compact. A width of 768 is compact and 769 is not; a null context gives false,
// which selects the dialog form.
bool payeeCompactWindow(const QWidget *context) {
    const QWidget *window = context ? context->window() : nullptr;
    return window && window->width() <= kPayeeCompactWidth;
}

// The text format is fixed to plain because names and keys come from records: with QLabel's
// automatic detection, a value holding something like <b> would be rendered as markup and not
// shown as typed.
QLabel *payeePlainLine(const QString &text, QWidget *parent, const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

// Only the test is trimmed, not the result: "   " becomes "-", while " 12 " comes back with its
// spaces.
QString payeeOrDash(const QString &text) { return text.trimmed().isEmpty() ? QStringLiteral("-") : text; }

// Closes the picker or payment view holding `inside` with the value, be it a
// dialog or a full-window page.
void closePayeeSurface(const QWidget *inside, std::optional<QVariant> value) {
    // The page route is looked up first and the dialog is the fallback, so content shared by both
    // hosts needs no flag telling it where it was placed.
    if (FullPageRoute::enclosing(inside)) {
        FullPageRoute::pop(inside, std::move(value));
        return;
    }
    closeQuarvDialog(inside, std::move(value));
}

// One button of a payment view: closes it with `value`, or, with `onPressed`,
// runs that and leaves the view open.
struct PayeeViewButton {
    QString label;
    QString objectName;
    QuarvIcon icon;
    bool primary = false;
    // Ignored when onPressed is set, because the button then no longer closes the view.
    std::optional<QVariant> value;
    std::function<void()> onPressed;
};

// Used for the full-window page only; the form dialog gets its buttons as descriptions and creates
// them itself. The holder must lie inside the page, since closing starts from it and looks for the
// enclosing route.
QWidget *payeeViewButton(const PayeeViewButton &description, QWidget *holder) {
    std::function<void()> press = description.onPressed;
    if (!press) {
        // The press handler is a plain function object with no tie to the holder's lifetime, so it
        // keeps a guarded pointer and does nothing once the holder is gone.
        const QPointer<QWidget> held(holder);
        press = [held, value = description.value] {
            if (held) {
                closePayeeSurface(held, value);
            }
        };
    }
    QWidget *button = nullptr;
    if (description.primary) {
        button = new QuarvDialogPrimaryButton({.label = description.label, .onPressed = press, .icon = description.icon});
    } else {
        button = new QuarvDialogSecondaryButton({.label = description.label, .onPressed = press});
    }
    button->setObjectName(description.objectName);
    return button;
}

// The full-window page a payee view becomes on a compact window: the top bar
// with the title and a close button, the content (scrolling, with margins,
// when `scrolls`), and the buttons in a bottom bar at the end, 8 apart.
// Completes with the value it was closed with; none for the close button and
// Escape.
QCoro::Task<std::optional<QVariant>> showPayeeFullPage(QWidget *context, const QString &title,
                                                       const QString &objectName, QWidget *content, bool scrolls,
                                                       const QList<PayeeViewButton> &buttons) {
    auto *page = new QWidget;
    page->setObjectName(objectName);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new ScreenTitleBar({.title = title, .objectName = objectName + QStringLiteral("Bar")}, page);
    QToolButton *close = bar->addTrailingAction(QuarvIcon(QuarvGlyph::close).toQIcon(22, Qt::white),
                                                PayeeTexts::kClose, objectName + QStringLiteral("Close"));
    // Pops without a value, which the caller reads as closed without a choice. The page is also
    // the connection's context, so the handler ends with it.
    QObject::connect(close, &QToolButton::clicked, page, [page] { FullPageRoute::pop(page); });
    column->addWidget(bar);
    // Scrolling content gets a stretch below it, which keeps short content at the top and does not
    // spread its lines over the window height.
    if (scrolls) {
        auto *body = new QWidget;
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(16, 16, 16, 16);
        bodyLayout->addWidget(content);
        bodyLayout->addStretch(1);
        column->addWidget(new QuarvDialogScrollBody(body, page), 1);
    } else {
        // Content that scrolls by itself, such as the picker's list, is placed directly and
        // receives the free height. Its labels and search field then stay in place while the list
        // moves.
        auto *body = new QWidget(page);
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(16, 12, 16, 16);
        bodyLayout->addWidget(content);
        column->addWidget(body, 1);
    }
    if (!buttons.isEmpty()) {
        auto *bottom = new QWidget(page);
        bottom->setObjectName(objectName + QStringLiteral("Buttons"));
        QuarvFeedback::markWindowFoot(bottom);
        auto *row = new QHBoxLayout(bottom);
        row->setContentsMargins(16, 8, 16, 12);
        row->setSpacing(8);
        // The leading stretch takes the spare width and pushes the buttons to the end of the row.
        row->addStretch(1);
        for (const PayeeViewButton &button : buttons) {
            row->addWidget(payeeViewButton(button, page));
        }
        column->addWidget(bottom);
    }
    auto pushing = Router::pushPageOver(context, page);
    co_return co_await std::move(pushing);
}

// The standard form dialog of a payment view, with its close button.
QCoro::Task<std::optional<QVariant>> showPayeeFormDialog(QWidget *context, const QString &title,
                                                         const QString &objectName, QWidget *content, QuarvGlyph icon,
                                                         qreal maxWidth, const QList<PayeeViewButton> &buttons) {
    // Translates the shared button descriptions into the form dialog's own type, so a payment view
    // describes its buttons once for both hosts.
    QList<QuarvEndingButton> ending;
    for (const PayeeViewButton &button : buttons) {
        QuarvEndingButton made;
        made.kind = button.primary ? QuarvEndingButton::Kind::primary : QuarvEndingButton::Kind::secondary;
        made.label = button.label;
        made.objectName = button.objectName;
        made.icon = button.icon;
        made.value = button.value;
        // The handler is set only for a button with an action of its own. The widget it is handed
        // is ignored, because the action already captured what it works on.
        if (button.onPressed) {
            made.onPressed = [press = button.onPressed](QWidget *) { press(); };
        }
        ending.append(std::move(made));
    }
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::payment,
                                        .title = title,
                                        .content = new QuarvDialogScrollBody(content),
                                        .icon = QuarvIcon(icon),
                                        .maxWidth = maxWidth,
                                        .maxHeightFactor = 0.88,
                                        .showClose = true},
                                       {.objectName = objectName,
                                        .buttons = ending,
                                        // Closed only by its own buttons and its close control: a
                                        // stray click beside it keeps the QR code and the account.
                                        .route = {.barrierDismissible = false},
                                        // The buttons in one row: three of them fit the dialog's
                                        // width, and stacked they would take the lines' height.
                                        .prepare = [](QuarvFormDialog *dialog, const QList<QWidget *> &) {
                                            // The dialog may have no action bar, hence the check
                                            // before changing its layout.
                                            if (dialog->actionBar()) {
                                                dialog->actionBar()->setStacked(false);
                                            }
                                        }});
    co_return co_await std::move(showing);
}

// The picker's content: the search field, the count line and the list. Each
// change of the text starts a search; only the newest one's answer lands.
class PayeePickerContent : public QWidget {
public:
    // The order matters here: runSearch runs up to its first suspension as soon as it is called,
    // and redraw inside it uses the field, the count line, the stack and the list. They must exist
    // before the first search is started on the last line.
    PayeePickerContent(SalesLocalDataSource dataSource, QWidget *parent = nullptr)
        : QWidget(parent), m_dataSource(std::move(dataSource)) {
        setObjectName(QStringLiteral("orderPayeePicker"));
        // As wide as the dialog's card, never wider: the card's width is the
        // picker's, so the title, the field and the list stay whole.
        setMinimumHeight(360);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto *column = new QVBoxLayout(this);
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("orderPayeeSearch"));
        m_search->setPlaceholderText(PayeeTexts::kSearchLabel);
        m_search->setAccessibleName(PayeeTexts::kSearchLabel);
        column->addWidget(m_search);
        m_count = payeePlainLine(QString(), this, QStringLiteral("orderPayeeCount"));
        column->addWidget(m_count);
        // The order in which pages are added is a contract with redraw, which selects them by
        // index: 0 busy, 1 message, 2 failure, 3 list. Inserting a page in between means changing
        // those numbers too.
        m_stack = new QStackedWidget(this);
        auto *busy = new QProgressBar(m_stack);
        // A range of 0 to 0 turns the bar into Qt's busy indicator, as the progress of a search is
        // not known.
        busy->setRange(0, 0);
        m_stack->addWidget(busy);
        m_message = payeePlainLine(QString(), m_stack, QStringLiteral("orderPayeeMessage"));
        m_message->setAlignment(Qt::AlignCenter);
        m_stack->addWidget(m_message);
        auto *failedBox = new QuarvStatusPage(QuarvStatusPage::State::error,
                                              {.messageObjectName = QStringLiteral("orderPayeeFailed"),
                                               .retryObjectName = QStringLiteral("orderPayeeRetry"),
                                               .message = PayeeTexts::kSearchFailed,
                                               .retryLabel = PayeeTexts::kRetry,
                                               .messageAlignment = Qt::AlignLeft | Qt::AlignVCenter,
                                               .centreColumn = false},
                                              m_stack);
        m_stack->addWidget(failedBox);
        m_list = new QListWidget(m_stack);
        m_list->setObjectName(QStringLiteral("orderPayeeList"));
        m_stack->addWidget(m_list);
        column->addWidget(m_stack, 1);

        connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { spawn(runSearch(text)); });
        // Retry searches for what the field holds now, not for the text of the search that failed.
        connect(failedBox, &QuarvStatusPage::retryRequested, this, [this] { spawn(runSearch(m_search->text())); });
        connect(m_list, &QListWidget::itemPressed, this, [this](QListWidgetItem *item) {
            // The stored number is an index into m_records. It differs from the visible row as
            // soon as the filter has skipped a record.
            const int index = item->data(Qt::UserRole).toInt();
            if (index >= 0 && index < m_records.size()) {
                spawn(select(m_records.at(index)));
            }
        });
        m_search->setFocus();
        // The empty text lists payees without a filter, so the picker offers choices before
        // anything is typed.
        spawn(runSearch(QString()));
    }

    // Narrows a pressed payee to the one key or account to return. It is set after construction by
    // the function that opens the picker; as long as it is empty, select gets no row and the
    // picker cannot close with a choice.
    std::function<QCoro::Task<std::optional<QJsonObject>>(QJsonObject)> pickRow;

private:
    // Takes the text by value because the coroutine outlives the signal that passed it. Example:
    // the opening search is generation 1, typing "a" starts 2 and "an" starts 3. If the answer to
    // 2 arrives last, 2 differs from 3 and it is dropped; if it arrives first, it is dropped as
    // well and the busy page stays until 3 answers.
    QCoro::Task<> runSearch(QString text) {
        const int generation = ++m_generation;
        m_loading = true;
        m_failed = false;
        // Shows the busy page before waiting. The records of the previous answer are kept
        // meanwhile, so the count line is worked out from them with the new text.
        redraw();
        // Taken before the wait, since the picker can be destroyed during it. After the wait this
        // pointer has to be tested before m_generation or another member is read.
        const QPointer<PayeePickerContent> alive(this);
        SalesLocalDataSource::UsuariosPagamentoQuery query;
        query.query = text.trimmed();
        // At most 1000 records are requested. The matching and registered totals come from
        // counters in the answer, not from the length of the list.
        query.limit = 1000;
        query.includeAllPayments = true;
        std::optional<UsuariosPagamentoListResult> result;
        try {
            auto listing = SalesLocalDataSource(m_dataSource).listUsuariosPagamentoComTotais(query);
            result = co_await std::move(listing);
        } catch (...) {
            // An exception becomes an empty result, which the code below turns into the failure
            // page with its retry button.
            result.reset();
        }
        // Only the newest search's answer is shown; an answer after the
        // picker closed is dropped.
        if (!alive || generation != m_generation) {
            co_return;
        }
        m_loading = false;
        if (!result) {
            m_failed = true;
            m_records.clear();
        } else {
            // Records and totals are replaced together, before the one redraw below, so the list
            // and the count line describe the same answer.
            m_records = result->usuarios;
            m_registered = static_cast<int>(result->quantidadeCadastros);
            m_matching = static_cast<int>(result->quantidadeFiltrados);
        }
        redraw();
    }

    // Holds its own copy of the record, because a search that ends while the row is being chosen
    // replaces m_records. Without a row the picker stays open for another choice.
    QCoro::Task<> select(QJsonObject record) {
        // Choosing a row can wait on a second dialog, and the picker may be gone when it ends.
        const QPointer<PayeePickerContent> alive(this);
        std::optional<QJsonObject> row;
        if (pickRow) {
            auto picking = pickRow(record);
            row = co_await std::move(picking);
        }
        if (!alive) {
            co_return;
        }
        if (!row) {
            QuarvFeedback::showInfoSnack(this, PayeeTexts::kNoRows, std::chrono::milliseconds(4000));
            co_return;
        }
        // The row must be wrapped as a QJsonObject: the function awaiting the picker checks for
        // exactly this type and treats another one as no choice.
        closePayeeSurface(this, QVariant(*row));
    }

    // Rebuilds the list, the count line and the visible page from the current state, so callers
    // set the flags and records first and call this last. The loaded records are filtered again
    // here by the field's text.
    void redraw() {
        m_list->clear();
        const QString text = m_search->text();
        int shown = 0;
        for (int i = 0; i < m_records.size(); ++i) {
            const QJsonObject &record = m_records.at(i);
            if (!payeeMatchesQuery(record, text)) {
                continue;
            }
            // Passing the list as parent both appends the item and gives the list ownership, so
            // the clear above deletes the items of the previous draw.
            auto *item = new QListWidgetItem(payeeRecordTitle(record) + u'\n' + payeeRecordSubtitle(record), m_list);
            // Keeps the position in m_records. With three records and the second filtered out, the
            // visible rows carry 0 and 2, and pressing the second row still finds the third
            // record.
            item->setData(Qt::UserRole, i);
            ++shown;
        }
        m_count->setText(payeePickerCountLine(shown, m_matching, m_registered));
        // The order of the tests is the priority of the states. Loading comes first, so a retry
        // hides the old error; failure comes before the empty case, because a failed search clears
        // the records and would otherwise read as "nobody found".
        if (m_loading) {
            m_stack->setCurrentIndex(0);
        } else if (m_failed) {
            m_stack->setCurrentIndex(2);
        } else if (shown == 0) {
            m_message->setText(PayeeTexts::kNone);
            m_stack->setCurrentIndex(1);
        } else {
            m_stack->setCurrentIndex(3);
        }
    }

    SalesLocalDataSource m_dataSource;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_message = nullptr;
    QListWidget *m_list = nullptr;
    // The newest accepted answer. The list items refer to it by index, so a change to it has to be
    // followed by redraw.
    QList<QJsonObject> m_records;
    int m_registered = 0;
    int m_matching = 0;
    // Number of the newest search. It only grows, and a search compares its own number with it
    // after the wait.
    int m_generation = 0;
    bool m_loading = true;
    bool m_failed = false;
};

// Asks only when there is something to decide: no rows gives none, a single row is returned at
// once, and two or more open a list in a dialog over the picker.
QCoro::Task<std::optional<QJsonObject>> pickBeneficiaryRow(QWidget *context, QJsonObject payee) {
    const QList<QJsonObject> rows = payeeRowsOf(payee);
    if (rows.isEmpty()) {
        co_return std::nullopt;
    }
    if (rows.size() == 1) {
        co_return rows.first();
    }
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("orderPayeeRows"));
    list->setMaximumHeight(360);
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QListWidgetItem(payeeRowLabel(rows.at(i)), list);
        item->setData(Qt::UserRole, i);
    }
    // Closes with the index and not the row itself; the rows stay in this coroutine, which looks
    // the index up after the wait.
    QObject::connect(list, &QListWidget::itemClicked, list, [list](QListWidgetItem *item) {
        closeQuarvDialog(list, item->data(Qt::UserRole));
    });
    QuarvDialogOptions options;
    options.details = list;
    options.accentColor = QColor(0x22, 0xC5, 0x5E);
    // Cancel carries an invalid QVariant, so an answer can be present and still mean no choice.
    options.actions = QList<QuarvDialogAction>{{PayeeTexts::kCancel, QVariant(), false}};
    options.barrierDismissible = true;
    const QString name = orderValueFromRow(payee, {"nome_completo"});
    auto showing = showQuarvDialog(context, PayeeTexts::kRowChoicePrefix + name, QuarvDialogType::payment,
                                   std::move(options));
    const std::optional<QVariant> chosen = co_await std::move(showing);
    // Tests presence and validity, not the value: index 0 is a proper choice, the first row.
    if (!chosen || !chosen->isValid()) {
        co_return std::nullopt;
    }
    const int index = chosen->toInt();
    // Keeps the lookup below within the list, whatever number the dialog was closed with.
    if (index < 0 || index >= rows.size()) {
        co_return std::nullopt;
    }
    co_return rows.at(index);
}

void copyPixPayload(QWidget *context, const QString &payload) {
    QGuiApplication::clipboard()->setText(payload);
    QuarvFeedback::showSuccessSnack(context, PayeeTexts::kCopied, std::chrono::milliseconds(4000));
}

}  // namespace

// With 3 shown, 12 matching and 40 registered this gives "Exibindo 3 de 12 (total cadastros: 40)".
QString payeePickerCountLine(int shown, int matching, int registered) {
    return QStringLiteral("Exibindo ") + QString::number(shown) + QStringLiteral(" de ") + QString::number(matching) +
           QStringLiteral(" (total cadastros: ") + QString::number(registered) + u')';
}

QCoro::Task<std::optional<QJsonObject>> showOrderDetailsPayeePicker(QWidget *context,
                                                                   SalesLocalDataSource dataSource) {
    // Decided once, on opening; resizing the window later does not move the picker from one form
    // to the other.
    const bool compact = payeeCompactWindow(context);
    auto *content = new PayeePickerContent(std::move(dataSource));
    // The raw pointer is sufficient because the content itself owns this function. The lambda is
    // not a coroutine, it only hands on the task, so its capture is not needed after it returns.
    content->pickRow = [content](QJsonObject payee) { return pickBeneficiaryRow(content, std::move(payee)); };
    std::optional<QVariant> chosen;
    if (compact) {
        // Not scrolled from outside, since the list scrolls by itself, and without bottom buttons:
        // the close button in the title bar is the way out without a choice.
        auto showing = showPayeeFullPage(context, PayeeTexts::kPickerTitle, QStringLiteral("orderPayeePickerPage"),
                                         content, false, {});
        chosen = co_await std::move(showing);
    } else {
        QuarvDialogOptions options;
        options.details = content;
        options.actions = QList<QuarvDialogAction>{{PayeeTexts::kCancel, QVariant(), false}};
        // A stray click beside the dialog does not discard the typed search.
        options.barrierDismissible = false;
        auto showing = showQuarvDialog(context, PayeeTexts::kPickerTitle, QuarvDialogType::payment, std::move(options));
        chosen = co_await std::move(showing);
    }
    // Three endings count as no choice: no value at all, the invalid value of Cancel, and a value
    // of another type. The exact type test keeps a foreign value from turning into an empty object
    // that looks like a row.
    if (!chosen || !chosen->isValid() || chosen->metaType() != QMetaType::fromType<QJsonObject>()) {
        co_return std::nullopt;
    }
    co_return chosen->value<QJsonObject>();
}

// Composes the code from the same parts as the dialog's own lambda, without opening a window. A
// change to how the code is put together has to be made in both places to keep them equal.
QCoro::Task<QString> orderPixDialogPayload(OrderPixDialogData data, bool withPrice) {
    bool includeTxid = true;
    try {
        // If the preference cannot be read, the default of true stands and the code is still
        // produced.
        includeTxid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
    } catch (...) {
    }
    const std::optional<QString> txid = resolvePixEmvTxid(includeTxid, data.numeroPedido);
    // Without the price the amount is left out altogether, which is different from passing an
    // amount of 0.
    const std::optional<double> amount = withPrice ? std::optional<double>(data.amount) : std::nullopt;
    co_return orderPixPayload(data.payee.name, data.payee.pixKey, data.payee.keyType, data.payee.document, amount,
                              txid);
}

// Reads the preference first, then builds and shows the view, and ends when the view is closed.
// The callback may be empty; it then simply is not run.
QCoro::Task<> showOrderDetailsPixDialog(QWidget *context, OrderPixDialogData data, std::function<void()> onChange) {
    // The context can be destroyed while the preference is being read, so it is guarded here and
    // tested before its window is measured or used to open the view.
    const QPointer<QWidget> alive(context);
    bool includeTxid = true;
    try {
        includeTxid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
    } catch (...) {
    }
    if (!alive) {
        co_return;
    }
    // Resolved once for the whole view: switching the price on or off then recomputes the code at
    // once, with no second read of the preference.
    const std::optional<QString> txid = resolvePixEmvTxid(includeTxid, data.numeroPedido);
    const OrderPayee payee = data.payee;
    // Captures copies, since the lambda is stored in the redraw handler, which is called from
    // button clicks while this coroutine is suspended.
    auto payloadFor = [payee, txid, amount = data.amount](bool withPrice) {
        const std::optional<double> value = withPrice ? std::optional<double>(amount) : std::nullopt;
        return orderPixPayload(payee.name, payee.pixKey, payee.keyType, payee.document, value, txid);
    };

    const bool compact = payeeCompactWindow(context);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("orderPixDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *qr = new QLabel(content);
    qr->setObjectName(QStringLiteral("orderPixQr"));
    qr->setAlignment(Qt::AlignCenter);
    qr->setWordWrap(true);
    qr->setMinimumSize(kPixQrSide, kPixQrSide);
    column->addWidget(qr, 0, Qt::AlignHCenter);
    // The layout already puts 6 between two widgets, so only the difference is added: 10 - 6 = 4
    // here for a gap of 10, and in the same way 2 and 8 further down for gaps of 8 and 14.
    column->addSpacing(10 - column->spacing());
    auto *toggle = new QPushButton(content);
    toggle->setObjectName(QStringLiteral("orderPixPriceToggle"));
    toggle->setIcon(QuarvIcon(QuarvGlyph::lock).toQIcon(18, content->palette().color(QPalette::ButtonText)));
    column->addWidget(toggle, 0, Qt::AlignHCenter);
    column->addSpacing(8 - column->spacing());
    auto *copy = new QPushButton(PayeeTexts::kCopyPaste, content);
    copy->setObjectName(QStringLiteral("orderPixCopy"));
    copy->setIcon(QuarvIcon(QuarvGlyph::contentCopy).toQIcon(18, content->palette().color(QPalette::ButtonText)));
    column->addWidget(copy, 0, Qt::AlignHCenter);
    column->addSpacing(14 - column->spacing());
    column->addWidget(payeePlainLine(QStringLiteral("Beneficiário: ") + payeeOrDash(payee.name), content));
    // A blank key type shows the dash directly; the label function is asked only when there is a
    // type to name.
    column->addWidget(payeePlainLine(QStringLiteral("Tipo da chave: ") +
                                    (payee.keyType.trimmed().isEmpty()
                                         ? QStringLiteral("-")
                                         : payeeKeyTypeLabel(payee.keyType, payee.pixKey, payee.document)),
                                content, QStringLiteral("orderPixKeyType")));
    column->addWidget(payeePlainLine(QStringLiteral("Chave PIX: ") +
                                    payeeOrDash(formatPayeePixKey(payee.pixKey, payee.keyType, payee.document)),
                                content, QStringLiteral("orderPixKey")));
    column->addWidget(payeePlainLine(QStringLiteral("Documento: ") + payeeOrDash(formatPayeeCpfCnpj(payee.document)), content));
    column->addWidget(payeePlainLine(QStringLiteral("Contato: ") + payeeOrDash(formatPayeeTelefone(payee.contact)), content));

    // The code is drawn 220 wide on a compact window, else 170.
    const int side = compact ? kPixQrCompactSide : kPixQrSide;
    // Shared because the redraw and click handlers hold copies of their captures; a plain bool
    // would be copied into each, and the switch would not reach the drawing.
    auto withPrice = std::make_shared<bool>(true);
    // Brings the image, the switch text and the copy button in line with the price switch. It
    // holds bare pointers to children of the content, so it is run only from here and from a
    // connection that ends with the content.
    auto redraw = [qr, toggle, copy, withPrice, payloadFor, side] {
        const QString payload = payloadFor(*withPrice);
        // Stored on the label so that copying takes the code that was drawn last and does not
        // compute it again.
        qr->setProperty("pixPayload", payload);
        toggle->setText(*withPrice ? PayeeTexts::kPriceOn : PayeeTexts::kPriceOff);
        copy->setVisible(!payload.isEmpty());
        // An empty code skips the drawing and ends in the same branch as an image that could not
        // be made.
        const QImage image = payload.isEmpty() ? QImage() : renderQrCodeImage(payload.toUtf8(), 4, 4);
        if (image.isNull()) {
            // A QLabel shows either text or a pixmap, and setting one clears the other. The
            // content wanted is therefore set last in both branches; swapped, the empty text below
            // would wipe the image.
            qr->setPixmap(QPixmap());
            qr->setFixedSize(kPixQrSide, kPixQrSide);
            qr->setText(PayeeTexts::kNoQr);
        } else {
            qr->setText(QString());
            qr->setFixedSize(side, side);
            // Scaled without smoothing, which keeps the edges between dark and light modules sharp
            // for a reader.
            qr->setPixmap(QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation)));
        }
    };
    // The switch has no text and the label no code until this first call.
    redraw();
    QObject::connect(toggle, &QPushButton::clicked, content, [withPrice, redraw] {
        *withPrice = !*withPrice;
        redraw();
    });
    // The copy action is also given to a button outside the content, so it checks that the label
    // still lives. The label is a child of the content, so while it exists the content passed
    // along exists too.
    const QPointer<QLabel> shownQr(qr);
    const auto copyCode = [content, shownQr] {
        if (shownQr) {
            copyPixPayload(content, shownQr->property("pixPayload").toString());
        }
    };
    QObject::connect(copy, &QPushButton::clicked, content, copyCode);

    // "Copiar código" only with a code (the switch changes the code, never
    // whether there is one).
    QList<PayeeViewButton> buttons{{.label = PayeeTexts::kChange,
                                    .objectName = QStringLiteral("orderPixChange"),
                                    .icon = QuarvIcon(QuarvGlyph::swapHoriz),
                                    .value = QVariant(QStringLiteral("change"))}};
    if (!payloadFor(true).isEmpty()) {
        // Has an action and no value, so copying leaves the view open and the code can still be
        // scanned afterwards.
        buttons.append({.label = PayeeTexts::kCopy,
                        .objectName = QStringLiteral("orderPixCopyAction"),
                        .icon = QuarvIcon(QuarvGlyph::contentCopy),
                        .onPressed = copyCode});
    }
    buttons.append({.label = PayeeTexts::kClose,
                    .objectName = QStringLiteral("orderPixClose"),
                    .primary = true,
                    .value = QVariant(QStringLiteral("close"))});
    std::optional<QVariant> chosen;
    if (compact) {
        auto showing = showPayeeFullPage(context, PayeeTexts::kPixTitle, QStringLiteral("orderPixPage"), content, true,
                                         buttons);
        chosen = co_await std::move(showing);
    } else {
        auto showing = showPayeeFormDialog(context, PayeeTexts::kPixTitle, QStringLiteral("orderPixForm"), content,
                                           QuarvGlyph::qrCode, 620, buttons);
        chosen = co_await std::move(showing);
    }
    // Reached after the view has closed, so whatever the callback opens does not lie on top of it.
    // "close", the close control and Escape end here without further effect.
    if (chosen && chosen->toString() == u"change" && onChange) {
        onChange();
    }
}

// Nothing is awaited before the view is built, so the context is used directly, without the guard
// the PIX view needs.
QCoro::Task<> showOrderDetailsBankDialog(QWidget *context, OrderPayee payee, std::function<void()> onChange) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("orderBankDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Captures by reference, which holds because it is called only in the lines below, before the
    // coroutine first suspends. Blankness is judged on the raw value, so a formatter's output for
    // a blank field is not shown: an account of "  " gives "Conta: -".
    auto line = [&](const QString &label, const QString &value, const QString &formatted) {
        column->addWidget(payeePlainLine(label + (value.trimmed().isEmpty() ? QStringLiteral("-") : formatted), content));
    };
    line(QStringLiteral("Beneficiário: "), payee.name, payee.name);
    line(QStringLiteral("Documento: "), payee.document, formatPayeeCpfCnpj(payee.document));
    line(QStringLiteral("Contato: "), payee.contact, formatPayeeTelefone(payee.contact));
    line(QStringLiteral("Banco: "), payee.bankName, payee.bankName);
    line(QStringLiteral("Código do banco: "), payee.bankCode, payee.bankCode);
    line(QStringLiteral("Agência: "), payee.agency, formatPayeeAgencia(payee.agency));
    line(QStringLiteral("Conta: "), payee.account, formatPayeeConta(payee.account));
    line(QStringLiteral("Tipo de conta: "), payee.accountType, payee.accountType);
    const QList<PayeeViewButton> buttons{{.label = PayeeTexts::kChange,
                                          .objectName = QStringLiteral("orderBankChange"),
                                          .icon = QuarvIcon(QuarvGlyph::swapHoriz),
                                          .value = QVariant(QStringLiteral("change"))},
                                         {.label = PayeeTexts::kClose,
                                          .objectName = QStringLiteral("orderBankClose"),
                                          .primary = true,
                                          .value = QVariant(QStringLiteral("close"))}};
    std::optional<QVariant> chosen;
    // Unlike the picker, this content is a plain column of lines, so the page scrolls it when the
    // window is too low.
    if (payeeCompactWindow(context)) {
        auto showing = showPayeeFullPage(context, PayeeTexts::kBankTitle, QStringLiteral("orderBankPage"), content,
                                         true, buttons);
        chosen = co_await std::move(showing);
    } else {
        auto showing = showPayeeFormDialog(context, PayeeTexts::kBankTitle, QStringLiteral("orderBankForm"), content,
                                           QuarvGlyph::accountBalance, 520, buttons);
        chosen = co_await std::move(showing);
    }
    // Follows the same answer as the PIX view: only "change" leads on, and only when a callback
    // was given.
    if (chosen && chosen->toString() == u"change" && onChange) {
        onChange();
    }
}

}  // namespace qv

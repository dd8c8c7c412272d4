/*
 * Shows one employee's payments page: the salary, the payment forecast, a reminder to register a
 * payment, and the statement with its actions. The private struct holds the state. Coroutines load
 * or change it and then call render(), which redraws the whole page from those fields. The
 * constructor builds the widgets, renders once and starts separate loads for the payments, the
 * forecast and the pay rule. Payments and forecast loads carry a generation number, so an answer
 * overtaken by a newer request is dropped. Registering a payment or changing one from its row menu
 * loads the payments again, and saving a salary loads the forecast again.
 */
#include "presentation/features/employees/view/employee_payments_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/state/employee_pay_rule.h"
#include "presentation/features/employees/state/employee_payments_tab_rules.h"
#include "presentation/features/employees/widgets/employee_add_payment_dialog.h"
#include "presentation/features/employees/widgets/employee_payment_menu.h"
#include "presentation/features/employees/widgets/employee_payment_suggestion_dialog.h"
#include "presentation/features/employees/widgets/salario_base_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/input/long_press_gesture.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using TabTexts = EmployeePaymentsTabTexts;

// Height in pixels kept free under the statement in the narrow layout, where the floating menu
// sits.
constexpr int kStatementFabStrip = 72;

// Empties a layout but keeps it for reuse. Widgets are hidden at once because deleteLater() waits
// for the event loop, and until then the old content would still be drawn beside the new.
void clearTabLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            // Deleting a layout does not delete the widgets it arranges, so an inner layout is
            // emptied first and then goes with its item below.
            clearTabLayout(inner);
        }
        delete item;
    }
}

// A pixelSize of 0 keeps the inherited font size. The text is plain because names and logins come
// from data, and characters such as "<" must appear as typed.
QLabel *tabTextLabel(const QString &text, QWidget *parent, int pixelSize = 0, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
    }
    if (bold) {
        font.setWeight(QFont::DemiBold);
    }
    label->setFont(font);
    return label;
}

QLabel *tabIconLabel(QuarvGlyph glyph, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(QuarvIcon(glyph).pixmap(22, color, parent->devicePixelRatioF()));
    return label;
}

QPushButton *tabActionButton(const QString &text, QuarvGlyph glyph, const QString &name, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, AppColors::current().primary));
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Colour of an advance in the statement; a theme without a valid tertiary colour falls back to the
// secondary one.
QColor tabAdvanceColor() {
    const AppColors &colors = AppColors::current();
    return colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
}

}  // namespace

// The tab owns this struct, so it lives exactly as long as the tab does. Code that resumes after a
// wait must know that the tab still exists before it touches a field.
struct EmployeePaymentsTabPrivate {
    EmployeePaymentsTab *q;
    // The session's controller: gone after a logout, when nothing is asked of it.
    QPointer<EmployeesController> controller;
    // Held by value and used for the forecast, the pay rule, the salary and the row menu. Only
    // fetching and registering payments go through the controller.
    SalesLocalDataSource source;
    Employee employee;
    // 0 for an employee without a code; loadForecast() and alterarSalarioBase() do nothing for 0
    // or below.
    qint64 codigo = 0;
    // Set at construction and not changed afterwards, so the enabled state that build() gives the
    // actions holds for the tab's lifetime.
    QString status;
    // Starts from the employee record; loadRule() then lays the stored rule over it, and a saved
    // salary replaces it.
    EmployeePayRule rule;

    QList<QJsonObject> payments;
    // The row numbers given to the row menu index this list, not payments. The two are replaced
    // together.
    QList<QJsonObject> statement;  // the payments in statement order
    bool loading = false;
    // Raised at the start of each payments load; a load may store its answer only while its own
    // number is still the current one.
    quint64 paymentsGeneration = 0;
    // Empty both before the first answer and when the employee has no forecast; forecastLoading
    // tells the two apart.
    std::optional<QJsonObject> forecast;
    QList<QJsonObject> history;
    bool forecastLoading = false;
    quint64 forecastGeneration = 0;
    // Last layout chosen by renderWidth(); placeFab() relies on it.
    bool wide = true;

    QStackedWidget *pages = nullptr;
    QLabel *salario = nullptr;
    QLabel *modelo = nullptr;
    QVBoxLayout *forecastBox = nullptr;
    QVBoxLayout *bannerBox = nullptr;
    QLabel *totals = nullptr;
    QVBoxLayout *rows = nullptr;
    QWidget *buttons = nullptr;
    QPushButton *sugerirButton = nullptr;
    QuarvProgressRing *sugerirRing = nullptr;  // on the button while the suggestion loads
    bool sugerindo = false;
    QWidget *fabStrip = nullptr;
    MobileFanFabMenu *fab = nullptr;
    // One gesture object watches the rows of the statement.
    LongPressGesture *rowPress = nullptr;

    EmployeePaymentsTabPrivate(EmployeePaymentsTab *tab, EmployeesController &ctrl, const Employee &emp)
        : q(tab),
          controller(&ctrl),
          source(ctrl.dataSource()),
          employee(emp),
          codigo(emp.codigo.value_or(0)),
          status(emp.statusOrAtivo()),
          rule(EmployeePayRule::forEmployee(emp)) {}

    bool ativo() const { return status == TabTexts::kAtivo; }
    SalesLocalDataSource client() const { return source; }

    void build();
    QWidget *buildButtons(QWidget *parent);
    void render();
    void renderSalary();
    void renderForecast();
    void renderBanner();
    void renderStatement();
    void renderWidth();
    void placeFab();
    void setSugerindo(bool emCurso, bool carregando);

    QCoro::Task<> loadPayments();
    QCoro::Task<> loadForecast();
    QCoro::Task<> loadRule();
    QCoro::Task<> registrar();
    QCoro::Task<> openAddPayment(EmployeeAddPaymentRequest request);
    QCoro::Task<> openAddPaymentForEmployee();
    QCoro::Task<> sugerir();
    QCoro::Task<> alterarSalarioBase();
    QCoro::Task<> showPaymentMenu(int row);
};

// Creates the widgets once; the render methods only fill or show them. The order of the two pages
// matters, because render() picks them by index: 0 is the progress ring, 1 the content.
void EmployeePaymentsTabPrivate::build() {
    auto *outer = new QVBoxLayout(q);
    outer->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(q);
    outer->addWidget(pages);

    auto *loadingPage = new QWidget(pages);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    auto *ring = new QuarvProgressRing(36, AppColors::current().primary, loadingPage);
    ring->setObjectName(u"employeePaymentsLoading"_s);
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    pages->addWidget(loadingPage);

    auto *page = new QWidget(pages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto *salaryCard = new QFrame(page);
    salaryCard->setObjectName(u"employeePaymentsSalario"_s);
    auto *salaryLayout = new QVBoxLayout(salaryCard);
    salaryLayout->setContentsMargins(0, 0, 0, 0);
    salaryLayout->setSpacing(4);
    salario = tabTextLabel(QString(), salaryCard, 0, true);
    salario->setObjectName(u"employeePaymentsSalarioBase"_s);
    modelo = tabTextLabel(QString(), salaryCard);
    modelo->setObjectName(u"employeePaymentsModelo"_s);
    salaryLayout->addWidget(salario);
    salaryLayout->addWidget(modelo);
    layout->addWidget(salaryCard);

    // The forecast and the reminder each get a layout of their own, so that they can be emptied
    // and refilled without disturbing their place between salary and statement.
    forecastBox = new QVBoxLayout;
    forecastBox->setSpacing(0);
    layout->addLayout(forecastBox);
    bannerBox = new QVBoxLayout;
    bannerBox->setSpacing(0);
    layout->addLayout(bannerBox);

    layout->addWidget(tabTextLabel(TabTexts::kExtratoTitulo, page, 15, true));
    totals = tabTextLabel(QString(), page);
    totals->setObjectName(u"employeePaymentsTotais"_s);
    layout->addWidget(totals);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    buttons = buildButtons(page);
    layout->addWidget(buttons);
    // Takes the place of the button row when the layout is narrow, so the end of the statement is
    // not hidden behind the closed floating menu.
    fabStrip = new QWidget(page);
    fabStrip->setFixedHeight(kStatementFabStrip);
    layout->addWidget(fabStrip);
    if (!ativo()) {
        QLabel *inativo = tabTextLabel(TabTexts::kSomenteAtivo, page);
        inativo->setObjectName(u"employeePaymentsSomenteAtivo"_s);
        inativo->setAlignment(Qt::AlignCenter);
        layout->addWidget(inativo);
    }
    pages->addWidget(page);

    // Child of the tab and not of the content page, so it floats over the page outside its layout
    // and has to be placed by hand in placeFab().
    fab = new MobileFanFabMenu(
        {.actions = {{TabTexts::kAlterarSalario, QuarvIcon(QuarvGlyph::pointOfSale),
                      [this] { spawn(alterarSalarioBase()); }, true},
                     {TabTexts::kSugerirCompacto, QuarvIcon(QuarvGlyph::history), [this] { spawn(sugerir()); }, ativo()},
                     {TabTexts::kRegistrarPagamentoCompacto, QuarvIcon(QuarvGlyph::add),
                      [this] { spawn(openAddPaymentForEmployee()); }, ativo()}},
         .tag = u"emp_pay_"_s + QString::number(codigo),
         .openLabel = TabTexts::kAcoes,
         .closeLabel = TabTexts::kFechar},
        q);
    // The menu's size hint is read again when it opens or closes, which keeps it anchored to the
    // bottom right corner.
    QObject::connect(fab, &MobileFanFabMenu::openChanged, q, [this] { placeFab(); });

    rowPress = new LongPressGesture(q);
    // A long press and a context menu request lead to the same menu. The row carries its position
    // in the statement as a property, so one handler serves them all.
    const auto openRowMenu = [this](QWidget *row, const QPoint &) {
        if (row) {
            spawn(showPaymentMenu(row->property("statementRow").toInt()));
        }
    };
    QObject::connect(rowPress, &LongPressGesture::longPressed, q, openRowMenu);
    QObject::connect(rowPress, &LongPressGesture::contextMenuRequested, q, openRowMenu);
}

// The button row of the wide layout. For an inactive employee the suggestion button is disabled,
// while the register button stays enabled and its click explains the reason through registrar().
QWidget *EmployeePaymentsTabPrivate::buildButtons(QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setObjectName(u"employeePaymentsBotoes"_s);
    auto *flow = new QuarvFlowLayout(8, box);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setAlignment(Qt::AlignRight);
    QPushButton *salarioButton =
        tabActionButton(TabTexts::kAlterarSalario, QuarvGlyph::pointOfSale, u"employeePaymentsAlterarSalario"_s, box);
    QObject::connect(salarioButton, &QPushButton::clicked, q, [this] { spawn(alterarSalarioBase()); });
    sugerirButton = tabActionButton(TabTexts::kSugerir, QuarvGlyph::history, u"employeePaymentsSugerir"_s, box);
    sugerirButton->setEnabled(ativo());
    // A child of the button, so it is drawn inside it; setSugerindo() positions it just before it
    // is shown.
    sugerirRing = new QuarvProgressRing(18, AppColors::current().primary, sugerirButton);
    sugerirRing->setObjectName(u"employeePaymentsSugerindo"_s);
    sugerirRing->hide();
    QObject::connect(sugerirButton, &QPushButton::clicked, q, [this] { spawn(sugerir()); });
    QPushButton *registrarButton =
        tabActionButton(TabTexts::kRegistrarPagamento, QuarvGlyph::add, u"employeePaymentsRegistrar"_s, box);
    registrarButton->setDefault(true);
    QObject::connect(registrarButton, &QPushButton::clicked, q, [this] { spawn(registrar()); });
    flow->addWidget(salarioButton);
    flow->addWidget(sugerirButton);
    flow->addWidget(registrarButton);
    return box;
}

// Redraws everything from the current state, so callers change the fields first and call this
// last. The content is refreshed even while the ring covers it. The width step runs last because
// the floating menu's visibility also depends on loading.
void EmployeePaymentsTabPrivate::render() {
    pages->setCurrentIndex(loading ? 0 : 1);
    renderSalary();
    renderForecast();
    renderBanner();
    renderStatement();
    renderWidth();
    Q_EMIT q->stateChanged();
}

void EmployeePaymentsTabPrivate::renderSalary() {
    const SalarySummaryLines lines = salarySummaryLines(rule);
    salario->setText(lines.salario);
    modelo->setText(lines.modelo.value_or(QString()));
    modelo->setVisible(lines.modelo.has_value());
}

void EmployeePaymentsTabPrivate::renderForecast() {
    clearTabLayout(forecastBox);
    // The label sits in the salary card and the card in the content page, so two steps up give the
    // page, the parent for the new widgets.
    QWidget *parent = salario->parentWidget()->parentWidget();
    // Checked before the forecast itself: during a reload the previous forecast is still stored,
    // and the bar must win over it.
    if (forecastLoading) {
        auto *bar = new QProgressBar(parent);
        bar->setObjectName(u"employeePaymentsPrevisaoCarregando"_s);
        // An empty range turns the bar into a busy indicator, as the progress is not known.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        forecastBox->addWidget(bar);
        return;
    }
    if (!forecast) {
        QLabel *none = tabTextLabel(TabTexts::kSemPrevisao, parent, 12);
        none->setObjectName(u"employeePaymentsSemPrevisao"_s);
        forecastBox->addWidget(none);
        return;
    }
    const ForecastCardLines lines = forecastCardLines(*forecast);
    auto *card = new QFrame(parent);
    card->setObjectName(u"employeePaymentsPrevisao"_s);
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, AppColors::current().primaryContainer);
    card->setPalette(palette);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(tabTextLabel(lines.titulo, card, 0, true));
    if (lines.valor) {
        layout->addWidget(tabTextLabel(*lines.valor, card, 20, true));
    }
    // Each of these lines is optional; an absent one leaves no gap in the card.
    for (const std::optional<QString> &line : {lines.bruto, lines.periodo, lines.presenca}) {
        if (line) {
            layout->addWidget(tabTextLabel(*line, card, 12));
        }
    }
    forecastBox->addWidget(card);
}

void EmployeePaymentsTabPrivate::renderBanner() {
    clearTabLayout(bannerBox);
    // The reminder is judged by the local calendar day. With a clock in UTC and a user three hours
    // behind, 22:30 on the 5th is already 01:30 on the 6th, and the reminder would be worked out
    // for the wrong day.
    const std::optional<QJsonObject> reminder =
        lembretePagamentoPendente(forecast, history, Clock::current().now().toLocalTime().date());
    // A payment already in the list that covers the reminded period silences the banner. This is
    // why registering a payment, which reloads the list, can make it disappear without a new
    // forecast.
    if (!reminder || pagamentoCobrePeriodo(*reminder, payments)) {
        return;
    }
    QWidget *parent = salario->parentWidget()->parentWidget();
    auto *banner = new QFrame(parent);
    banner->setObjectName(u"employeePaymentsAviso"_s);
    banner->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(banner);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    layout->addWidget(tabIconLabel(QuarvGlyph::info, AppColors::current().primary, banner), 0, Qt::AlignTop);
    QLabel *text = tabTextLabel(avisoRegistrarPagamentoTexto(*reminder), banner);
    text->setObjectName(u"employeePaymentsAvisoTexto"_s);
    layout->addWidget(text, 1);
    auto *registrarButton = new QPushButton(TabTexts::kRegistrar, banner);
    registrarButton->setObjectName(u"employeePaymentsAvisoRegistrar"_s);
    registrarButton->setEnabled(ativo());
    QObject::connect(registrarButton, &QPushButton::clicked, q, [this] { spawn(openAddPaymentForEmployee()); });
    layout->addWidget(registrarButton, 0, Qt::AlignVCenter);
    bannerBox->addWidget(banner);
}

// Rebuilds the rows from statement. Row numbers stay valid until the next call, since the list is
// replaced only right before a render.
void EmployeePaymentsTabPrivate::renderStatement() {
    clearTabLayout(rows);
    // A press begun on an old row must not end in a menu, as its number may now stand for another
    // payment.
    rowPress->cancel();
    totals->setVisible(!payments.isEmpty());
    if (!payments.isEmpty()) {
        totals->setText(statementTotalsText(statementTotals(payments)));
    }
    QWidget *list = rows->parentWidget();
    if (statement.isEmpty()) {
        QLabel *empty = tabTextLabel(TabTexts::kExtratoVazio, list);
        empty->setObjectName(u"employeePaymentsExtratoVazio"_s);
        empty->setAlignment(Qt::AlignCenter);
        rows->addWidget(empty);
        rows->addStretch(1);
        return;
    }
    const AppColors &colors = AppColors::current();
    for (int i = 0; i < statement.size(); ++i) {
        const QJsonObject &payment = statement.at(i);
        const bool advance = isAdiantamentoExtrato(payment);
        if (i > 0) {
            auto *divider = new QFrame(list);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            rows->addWidget(divider);
        }
        auto *row = new QWidget(list);
        row->setObjectName(u"employeePaymentsRow"_s);
        // Read back by the press handler in build() to find the payment.
        row->setProperty("statementRow", i);
        row->setAttribute(Qt::WA_Hover);
        rowPress->watch(row);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 8, 4, 8);
        rowLayout->setSpacing(12);
        const QColor accent = advance ? tabAdvanceColor() : colors.primary;
        rowLayout->addWidget(tabIconLabel(advance ? QuarvGlyph::wallet : QuarvGlyph::pointOfSale, accent, row), 0,
                             Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        QLabel *rotulo = tabTextLabel(rotuloTipoExtrato(payment), row, 0, true);
        rotulo->setObjectName(u"employeePaymentsRowLabel"_s);
        texts->addWidget(rotulo);
        if (const std::optional<QDate> date = dataPagamentoExtrato(payment)) {
            texts->addWidget(tabTextLabel(date->toString(u"dd/MM/yyyy"_s), row, 12));
        }
        // Only the login is wanted from the entry, so the employee's name is left empty.
        const QString login = paymentEntryFromMap(payment, codigo, QString()).userLogin;
        if (!login.isEmpty()) {
            texts->addWidget(tabTextLabel(TabTexts::kUsuario + login, row, 12));
        }
        rowLayout->addLayout(texts, 1);
        QLabel *valor = tabTextLabel(moneyText(paymentsTabCents(payment)), row, 0, true);
        valor->setObjectName(u"employeePaymentsRowValor"_s);
        // Keeps the amount on one line; the texts beside it take the remaining width and wrap
        // instead.
        valor->setWordWrap(false);
        if (advance) {
            QPalette palette = valor->palette();
            palette.setColor(QPalette::WindowText, accent);
            valor->setPalette(palette);
        }
        rowLayout->addWidget(valor, 0, Qt::AlignVCenter);
        // The row's children let the press reach the row.
        for (QWidget *child : row->findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        rows->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
    rows->addStretch(1);
}

// Chooses between the button row and the floating menu. It runs on render, resize and show,
// because the outcome depends on the loading state as well as on the window.
void EmployeePaymentsTabPrivate::renderWidth() {
    const QWidget *janela = q->window();
    // The window's width decides, not the tab's: a tab squeezed by a side panel in a wide window
    // still gets the buttons. The tab's own width counts only while it is itself the window.
    const int largura = janela && janela != q ? janela->width() : q->width();
    wide = largura >= EmployeePaymentsTab::kWideWidth;
    buttons->setVisible(wide);
    fabStrip->setVisible(!wide);
    fab->setVisible(!wide && !loading);
    placeFab();
}

void EmployeePaymentsTabPrivate::placeFab() {
    // isVisible() is also false while the tab is not on screen, so a menu that is due to appear is
    // placed later, from showEvent().
    if (wide || !fab->isVisible()) {
        return;
    }
    fab->adjustSize();
    const QSize size = fab->sizeHint();
    // Leaves 16 px to the right and bottom edges. In a tab of 400 by 700 with a menu of 56 by 56,
    // the corner lands at x = 400 - 56 - 16 = 328 and y = 700 - 56 - 16 = 628.
    fab->setGeometry(q->width() - size.width() - 16, q->height() - size.height() - 16, size.width(), size.height());
    // Keeps the menu above the page stack, which fills the whole tab.
    fab->raise();
}

QCoro::Task<> EmployeePaymentsTabPrivate::loadPayments() {
    // If a second load starts while the first one waits, the first holds 1 and the counter is 2.
    // The first answer is then ignored, and the ring stays until the second arrives.
    const quint64 generation = ++paymentsGeneration;
    loading = true;
    render();
    // Without a session there is nothing to fetch; the flag is taken back so the page returns to
    // the payments it already had.
    if (!controller) {
        loading = false;
        render();
        co_return;
    }
    auto fetching = controller->fetchPaymentsFor(codigo);
    const std::optional<QList<QJsonObject>> fetched = co_await guarded(q, std::move(fetching));
    // A later reload's answer is the one that counts.
    if (!fetched || generation != paymentsGeneration) {
        co_return;
    }
    payments = *fetched;
    // Derived in the same step as payments, with no wait in between, so a render never sees one
    // without the other.
    statement = statementOrder(payments);
    loading = false;
    render();
}

// Fetches the forecast and then its history, and stores both only at the end. The reminder
// compares the two, so they must come from the same load. The busy bar stays up across both
// requests.
QCoro::Task<> EmployeePaymentsTabPrivate::loadForecast() {
    if (codigo <= 0) {
        co_return;
    }
    const quint64 generation = ++forecastGeneration;
    forecastLoading = true;
    render();
    auto fetching = client().fetchPrevisaoPagamento(codigo);
    // Two levels of optional: the outer one is empty when the guarded call gave no answer, the
    // inner one when the answer is that there is no forecast. The second is a valid result and is
    // shown as such.
    const std::optional<std::optional<QJsonObject>> previsao = co_await guarded(q, std::move(fetching));
    if (!previsao) {
        co_return;
    }
    auto fetchingHistory = client().fetchHistoricoPrevisaoPagamento(codigo);
    const std::optional<QList<QJsonObject>> historico = co_await guarded(q, std::move(fetchingHistory));
    // A newer load also discards this one here, after both requests; until then the fields keep
    // their previous values.
    if (!historico || generation != forecastGeneration) {
        co_return;
    }
    forecast = *previsao;
    history = *historico;
    forecastLoading = false;
    render();
}

QCoro::Task<> EmployeePaymentsTabPrivate::loadRule() {
    auto fetching = fetchEmployeePayRule(client(), codigo);
    const std::optional<std::optional<QJsonObject>> stored = co_await guarded(q, std::move(fetching));
    // With no stored rule, the one derived from the employee record stays in force.
    if (!stored || !*stored) {
        co_return;
    }
    rule.applyStoredRule(**stored);
    render();
}

// Entry of the wide layout's register button, which can be clicked for an inactive employee and
// then says why nothing opens.
QCoro::Task<> EmployeePaymentsTabPrivate::registrar() {
    if (!ativo()) {
        QuarvFeedback::showErrorSnack(q, TabTexts::kSomenteAtivo, kPaymentsTabSnack);
        co_return;
    }
    auto opening = openAddPaymentForEmployee();
    co_await std::move(opening);
}

// The request is a named value moved into the call: GCC 12 destroys a braced
// temporary handed to a coroutine by value twice, and with it the name's text
// that the employee list still shows.
QCoro::Task<> EmployeePaymentsTabPrivate::openAddPaymentForEmployee() {
    EmployeeAddPaymentRequest request{.codigo = codigo, .nome = employee.nome};
    return openAddPayment(std::move(request));
}

// Shared end of the register button, the banner, the floating menu and an accepted suggestion. The
// statement is reloaded only when a payment was really registered; otherwise the page stays
// untouched.
QCoro::Task<> EmployeePaymentsTabPrivate::openAddPayment(EmployeeAddPaymentRequest request) {
    if (!controller) {
        co_return;
    }
    auto registering = registrarPagamentoColaborador(q, *controller, std::move(request));
    const std::optional<bool> registered = co_await guarded(q, std::move(registering));
    if (!registered || !*registered) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(q, TabTexts::kPagamentoRegistrado, kPaymentsTabSnack);
    spawn(loadPayments());
}

// One suggestion at a time: the button stays disabled until its dialog is
// closed, and shows the ring in place of its icon while the time clock is read.
void EmployeePaymentsTabPrivate::setSugerindo(bool emCurso, bool carregando) {
    // Three states are used: (true, true) while the punches are read, (true, false) while the
    // suggestion's dialog is open, and (false, false) when idle.
    sugerindo = emCurso;
    if (!sugerirButton) {
        return;
    }
    sugerirButton->setEnabled(ativo() && !emCurso);
    sugerirButton->setIcon(carregando ? QIcon() : QuarvIcon(QuarvGlyph::history).toQIcon(18, AppColors::current().primary));
    if (carregando) {
        // Centred on each start, as the button's height is known only once it has been laid out. A
        // button of 40 px and a ring of 18 px give a top of (40 - 18) / 2 = 11.
        sugerirRing->move(12, (sugerirButton->height() - sugerirRing->sizeHint().height()) / 2);
        sugerirRing->raise();
    }
    sugerirRing->setVisible(carregando);
}

QCoro::Task<> EmployeePaymentsTabPrivate::sugerir() {
    // The flag matters beyond the disabled button, because the floating menu calls this method
    // too.
    if (!ativo() || sugerindo) {
        co_return;
    }
    // The input is a snapshot: a reload or a salary change while the suggestion runs does not
    // alter it.
    EmployeePaymentSuggestionInput input;
    input.codigo = codigo;
    input.nome = employee.nome;
    input.status = status;
    input.salarioBase = rule.salarioBase;
    input.periodicidade = rule.periodicidade;
    input.tipoRemuneracao = rule.tipoRemuneracao;
    input.pagamentos = payments;
    // The callbacks and the code after the wait use this pointer to learn whether the tab is still
    // there. Since the tab owns the struct, a live tab also means that "this" is valid.
    const QPointer<EmployeePaymentsTab> tab(q);
    setSugerindo(true, true);
    auto suggesting = sugerirValorPeloPonto(
        q, client(), std::move(input),
        [tab, this](const QString &nome, double valor, const QDateTime &data) {
            // An accepted suggestion opens the payment dialog with the suggested value and date
            // filled in, as a separate task.
            if (tab) {
                EmployeeAddPaymentRequest request{
                    .codigo = codigo, .nome = nome, .valorPrevisto = valor, .dataVencimento = data.date()};
                spawn(openAddPayment(std::move(request)));
            }
        },
        [tab, this] {
            if (tab) {
                // The ring goes away but the button stays disabled, since the suggestion is still
                // in progress.
                setSugerindo(true, false);
            }
        });
    co_await guarded(q, std::move(suggesting));
    if (tab) {
        setSugerindo(false, false);
    }
}

// Asks for the new salary, saves it and updates the page. The save has three outcomes: nothing
// saved, which changes nothing here; the employee saved but not the rule, which updates the page
// and reports an error; or both saved.
QCoro::Task<> EmployeePaymentsTabPrivate::alterarSalarioBase() {
    if (codigo <= 0) {
        co_return;
    }
    auto asking = showSalarioBaseDialog(q, employee.nome, rule);
    const std::optional<std::optional<SalarioBaseResult>> result = co_await guarded(q, std::move(asking));
    // Either no answer or a dialog closed without a result ends here, before anything is saved.
    if (!result || !*result) {
        co_return;
    }
    auto saving = saveSalarioBase(client(), employee, **result);
    const std::optional<SalarioBaseSaveOutcome> outcome = co_await guarded(q, std::move(saving));
    if (!outcome) {
        co_return;
    }
    if (!outcome->employeeSaved) {
        QuarvFeedback::showErrorSnack(q, outcome->message, kPaymentsTabSnack);
        co_return;
    }
    // The employee record holds the salary whether or not the rule was stored.
    rule = payRuleAfterSave(rule, **result);
    // The tab's copy of the employee follows the save, because the next salary change passes this
    // copy to saveSalarioBase() again.
    employee.salarioBase = rule.salarioBase;
    employee.periodicidadePagamento = rule.periodicidade;
    employee.diaPagamento = rule.diaPagamento;
    render();
    // The forecast on screen was loaded before the new salary, so it is asked for again.
    spawn(loadForecast());
    if (outcome->ruleSaved) {
        QuarvFeedback::showSuccessSnack(q, outcome->message, kPaymentsTabSnack);
    } else {
        QuarvFeedback::showErrorSnack(q, outcome->message, kPaymentsTabSnack);
    }
}

QCoro::Task<> EmployeePaymentsTabPrivate::showPaymentMenu(int row) {
    // A number outside the current statement is ignored instead of read past the end.
    if (row < 0 || row >= statement.size()) {
        co_return;
    }
    // Copied, not referenced: a reload may replace the statement while the menu is open.
    const QJsonObject payment = statement.at(row);
    QuarvActionMenuOptions options;
    options.icon = QuarvIcon(QuarvGlyph::pointOfSale);
    auto running = runEmployeePaymentMenu(q, client(), paymentEntryFromMap(payment, codigo, employee.nome), options,
                                          paymentNoteOf(payment));
    const std::optional<bool> changed = co_await guarded(q, std::move(running));
    if (changed && *changed) {
        spawn(loadPayments());
    }
}

// The widgets must exist before the first render, which uses them unchecked, and each load renders
// as soon as it starts, so build() comes first. The loads do not wait for one another, and each
// refreshes the page when its answer comes.
EmployeePaymentsTab::EmployeePaymentsTab(EmployeesController &controller, const Employee &employee, QWidget *parent)
    : QWidget(parent),
      d(std::make_unique<EmployeePaymentsTabPrivate>(this, controller, employee)) {
    setObjectName(u"employeePaymentsTab"_s);
    d->build();
    d->render();
    spawn(d->loadPayments());
    spawn(d->loadForecast());
    spawn(d->loadRule());
}

// Defined here because destroying the private struct needs its full definition, which only this
// file has.
EmployeePaymentsTab::~EmployeePaymentsTab() = default;

// Refreshes the statement only; the forecast and its history stay as they were last loaded, though
// the reminder is checked again against the new payments.
void EmployeePaymentsTab::reloadPayments() { spawn(d->loadPayments()); }

// Covers payments and forecast; a pay rule still being read does not count.
bool EmployeePaymentsTab::isLoading() const { return d->loading || d->forecastLoading; }

void EmployeePaymentsTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    d->renderWidth();
}

// Needed besides the resize: before the tab is shown the floating menu is not visible and so was
// not placed, and the tab may have entered a window of another width.
void EmployeePaymentsTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    d->renderWidth();
}

}  // namespace qv

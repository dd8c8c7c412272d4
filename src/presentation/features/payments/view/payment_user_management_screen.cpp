#include "presentation/features/payments/view/payment_user_management_screen.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "domain/entities/usuarios_pagamento_list_result.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/payments/widgets/payee_creation_steps.h"
#include "presentation/features/payments/widgets/payee_user_form_dialog.h"
#include "presentation/features/payments/widgets/usuario_detail_sheet.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <exception>

namespace qv {
namespace {

constexpr int kHeaderBreakpoint = 768;

// One payee of the list: a tap opens it.
class PaymentUserRow : public QFrame {
public:
    PaymentUserRow(std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("paymentUserRow"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
            const std::function<void()> tap = m_onTap;
            tap();
        }
    }

private:
    std::function<void()> m_onTap;
};

QLabel *lineLabel(const QString &text, bool elide, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    if (elide) {
        label->setWordWrap(false);
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setToolTip(text);
    }
    return label;
}

}  // namespace

QString PaymentUserManagementTexts::mensagemExclusao(const QString &displayName, const QString &documento) {
    QString alvo = displayName.isEmpty() ? QStringLiteral("o cadastro selecionado")
                                         : QStringLiteral("o cadastro de \"") + displayName + QStringLiteral("\"");
    const QString shown = formatCpfOrCnpjDisplay(documento);
    if (!shown.isEmpty()) {
        alvo += QStringLiteral(" (CPF/CNPJ: ") + shown + QLatin1Char(')');
    }
    return QStringLiteral("Para excluir ") + alvo + QStringLiteral(", digite o código abaixo:");
}

QCoro::Task<> PayeeDetailSheetLauncher::show(QWidget *context, PayeeDetailSheetRequest request) {
    UserDetailSheetOptions options;
    options.dataSource = std::move(request.dataSource);
    options.onChanged = std::move(request.onChanged);
    options.startInEditMode = request.startInEditMode;
    options.dialogMode = request.dialogMode;
    auto showing = abrirDetalheUsuarioPagamento(context, std::move(request.usuario), std::move(options));
    co_await std::move(showing);
}

QString PayeeDeleteCodeSource::draw() {
    return QString::number(QRandomGenerator::system()->bounded(1000, 10000));
}

bool PaymentUserManagementScreen::useDesktopPixPanel(QSize window) {
    return qMin(window.width(), window.height()) >= 600 && window.width() >= 900;
}

QSize PaymentUserManagementScreen::desktopSheetSize(QSize window) {
    const int width = window.width() > 1240 ? 1120 : window.width() - 48;
    const int height = qMax(420, window.height() - 72);
    return {width, height};
}

qint64 PaymentUserManagementScreen::rowId(const QJsonObject &row) {
    const QJsonValue value = row.value(UsuarioPagamentoRecord::kId);
    QString text;
    if (value.isDouble()) {
        text = QString::number(value.toInteger());
    } else if (value.isString()) {
        text = value.toString().trimmed();
    }
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : 0;
}

PaymentUserManagementScreen::PaymentUserManagementScreen(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("paymentUserManagementScreen"));
    m_openingForm = m_options.autoStartCreate;
    m_debouncer = new SearchDebouncer(std::chrono::milliseconds(kSearchDelayMs), this);
    const AppColors &colors = AppColors::current();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (!m_options.embedded) {
        auto *bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("paymentUserTitleBar"));
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(8, 8, 16, 8);
        auto *back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("paymentUserBack"));
        back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(22, colors.onSurface));
        back->setAutoRaise(true);
        connect(back, &QToolButton::clicked, this, [this] { FullPageRoute::pop(this); });
        barLayout->addWidget(back);
        m_title = new QLabel(m_options.title, bar);
        QFont font = m_title->font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        font.setWeight(QFont::DemiBold);
        m_title->setFont(font);
        barLayout->addWidget(m_title, 1);
        outer->addWidget(bar);
    }

    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack, 1);

    // The placeholder while the new payee form opens first.
    auto *opening = new QWidget(m_stack);
    auto *openingLayout = new QVBoxLayout(opening);
    openingLayout->addStretch(1);
    auto *ring = new QuarvProgressRing(32, colors.primary, opening);
    openingLayout->addWidget(ring, 0, Qt::AlignHCenter);
    auto *openingText = new QLabel(PaymentUserManagementTexts::kAbrindoFormulario, opening);
    openingText->setAlignment(Qt::AlignCenter);
    openingLayout->addWidget(openingText);
    openingLayout->addStretch(1);
    m_stack->addWidget(opening);

    auto *content = new QWidget(m_stack);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(content);
    m_headerLayout = new QBoxLayout(QBoxLayout::LeftToRight, header);
    m_headerLayout->setContentsMargins(16, 16, 16, 8);
    m_search = new QLineEdit(header);
    m_search->setObjectName(QStringLiteral("paymentUserSearch"));
    m_search->setPlaceholderText(PaymentUserManagementTexts::kBuscar);
    m_search->setAccessibleName(PaymentUserManagementTexts::kBuscar);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_headerLayout->addWidget(m_search, 1);
    m_novo = new QPushButton(PaymentUserManagementTexts::kNovo, header);
    m_novo->setObjectName(QStringLiteral("paymentUserNovo"));
    m_novo->setIcon(QuarvIcon(QuarvGlyph::add).toQIcon(18, colors.onPrimary));
    m_novo->setStyleSheet(QStringLiteral("QPushButton#paymentUserNovo { background: %1; color: %2; "
                                         "border: none; border-radius: 8px; padding: 8px 16px; }")
                              .arg(colors.primary.name(), colors.onPrimary.name()));
    m_headerLayout->addWidget(m_novo);
    column->addWidget(header);

    m_totals = new QLabel(content);
    m_totals->setObjectName(QStringLiteral("paymentUserTotals"));
    QFont totalsFont = m_totals->font();
    totalsFont.setWeight(QFont::DemiBold);
    m_totals->setFont(totalsFont);
    m_totals->setContentsMargins(16, 0, 16, 8);
    column->addWidget(m_totals);

    m_progress = new QProgressBar(content);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    column->addWidget(m_progress);

    auto *errorTile = new QuarvStatusPage(QuarvStatusPage::State::error,
                                          {.objectName = QStringLiteral("paymentUserErrorTile"),
                                           .showIcon = true,
                                           .retryLabel = PaymentUserManagementTexts::kTentarNovamente,
                                           .arrangement = QuarvStatusArrangement::row,
                                           .margins = QMargins(16, 8, 16, 8)},
                                          content);
    errorTile->iconLabel()->setPixmap(QuarvIcon(QuarvGlyph::error).toQIcon(22, colors.error).pixmap(22, 22));
    m_errorLabel = errorTile->messageLabel();
    m_retry = errorTile->retryButton();
    m_errorTile = errorTile;
    column->addWidget(m_errorTile);

    m_listStack = new QStackedWidget(content);
    auto *scroll = new QScrollArea(m_listStack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    scroll->setWidget(m_rowsHost);
    m_listStack->addWidget(scroll);
    m_empty = new QLabel(PaymentUserManagementTexts::kNenhum, m_listStack);
    m_empty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_empty);
    column->addWidget(m_listStack, 1);
    m_stack->addWidget(content);

    const QPointer<PaymentUserManagementScreen> self(this);
    connect(m_search, &QLineEdit::textChanged, this, [self](const QString &) {
        if (!self) {
            return;
        }
        self->m_debouncer->run([self] {
            if (self) {
                spawn(self->load(self->m_search->text()));
            }
        });
    });
    connect(m_novo, &QPushButton::clicked, this, [self] {
        if (self) {
            spawn(self->createUser());
        }
    });
    // The retry lists what the search field shows, so the rows always match it.
    connect(errorTile, &QuarvStatusPage::retryRequested, this, [self] {
        if (self) {
            self->reloadWithSearch();
        }
    });
    render();
}

PaymentUserManagementScreen::~PaymentUserManagementScreen() { m_debouncer->dispose(); }

QString PaymentUserManagementScreen::totalsText() const {
    return PaymentUserManagementTexts::kFiltrados + QString::number(m_totalFiltrados) +
           PaymentUserManagementTexts::kTotalCadastros + QString::number(m_totalCadastros);
}

QList<QWidget *> PaymentUserManagementScreen::rowWidgets() const {
    QList<QWidget *> out;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        QWidget *w = m_rowsLayout->itemAt(i)->widget();
        if (w && w->objectName() == QLatin1String("paymentUserRow")) {
            out.append(w);
        }
    }
    return out;
}

void PaymentUserManagementScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    applyHeaderLayout();
    if (m_started) {
        return;
    }
    m_started = true;
    // After the first frame.
    const QPointer<PaymentUserManagementScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) {
            spawn(self->start());
        }
    });
}

void PaymentUserManagementScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyHeaderLayout();
}

void PaymentUserManagementScreen::applyHeaderLayout() {
    const bool wide = width() > kHeaderBreakpoint;
    m_headerLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_headerLayout->setSpacing(wide ? 12 : 10);
}

QCoro::Task<> PaymentUserManagementScreen::start() {
    QPointer<PaymentUserManagementScreen> self(this);
    if (m_options.autoStartCreate) {
        if (m_autoCreateStarted) {
            co_return;
        }
        m_autoCreateStarted = true;
        const bool closeAfter = m_options.closeAfterAutoCreate;
        auto creating = createUser(true, !closeAfter, !closeAfter);
        const std::optional<QJsonObject> created = co_await std::move(creating);
        if (!self) {
            co_return;
        }
        if (closeAfter) {
            QTimer::singleShot(0, self.data(), [self, created] {
                if (self) {
                    self->closeWith(created);
                }
            });
            co_return;
        }
        self->setOpeningForm(false);
        auto loading = self->load(self->m_search->text().trimmed());
        co_await std::move(loading);
        co_return;
    }
    auto loading = load(QString());
    co_await std::move(loading);
    if (!self) {
        co_return;
    }
    auto opening = self->maybeOpenInitialUser();
    co_await std::move(opening);
}

void PaymentUserManagementScreen::closeWith(std::optional<QJsonObject> payee) {
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    const QVariant value = payee ? QVariant(*payee) : QVariant();
    Q_EMIT finished(value);
    if (payee) {
        FullPageRoute::pop(this, value);
    } else {
        FullPageRoute::pop(this);
    }
}

void PaymentUserManagementScreen::reloadWithSearch() { spawn(load(m_search->text().trimmed())); }

void PaymentUserManagementScreen::setBusy(bool on) {
    m_busyDepth = qMax(0, m_busyDepth + (on ? 1 : -1));
    render();
}

void PaymentUserManagementScreen::setOpeningForm(bool on) {
    m_openingForm = on;
    render();
}

QCoro::Task<> PaymentUserManagementScreen::load(QString query) {
    QPointer<PaymentUserManagementScreen> self(this);
    // Only the latest load's answer is shown; an older one arriving late is dropped.
    const quint64 generation = ++m_loadGeneration;
    m_error.reset();
    setBusy(true);
    std::exception_ptr failure;
    std::optional<UsuariosPagamentoListResult> answer;
    try {
        SalesLocalDataSource::UsuariosPagamentoQuery request;
        request.query = query;
        auto listing = m_dataSource.listUsuariosPagamentoComTotais(std::move(request));
        answer = co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (generation == self->m_loadGeneration) {
        if (answer) {
            self->m_rows = answer->usuarios;
            self->m_totalCadastros = answer->quantidadeCadastros;
            self->m_totalFiltrados = answer->quantidadeFiltrados;
            self->rebuildRows();
        } else {
            // The rows and totals of the previous search are not this one's:
            // the failure stands alone, with its retry.
            self->m_error = userFacingError(failure, PaymentUserManagementTexts::kCarregarFalhou);
            self->m_rows.clear();
            self->m_totalCadastros = 0;
            self->m_totalFiltrados = 0;
            self->rebuildRows();
        }
    }
    self->setBusy(false);
}

QCoro::Task<std::optional<QJsonObject>> PaymentUserManagementScreen::createUser(bool openDetailAfterCreate,
                                                                                bool refreshListAfterCreate,
                                                                                bool showSuccessFeedback) {
    QPointer<PaymentUserManagementScreen> self(this);
    auto opening = showNovoUsuarioPagamentoFormDialog(this, m_dataSource);
    const std::optional<QJsonObject> form = co_await std::move(opening);
    if (!self || !form) {
        co_return std::nullopt;
    }
    const bool busy = openDetailAfterCreate || refreshListAfterCreate || showSuccessFeedback;
    if (busy) {
        self->setBusy(true);
    }
    std::exception_ptr failure;
    std::optional<QJsonObject> result;
    try {
        auto confirming = confirmarNomeDoNovoCadastro(self.data(), *form);
        const bool confirmed = co_await std::move(confirming);
        std::optional<QJsonObject> saved;
        if (self && confirmed) {
            auto saving = salvarNovoUsuarioPagamento(self.data(), *form, self->m_dataSource);
            saved = co_await std::move(saving);
            if (self && !saved) {
                QuarvFeedback::showErrorSnack(self.data(), PaymentUserManagementTexts::kErroCriar);
            }
        }
        if (self && saved) {
            auto addressing = salvarEnderecoDoNovoCadastro(self.data(), *saved,
                                                           form->value(UsuarioPagamentoRecord::kEndereco),
                                                           self->m_dataSource);
            QJsonObject payee = co_await std::move(addressing);
            if (self) {
                if (showSuccessFeedback) {
                    QuarvFeedback::showSuccessSnack(self.data(), PaymentUserManagementTexts::kCriado);
                }
                if (refreshListAfterCreate) {
                    self->reloadWithSearch();
                }
                if (openDetailAfterCreate) {
                    auto showing = self->openDetail(payee);
                    const std::optional<QJsonObject> reread = co_await std::move(showing);
                    result = reread ? *reread : payee;
                } else {
                    result = payee;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return std::nullopt;
    }
    if (failure) {
        QuarvFeedback::showErrorSnack(self.data(), userFacingError(failure));
        result.reset();
    }
    if (busy) {
        self->setBusy(false);
    }
    co_return result;
}

QCoro::Task<std::optional<QJsonObject>> PaymentUserManagementScreen::openDetail(QJsonObject payee) {
    QPointer<PaymentUserManagementScreen> self(this);
    setBusy(true);
    std::exception_ptr failure;
    std::optional<QJsonObject> result;
    try {
        const qint64 id = rowId(payee);
        auto fetching = m_dataSource.getUsuarioPagamento(id);
        const std::optional<QJsonObject> fetched = co_await std::move(fetching);
        if (self && fetched) {
            self->m_current = fetched;
            auto showing = self->showUserDetail(*fetched, false);
            co_await std::move(showing);
            if (self) {
                self->reloadWithSearch();
                auto rereading = self->m_dataSource.getUsuarioPagamento(id);
                const std::optional<QJsonObject> reread = co_await std::move(rereading);
                if (self) {
                    result = reread ? reread : self->m_current;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return std::nullopt;
    }
    if (failure) {
        QuarvFeedback::showErrorSnack(self.data(), userFacingError(failure, PaymentUserManagementTexts::kAbrirFalhou));
        result.reset();
    }
    self->setBusy(false);
    co_return result;
}

QCoro::Task<> PaymentUserManagementScreen::showUserDetail(QJsonObject payee, bool startInEditMode) {
    QPointer<PaymentUserManagementScreen> self(this);
    PayeeDetailSheetRequest request;
    request.usuario = std::move(payee);
    request.dataSource = m_dataSource;
    request.onChanged = [self] {
        if (self) {
            self->reloadWithSearch();
        }
    };
    request.startInEditMode = startInEditMode;
    const QWidget *host = window();
    request.dialogMode = useDesktopPixPanel(host ? host->size() : size());
    auto showing = AppScope::root().get<PayeeDetailSheetLauncher>().show(this, std::move(request));
    co_await std::move(showing);
}

QCoro::Task<> PaymentUserManagementScreen::maybeOpenInitialUser() {
    QPointer<PaymentUserManagementScreen> self(this);
    const qint64 id = m_options.initialOpenUserId.value_or(0);
    if (id <= 0 || m_initialOpened) {
        co_return;
    }
    m_initialOpened = true;
    const bool closeAfter = m_options.closeAfterInitialOpen;
    std::optional<QJsonObject> fetched;
    try {
        auto fetching = m_dataSource.getUsuarioPagamento(id);
        fetched = co_await std::move(fetching);
    } catch (...) {
        fetched.reset();
    }
    if (!self) {
        co_return;
    }
    if (!fetched) {
        QuarvFeedback::showErrorSnack(self.data(), PaymentUserManagementTexts::kNaoEncontrado);
        if (closeAfter) {
            self->closeWith(std::nullopt);
        }
        co_return;
    }
    self->m_current = fetched;
    auto showing = self->showUserDetail(*fetched, self->m_options.initialOpenUserEditMode);
    co_await std::move(showing);
    if (!self) {
        co_return;
    }
    self->reloadWithSearch();
    std::optional<QJsonObject> reread;
    try {
        auto rereading = self->m_dataSource.getUsuarioPagamento(id);
        reread = co_await std::move(rereading);
    } catch (...) {
        reread.reset();
    }
    if (!self) {
        co_return;
    }
    const std::optional<QJsonObject> payee = reread ? reread : self->m_current;
    if (closeAfter) {
        QTimer::singleShot(0, self.data(), [self, payee] {
            if (self) {
                self->closeWith(payee);
            }
        });
    }
}

QCoro::Task<bool> PaymentUserManagementScreen::confirmDeleteWithRandomCode(QString displayName, QString documento) {
    QuarvRandomCodeConfirmOptions options;
    options.destructiveConfirm = true;
    options.expectedCode = AppScope::root().get<PayeeDeleteCodeSource>().draw();
    auto asking = showRandomCodeConfirmDialog(this, PaymentUserManagementTexts::kExcluirCadastro,
                                              PaymentUserManagementTexts::mensagemExclusao(displayName, documento),
                                              PaymentUserManagementTexts::kExcluirCadastro, options);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

QCoro::Task<> PaymentUserManagementScreen::deleteUser(QJsonObject row) {
    QPointer<PaymentUserManagementScreen> self(this);
    const qint64 id = rowId(row);
    if (id <= 0) {
        co_return;
    }
    const QString displayName = PaymentBeneficiaryRules::formatNameDisplay(
        UsuarioPagamentoRecord::text(row, UsuarioPagamentoRecord::kNomeCompleto));
    auto asking = confirmDeleteWithRandomCode(
        displayName, UsuarioPagamentoRecord::text(row, UsuarioPagamentoRecord::kCpfCnpj));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) {
        co_return;
    }
    self->setBusy(true);
    std::exception_ptr failure;
    bool deleted = false;
    try {
        auto deleting = self->m_dataSource.deleteUsuarioPagamento(id);
        deleted = co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        QuarvFeedback::showErrorSnack(self.data(),
                                      userFacingError(failure, PaymentUserManagementTexts::kExcluirFalhou));
    } else if (deleted) {
        QuarvFeedback::showSuccessSnack(self.data(), PaymentUserManagementTexts::kExcluido);
        self->reloadWithSearch();
    } else {
        QuarvFeedback::showErrorSnack(self.data(), PaymentUserManagementTexts::kExclusaoRecusada);
    }
    self->setBusy(false);
}

void PaymentUserManagementScreen::render() {
    m_stack->setCurrentIndex(m_openingForm ? 0 : 1);
    m_totals->setText(totalsText());
    // Totals and "nothing found" describe an answer: none after a failure.
    m_totals->setVisible(!m_error);
    m_progress->setVisible(isBusy());
    m_errorTile->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_listStack->setCurrentIndex(!m_rows.isEmpty() || isBusy() ? 0 : 1);
    m_listStack->setVisible(!m_error);
}

void PaymentUserManagementScreen::rebuildRows() {
    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    int at = 0;
    for (const QJsonObject &row : std::as_const(m_rows)) {
        if (at > 0) {
            auto *divider = new QFrame(m_rowsHost);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            m_rowsLayout->insertWidget(at++, divider);
        }
        m_rowsLayout->insertWidget(at++, buildRow(row));
    }
    render();
}

QWidget *PaymentUserManagementScreen::buildRow(const QJsonObject &row) {
    const AppColors &colors = AppColors::current();
    const QPointer<PaymentUserManagementScreen> self(this);
    auto *tile = new PaymentUserRow(
        [self, row] {
            if (self) {
                spawn(self->openDetail(row));
            }
        },
        m_rowsHost);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(12);

    const qint64 id = rowId(row);
    const QString nome = PaymentBeneficiaryRules::formatNameDisplay(
        UsuarioPagamentoRecord::text(row, UsuarioPagamentoRecord::kNomeCompleto));
    const QString fotoUrl = UsuarioPagamentoRecord::text(row, UsuarioPagamentoRecord::kFotoUrl).trimmed();
    UsuarioPagamentoAvatar::Config avatar;
    avatar.usuarioId = id;
    avatar.nome = nome;
    avatar.temFoto = row.value(UsuarioPagamentoRecord::kTemFoto) == QJsonValue(true) || !fotoUrl.isEmpty();
    avatar.fotoUrl = fotoUrl;
    avatar.radius = 22;
    avatar.hoverPreview = false;
    layout->addWidget(new UsuarioPagamentoAvatar(std::move(avatar), tile), 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    auto *title = lineLabel(nome, false, tile);
    title->setObjectName(QStringLiteral("paymentUserRowTitle"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titleLine->addWidget(title);
    const QString documento = formatCpfOrCnpjDisplay(UsuarioPagamentoRecord::text(row, UsuarioPagamentoRecord::kCpfCnpj));
    if (documento.isEmpty()) {
        auto *warning = new QLabel(tile);
        warning->setObjectName(QStringLiteral("paymentUserRowNoDocument"));
        warning->setPixmap(QuarvIcon(QuarvGlyph::warning).toQIcon(18, QColor(0xFF, 0xB3, 0x00)).pixmap(18, 18));
        warning->setToolTip(PaymentUserManagementTexts::kSemDocumento);
        titleLine->addWidget(warning);
    }
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    if (!documento.isEmpty()) {
        texts->addWidget(lineLabel(PaymentUserManagementTexts::kCpfCnpjPrefixo + documento, false, tile));
    }
    const QString chaves = UsuarioPagamentoRecord::text(row, UsuarioPagamentoRecord::kChavesPix);
    if (!chaves.isEmpty()) {
        texts->addWidget(lineLabel(PaymentUserManagementTexts::kPixPrefixo + chaves, true, tile));
    }
    const QString bancos = UsuarioPagamentoRecord::text(row, UsuarioPagamentoRecord::kBancos);
    if (!bancos.isEmpty()) {
        texts->addWidget(lineLabel(PaymentUserManagementTexts::kBancoPrefixo + bancos, true, tile));
    }
    layout->addLayout(texts, 1);

    auto *remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("paymentUserRowDelete"));
    remove->setIcon(QuarvIcon(QuarvGlyph::deleteForever).toQIcon(22, colors.error));
    remove->setToolTip(PaymentUserManagementTexts::kExcluirCadastro);
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [self, row] {
        if (self) {
            spawn(self->deleteUser(row));
        }
    });
    layout->addWidget(remove);
    auto *chevron = new QLabel(tile);
    chevron->setPixmap(QuarvIcon(QuarvGlyph::chevronRight).toQIcon(22, colors.onSurfaceVariant).pixmap(22, 22));
    layout->addWidget(chevron);
    return tile;
}

// coroutine guard: not needed, a free-standing entry: it touches no widget
// after the wait.
QCoro::Task<std::optional<QJsonObject>> PaymentUserManagementScreen::openOver(QWidget *context, Options options) {
    auto *page = new PaymentUserManagementScreen(std::move(options));
    // Over a dialog that asked for it, the screen opens above that dialog.
    auto pushing = Router::pushPageOver(context, page);
    const std::optional<QVariant> popped = co_await std::move(pushing);
    if (!popped || !popped->canConvert<QJsonObject>()) {
        co_return std::nullopt;
    }
    const QJsonObject payee = popped->toJsonObject();
    if (payee.isEmpty()) {
        co_return std::nullopt;
    }
    co_return payee;
}

}  // namespace qv

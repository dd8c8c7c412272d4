/*
 * Stops a purchase whose payee lacks required data until the operator either types the displayed
 * code or chooses to correct the registration. The confirming coroutine builds the panel, shows it
 * as a dialog and waits. The panel and the coroutine share one answer value, which a button
 * handler sets before closing the dialog and the coroutine reads afterwards. On a correction, the
 * coroutine finds the payee's id, opens the edit screen and hands back the payee as saved, without
 * the go-ahead to pay. Any other way out ends with neither go-ahead nor payee.
 */
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"

#include "core/state/app_scope.h"
#include "domain/entities/usuarios_pagamento_list_result.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/input/cupom_wedge_detector.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

// The upper bound of bounded is exclusive, so the draw runs from 1000 to 9999. There is never a
// leading zero, and the text has exactly four characters, the length the code field accepts.
QString IncompletePayeeCodeSource::draw() {
    return QString::number(QRandomGenerator::system()->bounded(1000, 10000));
}

// coroutine guard: not needed, a free-standing default: it touches no widget
// after the wait.
QCoro::Task<std::optional<QJsonObject>> PurchasePayeeCorrection::openForCorrection(QWidget *context,
                                                                                   qint64 payeeId) {
    // With these options the screen starts on one payee, already in edit mode, and closes itself
    // once that form is done, so the awaited task yields that form's outcome.
    PaymentUserManagementScreen::Options options;
    options.initialOpenUserId = payeeId;
    options.initialOpenUserEditMode = true;
    options.closeAfterInitialOpen = true;
    options.title = PaymentUserManagementTexts::kTitle;
    auto opening = PaymentUserManagementScreen::openOver(context, std::move(options));
    co_return co_await std::move(opening);
}

QString incompletePayeeWrongCodeMessage(const QString &code) {
    return QStringLiteral("Código incorreto. Digite ") + code + QStringLiteral(".");
}

namespace {

// A point size of 0 keeps the widget's own size. The font is touched only when a size or bold is
// asked for.
QLabel *label(const QString &text, QWidget *parent, int pointSize = 0, bool bold = false) {
    auto *out = new QLabel(text, parent);
    // Names come from the registrations: shown as typed, never as markup.
    out->setTextFormat(Qt::PlainText);
    out->setWordWrap(true);
    if (pointSize > 0 || bold) {
        QFont font = out->font();
        if (pointSize > 0) {
            font.setPointSize(pointSize);
        }
        font.setBold(bold);
        out->setFont(font);
    }
    return out;
}

// The pixmap is rendered at the parent's device pixel ratio so that it stays sharp on scaled
// displays. Top alignment keeps the icon beside the first line when the text next to it wraps.
QLabel *glyph(QuarvGlyph which, int size, const QColor &color, QWidget *parent) {
    auto *out = new QLabel(parent);
    out->setPixmap(QuarvIcon(which).pixmap(size, color, parent->devicePixelRatioF()));
    out->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return out;
}

// For display only: "4821" becomes "4 8 2 1". The typed text is compared with the unspaced code,
// so the spaces must not find their way into m_code.
QString spacedDigits(const QString &code) {
    QStringList digits;
    for (const QChar c : code) {
        digits.append(QString(c));
    }
    return digits.join(QLatin1Char(' '));
}

}  // namespace

// Builds a fixed band on top, a scrolling body and a fixed button row, so both buttons stay
// reachable however many missing items are listed. The answer is shared with the caller and must
// not be null, since both button handlers write through it.
IncompletePayeeConfirmPanel::IncompletePayeeConfirmPanel(QString name, QStringList missing, QString code,
                                                         std::shared_ptr<Answer> answer, QWidget *parent)
    : QWidget(parent), m_code(std::move(code)), m_answer(std::move(answer)) {
    setObjectName(QStringLiteral("incompletePayeeConfirm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("incompletePayeeBand"));
    // Selecting by object name keeps the background and rounding on the band itself; a bare rule
    // would also reach its child widgets.
    band->setStyleSheet(QStringLiteral("#incompletePayeeBand { background: #c62828; border-radius: 12px; }"
                                       "#incompletePayeeBand QLabel { color: white; }"));
    auto *bandRow = new QHBoxLayout(band);
    bandRow->addWidget(glyph(QuarvGlyph::warning, 26, Qt::white, band));
    bandRow->addWidget(label(kIncompletePayeeTitle, band, 16, true), 1);
    outer->addWidget(band);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent: the scroll area takes ownership when setWidget is called below,
    // once the layout is in place.
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);

    auto *card = new QFrame(body);
    card->setFrameShape(QFrame::StyledPanel);
    auto *cardCol = new QVBoxLayout(card);
    cardCol->addWidget(label(QStringLiteral("Beneficiário selecionado"), card));
    auto *nameLabel = label(name, card, 18, true);
    nameLabel->setObjectName(QStringLiteral("incompletePayeeName"));
    cardCol->addWidget(nameLabel);
    col->addWidget(card);

    col->addWidget(label(QStringLiteral("Dados ausentes no cadastro"), body, 0, true));
    for (const QString &item : missing) {
        auto *box = new QFrame(body);
        box->setObjectName(QStringLiteral("incompletePayeeMissing"));
        // Keeps the plain label on the box, so a box can be told from its siblings, which share
        // one object name.
        box->setProperty("missingItem", item);
        box->setStyleSheet(QStringLiteral("#incompletePayeeMissing { background: #fff3e0; border: 1px solid "
                                          "#ef6c00; border-radius: 10px; }"));
        auto *boxCol = new QVBoxLayout(box);
        boxCol->addWidget(label(QStringLiteral("Dado faltante"), box));
        boxCol->addWidget(label(item, box, 16, true));
        boxCol->addWidget(
            label(QStringLiteral("Favor atualizar o cadastro deste beneficiário antes do próximo pagamento."), box));
        col->addWidget(box);
    }

    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    auto *lockRow = new QHBoxLayout;
    lockRow->addWidget(glyph(QuarvGlyph::lock, 20, QColor(0x5f, 0x63, 0x68), body));
    lockRow->addWidget(
        label(QStringLiteral("Para continuar esta compra mesmo assim, digite o código de confirmação abaixo."), body),
        1);
    col->addLayout(lockRow);

    auto *codeLabel = label(spacedDigits(m_code), body, 28, true);
    codeLabel->setObjectName(QStringLiteral("incompletePayeeCode"));
    codeLabel->setAlignment(Qt::AlignCenter);
    col->addWidget(codeLabel);

    col->addWidget(label(QStringLiteral("Código de confirmação"), body));
    m_field = new QLineEdit(body);
    m_field->setObjectName(QStringLiteral("incompletePayeeCodeField"));
    m_field->setMaxLength(4);
    // Typed by a person, however fast: never a scanned receipt.
    CupomWedgeDetector::registerTypedCodeField(m_field);
    // Zero to four digits all count as acceptable input. QLineEdit emits returnPressed only for
    // acceptable text, so Enter after "12" or on an empty field still reaches tryContinue and
    // shows the error. A pattern demanding four digits would make Enter do nothing there.
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_field));
    // Merely a hint for on-screen keyboards; the validator is what keeps other characters out.
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(m_field);
    m_error = label(QString(), body);
    m_error->setObjectName(QStringLiteral("incompletePayeeCodeError"));
    m_error->setStyleSheet(QStringLiteral("color: #c62828;"));
    m_error->hide();
    col->addWidget(m_error);
    col->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    m_correct = new QPushButton(kIncompletePayeeCorrect, this);
    m_correct->setObjectName(QStringLiteral("incompletePayeeCorrect"));
    m_continue = new QPushButton(kIncompletePayeeContinue, this);
    m_continue->setObjectName(QStringLiteral("incompletePayeeContinue"));
    m_continue->setStyleSheet(QStringLiteral("background: #c62828; color: white; font-weight: bold;"));
    buttons->setContentsMargins(12, 8, 12, 12);
    m_correct->setMinimumHeight(44);
    m_continue->setMinimumHeight(44);
    // Neither is the dialog's default button: Enter in the code field checks
    // the code, it never goes back to the correction.
    m_correct->setAutoDefault(false);
    m_continue->setAutoDefault(false);
    buttons->addWidget(m_correct, 1);
    buttons->addWidget(m_continue, 1);
    outer->addLayout(buttons);

    connect(m_continue, &QPushButton::clicked, this, &IncompletePayeeConfirmPanel::tryContinue);
    connect(m_field, &QLineEdit::returnPressed, this, &IncompletePayeeConfirmPanel::tryContinue);
    connect(m_correct, &QPushButton::clicked, this, &IncompletePayeeConfirmPanel::goCorrect);
    // Focus waits for the next turn of the event loop, because during construction the panel is
    // not yet in its dialog. With the field as context object, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
        if (field) {
            field->setFocus();
        }
    });
}

// Multiplying before dividing keeps the integer percentage exact to the pixel: a 1920 by 1080
// window gives 1896 by 993. Neither side goes below 200, so a 210 pixel wide window still gives
// 200, not 186.
QSize IncompletePayeeConfirmPanel::sizeForWindow(QSize window) {
    return {qMax(200, window.width() - 24), qMax(200, window.height() * 92 / 100)};
}

void IncompletePayeeConfirmPanel::adaptToScreen(const QuarvScreenMetrics &metrics) {
    // An invalid size, one with a negative side, leaves the current size in place instead of
    // shrinking the panel to the minimum.
    if (metrics.size.isValid()) {
        setFixedSize(sizeForWindow(metrics.size));
    }
}

// Both Enter and the continue button arrive here, so neither can skip the comparison. A wrong code
// leaves the dialog open and the answer untouched, and the same code stays valid for the next try.
void IncompletePayeeConfirmPanel::tryContinue() {
    if (m_field->text().trimmed() != m_code) {
        m_error->setText(incompletePayeeWrongCodeMessage(m_code));
        m_error->show();
        return;
    }
    *m_answer = Answer::proceed;
    // The answer has to be set before this call, because the waiting coroutine decides by it once
    // the dialog has closed.
    closeQuarvDialog(this, QVariant(true));
}

void IncompletePayeeConfirmPanel::goCorrect() {
    *m_answer = Answer::correct;
    closeQuarvDialog(this, QVariant(QStringLiteral("correct")));
}

// Both parameters are taken by value, so the coroutine keeps its own copies across the wait even
// if the caller's objects are gone.
QCoro::Task<std::optional<qint64>> resolverUsuarioPagamentoIdBeneficiario(SalesLocalDataSource dataSource,
                                                                          PixInfo payee) {
    if (payee.payeeId && *payee.payeeId > 0) {
        co_return payee.payeeId;
    }
    const QString name = payee.name.trimmed();
    if (name.isEmpty()) {
        co_return std::nullopt;
    }
    UsuariosPagamentoListResult found;
    try {
        SalesLocalDataSource::UsuariosPagamentoQuery query;
        query.query = name;
        auto listing = dataSource.listUsuariosPagamentoComTotais(query);
        found = co_await std::move(listing);
    } catch (...) {
        co_return std::nullopt;
    }
    // The listing's order decides between several rows. Rows without a usable id are passed over:
    // ids missing, 0 and 17 give 17.
    for (const QJsonObject &row : found.usuarios) {
        const std::optional<qint64> id = pixMapWholeNumber(row, QStringLiteral("id"));
        if (id && *id > 0) {
            co_return id;
        }
    }
    co_return std::nullopt;
}

// coroutine guard: not needed, a free function: the context is reached only
// through the QPointer, checked after each wait.
QCoro::Task<IncompleteBeneficiarioConfirmResult> confirmFinalizePurchaseWithIncompleteBeneficiario(
    QWidget *context, SalesLocalDataSource dataSource, PixInfo payee) {
    // An absent phone or document is passed as empty text, so the rules see both cases alike.
    const QStringList missing = PaymentBeneficiaryRules::missingFieldLabels(payee.phone.value_or(QString()),
                                                                          payee.cpfCnpj.value_or(QString()));
    if (missing.isEmpty()) {
        co_return IncompleteBeneficiarioConfirmResult{.proceed = true, .updatedPayee = std::nullopt};
    }
    // The context widget may be destroyed during any of the waits below, so from here on it is
    // used after a wait only through this pointer.
    const QPointer<QWidget> alive(context);
    const QString code = AppScope::root().get<IncompletePayeeCodeSource>().draw();
    // Shared ownership lets the answer outlive the panel, which may already be gone when the wait
    // ends. It starts as none, so a dialog closed without either button counts as a refusal.
    auto answer = std::make_shared<IncompletePayeeConfirmPanel::Answer>(IncompletePayeeConfirmPanel::Answer::none);
    auto *panel = new IncompletePayeeConfirmPanel(payee.name, missing, code, answer);
    if (QWidget *window = context ? context->window() : nullptr) {
        panel->setFixedSize(IncompletePayeeConfirmPanel::sizeForWindow(window->size()));
    }
    QuarvRouteOptions options;
    // A click outside the panel must not close it; the operator has to choose.
    options.barrierDismissible = false;
    // Twelve points from each side edge; the height is the panel's own.
    options.insets = QMargins(12, 8, 12, 8);
    auto showing = showQuarvDialogRoute(context, panel, options);
    const std::optional<QVariant> closed = co_await std::move(showing);
    // The dialog's own return value is ignored; the shared answer carries the decision.
    Q_UNUSED(closed);
    if (*answer == IncompletePayeeConfirmPanel::Answer::proceed) {
        co_return IncompleteBeneficiarioConfirmResult{.proceed = true, .updatedPayee = std::nullopt};
    }
    if (*answer != IncompletePayeeConfirmPanel::Answer::correct) {
        co_return IncompleteBeneficiarioConfirmResult{};
    }
    auto resolving = resolverUsuarioPagamentoIdBeneficiario(dataSource, payee);
    const std::optional<qint64> id = co_await std::move(resolving);
    if (!id) {
        if (alive) {
            QuarvFeedback::showInfoSnack(alive, kIncompletePayeeNotFound);
        }
        co_return IncompleteBeneficiarioConfirmResult{};
    }
    // The edit screen needs a living widget to open over, and the lookup may have outlasted it.
    if (!alive) {
        co_return IncompleteBeneficiarioConfirmResult{};
    }
    // Holding the shared pointer in the coroutine keeps the object alive while its member task
    // runs.
    std::shared_ptr<PurchasePayeeCorrection> correction = AppScope::root().share<PurchasePayeeCorrection>();
    auto opening = correction->openForCorrection(alive, *id);
    const std::optional<QJsonObject> record = co_await std::move(opening);
    if (!record) {
        co_return IncompleteBeneficiarioConfirmResult{};
    }
    std::optional<PixInfo> updated = pixInfoFromCreatedUserPayload(*record);
    // When the saved record carries no positive id, the id that was opened for editing takes its
    // place, so the caller still gets an identified payee. The Pix id and photo data are cleared
    // on that copy; the other fields stay as read from the record.
    if (updated && !(updated->payeeId && *updated->payeeId > 0)) {
        PixInfo copy = *updated;
        copy.payeeId = *id;
        copy.pixId = std::nullopt;
        copy.photoUrl = std::nullopt;
        copy.hasPhoto = false;
        updated = copy;
    }
    IncompleteBeneficiarioConfirmResult result;
    // A correction is not a consent to pay: the caller gets the new data, if the record could be
    // read, and no go-ahead.
    result.proceed = false;
    result.updatedPayee = updated;
    co_return result;
}

}  // namespace qv

// The production wizard's frame: header, step indicator, body, footer, the
// moves between steps and the submission.
#include "presentation/features/inventory/view/production_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/idempotency_key.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/widgets/production_wizard_parts.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace qv {

namespace {

using ProdFrameTexts = ProductionScreenTexts;
using inventory::ProductionStep;

// A plain frame line is drawn in the palette's WindowText colour, which is why the divider colour
// is set there.
QFrame *productionDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().outlineVariant);
    line->setPalette(palette);
    return line;
}

// The text is set although the style shows the icon alone; it stays available as the button's text
// without taking up room.
QToolButton *productionHeaderButton(QuarvGlyph glyph, const QString &tip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QuarvIcon(glyph).toQIcon(22, AppColors::current().onSurface));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setText(tip);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

}  // namespace

// Size and compact form must be known before the first rebuild(), since the pages are built from
// them. adaptToScreen() queues no rebuild of its own here because m_body is still null. Without a
// parent window, 1000 by 800 stands in as the window size.
ProductionScreen::ProductionScreen(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("productionScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppColors::current().surface);
    setPalette(palette);
    m_frame = new QVBoxLayout(this);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);
    QWidget *host = parent ? parent->window() : nullptr;
    const QSize window = host ? host->size() : QSize(1000, 800);
    adaptToScreen({window, 0, 0});
    rebuild();
}

ProductionScreen::~ProductionScreen() = default;

// Fixes the wizard's size from the window's and renews the pages for the new form. An invalid size
// or one already applied is ignored, so repeated calls cost nothing.
void ProductionScreen::adaptToScreen(const QuarvScreenMetrics &metrics) {
    if (!metrics.size.isValid() || metrics.size == m_window) {
        return;
    }
    m_window = metrics.size;
    const QSize size = inventory::productionWizardSize(metrics.size);
    setFixedSize(size);
    m_compact = inventory::productionCompactLayout(metrics.size);
    // The kind cards and the origin page take their form from the width.
    if (m_body && !m_rebuildQueued) {
        m_rebuildQueued = true;
        const QPointer<ProductionScreen> held(this);
        QTimer::singleShot(0, this, [held] {
            if (held) {
                held->m_rebuildQueued = false;
                held->rebuild();
            }
        });
    }
}

// A picture given in the options wins over the built-in one. Any kind other than prensa takes the
// dismantle picture.
QString ProductionScreen::pictureOf(inventory::ProductionKind kind) const {
    if (kind == inventory::ProductionKind::prensa) {
        return m_options.pressPicture.isEmpty() ? ProductionPictures::kPress : m_options.pressPicture;
    }
    return m_options.dismantlePicture.isEmpty() ? ProductionPictures::kDismantle : m_options.dismantlePicture;
}

// Writes the kind and the step alone; whatever else m_state holds stays as it was.
void ProductionScreen::selectKind(inventory::ProductionKind kind) {
    m_state.kind = kind;
    m_state.step = ProductionStep::intro;
    rebuild();
}

// Moves to a step and redraws. From confirmar back to custosPerda the key is dropped, so the next
// submission creates a new one. A failed submission calls rebuild() instead of this method, which
// is how its key survives for another try.
void ProductionScreen::go(ProductionStep step) {
    if (step != ProductionStep::confirmar) {
        // Leaving the review page: a run sent later is another run.
        m_pendingKey.reset();
    }
    inventory::productionGo(m_state, step);
    rebuild();
}

// Shared by the header and footer buttons. On a step without a predecessor it closes the dialog.
// During a submission it does nothing, so the step cannot change under the waiting answer.
void ProductionScreen::back() {
    if (m_state.submitting) {
        return;
    }
    const std::optional<ProductionStep> previous = inventory::productionStepBack(m_state.step);
    if (!previous) {
        closeQuarvDialog(this);
        return;
    }
    go(*previous);
}

void ProductionScreen::showProblem(const QString &message) { QuarvFeedback::showErrorSnack(this, message); }

// The main button's action. The three input steps run their own check and move on when it returns
// an empty text; otherwise that text is shown and the step stays. The choice page has no main
// button and leaves through selectKind(), so nothing happens for it here.
void ProductionScreen::advance() {
    if (m_state.submitting) {
        return;
    }
    QString problem;
    switch (m_state.step) {
    case ProductionStep::escolherTipo:
        return;
    case ProductionStep::intro:
        go(ProductionStep::origem);
        return;
    case ProductionStep::origem:
        problem = inventory::productionCheckOrigin(m_state);
        if (problem.isEmpty()) {
            go(ProductionStep::saidas);
        }
        break;
    case ProductionStep::saidas:
        problem = inventory::productionCheckOutputs(m_state);
        if (problem.isEmpty()) {
            go(ProductionStep::custosPerda);
        }
        break;
    case ProductionStep::custosPerda:
        problem = inventory::productionCheckCostsLoss(m_state);
        if (problem.isEmpty()) {
            go(ProductionStep::confirmar);
        }
        break;
    case ProductionStep::confirmar:
        spawn(submit());
        return;
    }
    if (!problem.isEmpty()) {
        showProblem(problem);
    }
}

// Sends the run once and handles the answer. The submitting flag is set before the first
// suspension, so a second press finds it and returns. All work after the co_await must allow for
// the wizard having gone away in the meantime.
QCoro::Task<> ProductionScreen::submit() {
    if (m_state.submitting || !m_options.dataSource) {
        co_return;
    }
    // The input checks are repeated over the complete state before anything is sent. They are read
    // in step order and the first problem ends the attempt, so with faults in both origin and
    // outputs the origin's message is shown.
    for (const QString &problem : {inventory::productionCheckOrigin(m_state), inventory::productionCheckOutputs(m_state),
                                   inventory::productionCheckCostsLoss(m_state)}) {
        if (!problem.isEmpty()) {
            showProblem(problem);
            co_return;
        }
    }
    // The key of this run: kept while the review page stays, so pressing again
    // after an answer that never came is still the one run.
    if (!m_pendingKey) {
        m_pendingKey = IdempotencyKey::create();
    }
    const QString user = m_options.user ? m_options.user() : QStringLiteral("sistema");
    SalesLocalDataSource::ProductionRun run = inventory::productionRun(m_state, user);
    // A copy goes with the request, while m_pendingKey keeps the value for a repeated attempt.
    std::optional<QString> key = m_pendingKey;
    // Set before rebuild(), which reads it to show the progress ring, disable the header's back
    // button and leave the footer buttons without actions.
    m_state.submitting = true;
    rebuild();
    auto posting = m_options.dataSource->createProduction(std::move(run), std::move(key));
    // Two levels of optional: an empty outer one ends the method here, while an empty inner one is
    // still an answer and goes to judgeProductionAnswer(). The header's close button works during
    // the wait, hence the visibility test as well.
    const std::optional<std::optional<QJsonObject>> answer = co_await guarded(this, std::move(posting));
    if (!answer || !isVisible()) {
        co_return;  // the wizard was closed meanwhile: the answer goes unseen
    }
    m_state.submitting = false;
    const inventory::ProductionAnswer judged = inventory::judgeProductionAnswer(*answer, m_state.isPress());
    if (!judged.succeeded) {
        // With the flag cleared, this brings the review page back in place of the ring, and the
        // message then appears over it.
        rebuild();
        showProblem(judged.message);
        co_return;
    }
    // Shown over the stock screen: the wizard is about to close.
    QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this);
    QWidget *over = route && route->host() ? route->host() : this;
    QuarvFeedback::showSuccessSnack(over, judged.message);
    // The caller is told before the dialog closes, while the wizard and its options are certain to
    // exist. Closing comes last, with true as the dialog's result.
    if (m_options.onProduced) {
        m_options.onProduced();
    }
    closeQuarvDialog(this, QVariant(true));
}

// Replaces the whole frame from m_state: header, step bars, body and footer. It serves step moves,
// size changes and both ends of a submission, so anything a page must keep has to live in m_state
// and not in its widgets.
void ProductionScreen::rebuild() {
    QWidget *focused = QApplication::focusWidget();
    // Focus is remembered by object name because the widget itself is about to be replaced. A
    // focused widget without a name, or one outside the wizard, leaves the name empty and no focus
    // is restored.
    m_focusName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // The stored updates belong to the page being replaced; they are dropped before the builders
    // run for the new one.
    m_live.clear();
    while (QLayoutItem *item = m_frame->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deletion waits for the event loop because a rebuild often starts in the click of a
            // button inside the very part being removed. Hiding it first keeps it off the screen
            // and lets shownChild() tell old from new.
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting it does not delete the widget
        // it held.
        delete item;
    }
    m_frame->addWidget(buildHeader());
    if (m_state.step != ProductionStep::escolherTipo) {
        auto *indicator = new ProductionStepIndicator(inventory::productionFilledBars(m_state.step), this);
        auto *wrap = new QWidget(this);
        auto *line = new QHBoxLayout(wrap);
        line->setContentsMargins(16, 0, 16, 8);
        line->addWidget(indicator);
        m_frame->addWidget(wrap);
    }
    m_frame->addWidget(productionDivider(this));
    m_body = buildBody();
    m_frame->addWidget(m_body, 1);
    m_frame->addWidget(productionDivider(this));
    m_frame->addWidget(buildFooter());
    // Shown now rather than when the layout gets to it, so the focus can go back.
    for (int i = 0; i < m_frame->count(); ++i) {
        if (QWidget *part = m_frame->itemAt(i)->widget()) {
            part->show();
        }
    }
    // Runs once the new parts exist, so values that depend on the state are filled in before the
    // page fades in.
    refreshLive();
    fadeIn(m_body);
    if (!m_focusName.isEmpty()) {
        if (QWidget *again = shownChild(m_focusName)) {
            again->setFocus(Qt::OtherFocusReason);
        }
    }
    // Emitted after each rebuild, so also when the step is the same, as after a resize or at the
    // start of a submission.
    Q_EMIT stepShown();
}

QWidget *ProductionScreen::shownChild(const QString &name) const {
    // The page just replaced is still there, hidden, until its deletion.
    for (QWidget *child : findChildren<QWidget *>(name)) {
        // isVisibleTo() ignores whether the wizard itself is on show, so a new child is found even
        // before the dialog appears, while the explicitly hidden old one is passed over.
        if (child->isVisibleTo(this)) {
            return child;
        }
    }
    return nullptr;
}

void ProductionScreen::refreshLive() {
    // Works on a copy because an update may lead to rebuild(), which clears and refills m_live in
    // the middle of the loop.
    const QList<std::function<void()>> live = m_live;
    for (const auto &update : live) {
        update();
    }
}

// Fades the page in over 220 ms. Effect and animation both belong to the page, so a rebuild during
// the fade takes them away with it.
void ProductionScreen::fadeIn(QWidget *page) {
    auto *effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", page);
    fade->setDuration(220);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    const QPointer<QWidget> held(page);
    connect(fade, &QPropertyAnimation::finished, page, [held] {
        if (held) {
            // Removing the effect also deletes it, and the page is painted directly again instead
            // of through an offscreen image.
            held->setGraphicsEffect(nullptr);
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget *ProductionScreen::buildHeader() {
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("productionHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 8, 8);
    row->setSpacing(8);
    // The choice page is the first one, so it gets no back button; closing is the way out there.
    if (m_state.step != ProductionStep::escolherTipo) {
        QToolButton *backButton = productionHeaderButton(QuarvGlyph::arrowBack, ProdFrameTexts::kBack, header);
        backButton->setObjectName(QStringLiteral("productionHeaderBack"));
        backButton->setEnabled(!m_state.submitting);
        connect(backButton, &QToolButton::clicked, this, [this] { back(); });
        row->addWidget(backButton);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel *title = productionTextLabel(inventory::productionKindTitle(m_state.kind), true, m_compact ? 1 : 2, header);
    title->setObjectName(QStringLiteral("productionTitle"));
    title->setWordWrap(false);
    texts->addWidget(title);
    QLabel *subtitle = productionMutedLabel(inventory::productionStepSubtitle(m_state), header);
    subtitle->setObjectName(QStringLiteral("productionSubtitle"));
    subtitle->setWordWrap(false);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // Stays enabled during a submission, unlike the back button; submit() allows for the wizard
    // being closed while it waits.
    QToolButton *close = productionHeaderButton(QuarvGlyph::close, ProdFrameTexts::kClose, header);
    close->setObjectName(QStringLiteral("productionHeaderClose"));
    connect(close, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    row->addWidget(close);
    return header;
}

QWidget *ProductionScreen::buildFooter() {
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("productionFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 10, 16, 12);
    row->setSpacing(12);
    // The choice page moves on through its cards, so its footer is an 8 pixel strip without
    // buttons.
    if (m_state.step == ProductionStep::escolherTipo) {
        footer->setFixedHeight(8);
        return footer;
    }
    const bool busy = m_state.submitting;
    // While a submission runs, both footer buttons get an empty action. back() and advance() test
    // the same flag themselves, so a late press has no effect either.
    auto *backButton = new QuarvDialogSecondaryButton(
        {ProdFrameTexts::kBack, busy ? std::function<void()>() : std::function<void()>([this] { back(); })}, footer);
    backButton->setObjectName(QStringLiteral("productionFooterBack"));
    row->addWidget(backButton);
    row->addStretch(1);
    QString label = ProdFrameTexts::kNext;
    QuarvIcon icon = QuarvGlyph::chevronRight;
    switch (m_state.step) {
    case ProductionStep::intro:
        label = ProdFrameTexts::kContinue;
        break;
    case ProductionStep::custosPerda:
        label = ProdFrameTexts::kReview;
        break;
    case ProductionStep::confirmar:
        label = m_compact ? ProdFrameTexts::kFinishShort : ProdFrameTexts::kFinish;
        icon = QuarvGlyph::checkCircle;
        break;
    // origem and saidas keep the label and chevron set above.
    default:
        break;
    }
    QuarvDialogPrimaryButton::Config config;
    config.label = label;
    config.icon = icon;
    if (!busy) {
        config.onPressed = [this] { advance(); };
    }
    auto *main = new QuarvDialogPrimaryButton(std::move(config), footer);
    main->setObjectName(QStringLiteral("productionFooterMain"));
    row->addWidget(main);
    return footer;
}

QWidget *ProductionScreen::buildBody() {
    // Tested before the step, which remains confirmar during a submission; clearing the flag is
    // therefore enough to get the review page back.
    if (m_state.submitting) {
        auto *waiting = new QWidget(this);
        waiting->setObjectName(QStringLiteral("productionSubmitting"));
        auto *column = new QVBoxLayout(waiting);
        column->addStretch(1);
        column->addWidget(new QuarvProgressRing(40, AppColors::current().primary, waiting), 0, Qt::AlignCenter);
        column->addStretch(1);
        return waiting;
    }
    switch (m_state.step) {
    case ProductionStep::escolherTipo:
        return buildChooseKind();
    case ProductionStep::intro:
        return buildIntro();
    case ProductionStep::origem:
        return buildOrigin();
    case ProductionStep::saidas:
        return buildOutputs();
    case ProductionStep::custosPerda:
        return buildCostsLoss();
    case ProductionStep::confirmar:
        return buildReview();
    }
    // Reached for a value outside the named steps; rebuild() puts the result straight into the
    // layout and fades it in, so it must not be null.
    return new QWidget(this);
}

}  // namespace qv

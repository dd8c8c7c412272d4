#include "presentation/widgets/dialog/quarv_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/route_end_watcher.h"
#include "presentation/widgets/paint/text_style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace qv {
namespace {

QColor argbQuarvDialog(quint32 value) {
    return QColor::fromRgba(value);
}

bool notBlank(const QString &text) {
    return !text.trimmed().isEmpty();
}

QString lookText(const QString &labels, const QString &message, const QString &title) {
    return (title + QLatin1Char(' ') + labels + QLatin1Char(' ') + message).toLower();
}

// The tinted disc with the dialog's icon.
class IconDisc : public QWidget {
public:
    IconDisc(int diameter, int iconSize, QColor accent, QuarvIcon icon, QWidget *parent)
        : QWidget(parent), m_iconSize(iconSize), m_accent(std::move(accent)), m_icon(std::move(icon)) {
        setFixedSize(diameter, diameter);
    }
    void setSizes(int diameter, int iconSize) {
        m_iconSize = iconSize;
        setFixedSize(diameter, diameter);
        update();
    }
    const QuarvIcon &icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPointF c = box.center();
        const qreal r = box.width() / 2.0;
        QRadialGradient glow(c, r);
        glow.setColorAt(0.0, withOpacity(m_accent, 0.20));
        glow.setColorAt(0.72, withOpacity(m_accent, 0.10));
        glow.setColorAt(1.0, withOpacity(m_accent, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, r, r);
        p.setBrush(withOpacity(m_accent, 0.12));
        p.setPen(QPen(withOpacity(m_accent, 0.28), 1.0));
        p.drawEllipse(c, r * 0.78, r * 0.78);
        const qreal s = m_iconSize;
        m_icon.paint(&p, QRectF(c.x() - s / 2, c.y() - s / 2, s, s), m_accent);
    }

private:
    int m_iconSize;
    QColor m_accent;
    QuarvIcon m_icon;
};

QLabel *makePill(const QString &text, const QColor &accent, QWidget *parent) {
    auto *pill = new QLabel(text, parent);
    pill->setTextFormat(Qt::PlainText);
    pill->setObjectName(QStringLiteral("quarvContextChip"));
    pill->setFont(pixelFont(14, QFont::DemiBold));
    const AppColors &colors = AppColors::current();
    const QColor fill = withOpacity(accent, 0.12);
    const QColor border = withOpacity(accent, 0.30);
    pill->setStyleSheet(QStringLiteral("QLabel#quarvContextChip { background: rgba(%1,%2,%3,%4); "
                                       "border: 1px solid rgba(%5,%6,%7,%8); border-radius: 12px; "
                                       "padding: 4px 12px; color: %9; }")
                            .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alpha())
                            .arg(border.red()).arg(border.green()).arg(border.blue()).arg(border.alpha())
                            .arg(colors.onSurface.name()));
    pill->setAlignment(Qt::AlignCenter);
    pill->setWordWrap(true);
    return pill;
}

}  // namespace

// ---- Types and looks ----

QuarvDialogTypeStyle quarvDialogTypeStyle(QuarvDialogType type) {
    const AppColors &colors = AppColors::current();
    switch (type) {
    case QuarvDialogType::info:
        return {QuarvGlyph::info, colors.primary, 56};
    case QuarvDialogType::success:
        return {QuarvGlyph::checkCircle, argbQuarvDialog(0xFF22C55E), 64};
    case QuarvDialogType::confirm:
        return {QuarvGlyph::help, colors.primary, 56};
    case QuarvDialogType::warning:
        return {QuarvGlyph::warning, argbQuarvDialog(0xFFDC2626), 56};
    case QuarvDialogType::error:
        return {QuarvGlyph::error, colors.error, 56};
    case QuarvDialogType::danger:
        return {QuarvGlyph::warning, colors.error, 56};
    case QuarvDialogType::price:
        return {QuarvGlyph::priceChange, argbQuarvDialog(0xFFDC2626), 56};
    case QuarvDialogType::payment:
        return {QuarvGlyph::checkCircle, argbQuarvDialog(0xFF22C55E), 64};
    case QuarvDialogType::print:
        return {QuarvGlyph::print, colors.primary, 56};
    case QuarvDialogType::purchase:
        return {QuarvGlyph::shoppingCart, argbQuarvDialog(0xFF388E3C), 64};
    case QuarvDialogType::sale:
        return {QuarvGlyph::pointOfSale, argbQuarvDialog(0xFFF57C00), 64};
    case QuarvDialogType::balanceiro:
        return {QuarvGlyph::scale, argbQuarvDialog(0xFF7C3AED), 64};
    }
    return {QuarvGlyph::info, colors.primary, 56};
}

QList<QuarvDialogAction> quarvDefaultDialogActions() {
    return {QuarvDialogAction{.label = QStringLiteral("Entendi"), .value = {}, .primary = true, .destructive = false}};
}

bool quarvLooksLikeDeletionDialog(const QString &labels, const QString &message, const QString &title) {
    // \b and \w are ASCII here: accented letters count as word boundaries.
    static const QRegularExpression deletion(QStringLiteral(
        "\\b(excluir|excluirá|exclusão|exclusao|remover|remocao|remoção|apagar|deletar|delete)\\b"));
    return deletion.match(lookText(labels, message, title)).hasMatch();
}

bool quarvLooksLikeAppExitDialog(const QString &labels, const QString &message, const QString &title) {
    static const QStringList phrases = {
        QStringLiteral("fechar aplicativo"), QStringLiteral("fechar o aplicativo"),
        QStringLiteral("sair do aplicativo"), QStringLiteral("sair do app"),
        QStringLiteral("encerrar o aplicativo"),
    };
    const QString text = lookText(labels, message, title);
    for (const QString &phrase : phrases) {
        if (text.contains(phrase)) {
            return true;
        }
    }
    return false;
}

std::optional<QuarvIcon> quarvConfirmDialogIcon(const QString &labels, bool destructiveLook,
                                                const QString &message, const QString &title) {
    if (quarvLooksLikeDeletionDialog(labels, message, title)) {
        return QuarvIcon(QuarvGlyph::deleteForever);
    }
    if (quarvLooksLikeAppExitDialog(labels, message, title)) {
        return QuarvIcon(QuarvGlyph::logout);
    }
    if (destructiveLook) {
        return QuarvIcon(QuarvGlyph::warning);
    }
    return std::nullopt;
}

std::optional<QuarvIcon> quarvDefaultDialogIcon(QuarvDialogType type,
                                                const QList<QuarvDialogAction> &actions,
                                                const QString &message, const QString &title) {
    bool destructiveLook = type == QuarvDialogType::danger || type == QuarvDialogType::warning;
    QStringList primaryLabels;
    for (const QuarvDialogAction &a : actions) {
        if (a.primary) {
            primaryLabels.append(a.label);
            destructiveLook = destructiveLook || a.destructive;
        }
    }
    return quarvConfirmDialogIcon(primaryLabels.join(QLatin1Char(' ')), destructiveLook, message, title);
}

// ---- Screen and host ----

int quarvKeyboardHeight() {
    QInputMethod *im = QGuiApplication::inputMethod();
    if (!im || !im->isVisible()) {
        return 0;
    }
    return qMax(0, qRound(im->keyboardRectangle().height()));
}

QuarvScreenMetrics quarvScreenMetricsFor(const QWidget *widget) {
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(widget)) {
        return route->screenMetrics();
    }
    QuarvScreenMetrics m;
    m.keyboardHeight = quarvKeyboardHeight();
    const QWidget *window = widget ? widget->window() : nullptr;
    if (window) {
        m.size = window->size();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m.size = screen->availableGeometry().size();
    }
    m.offeredHeight = m.size.height() - 48 - m.keyboardHeight;
    return m;
}

QWidget *dialogHost(QWidget *context, bool useRoot) {
    QWidget *w = context ? context->window() : nullptr;
    if (!w) {
        w = QApplication::activeWindow();
    }
    if (!w) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const Qt::WindowType kind = top->windowType();
            if (top->isVisible() && kind != Qt::ToolTip && kind != Qt::Popup && kind != Qt::SplashScreen) {
                w = top;
                break;
            }
        }
    }
    if (!w) {
        return nullptr;
    }
    if (useRoot) {
        while (QWidget *parent = w->parentWidget()) {
            w = parent->window();
        }
    }
    return w;
}

// ---- Route ----

QuarvDialogRoute::QuarvDialogRoute(QWidget *host, QWidget *content, QuarvRouteOptions options)
    : QDialog(host, Qt::Dialog | Qt::FramelessWindowHint), m_host(host), m_content(content),
      m_options(options) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizeGripEnabled(false);
    if (m_content) {
        m_content->setParent(this);
        m_content->installEventFilter(this);
        m_content->show();
    }
    if (m_host) {
        m_host->installEventFilter(this);
    }
    followHost();
}

QuarvDialogRoute::~QuarvDialogRoute() {
    if (m_host) {
        m_host->removeEventFilter(this);
    }
}

QuarvScreenMetrics QuarvDialogRoute::screenMetrics() const {
    QuarvScreenMetrics m;
    m.size = size();
    if (m_host) {
        m.size = m_host->size();
    }
    m.keyboardHeight = quarvKeyboardHeight();
    m.offeredHeight = m.size.height() - m_options.insets.top() - m_options.insets.bottom() - m.keyboardHeight;
    return m;
}

QRect QuarvDialogRoute::contentGeometry() const {
    return m_content ? m_content->geometry() : QRect();
}

void QuarvDialogRoute::closeWith(std::optional<QVariant> value) {
    if (value && !value->isValid()) {
        value.reset();
    }
    m_result = std::move(value);
    done(QDialog::Accepted);
}

void QuarvDialogRoute::setLeaveRequestFilter(QObject *owner, std::function<bool()> filter) {
    m_filterOwner = owner;
    m_leaveFilter = std::move(filter);
}

void QuarvDialogRoute::reject() {
    if (m_leaveFilter && m_filterOwner && !m_leaveFilter()) {
        return;
    }
    m_result.reset();
    QDialog::reject();
}

QuarvDialogRoute *QuarvDialogRoute::enclosing(const QWidget *widget) {
    return widget ? qobject_cast<QuarvDialogRoute *>(widget->window()) : nullptr;
}

void QuarvDialogRoute::followHost() {
    QRect area;
    if (m_host) {
        area = QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size());
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid() && geometry() != area) {
        setGeometry(area);
    }
    relayout();
}

void QuarvDialogRoute::relayout() {
    if (!m_content || m_relayingOut) {
        return;
    }
    m_relayingOut = true;
    const QuarvScreenMetrics metrics = screenMetrics();
    QList<QWidget *> all = m_content->findChildren<QWidget *>();
    all.prepend(m_content);
    for (QWidget *w : all) {
        if (auto *adaptive = dynamic_cast<QuarvScreenAdaptive *>(w)) {
            adaptive->adaptToScreen(metrics);
        }
    }
    QRect area = QRect(QPoint(0, 0), size()).marginsRemoved(m_options.insets);
    area.setBottom(area.bottom() - metrics.keyboardHeight);
    if (area.width() < 1 || area.height() < 1) {
        area = QRect(QPoint(0, 0), size());
    }
    const int width = qMax(qMin(m_content->maximumWidth(), area.width()), 1);
    if (QLayout *layout = m_content->layout()) {
        layout->activate();
    }
    int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : -1;
    if (height < 0) {
        height = m_content->sizeHint().height();
    }
    height = qBound(m_content->minimumHeight(), height, m_content->maximumHeight());
    height = qMin(height, area.height());
    const QRect target(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2,
                       width, height);
    if (m_content->geometry() != target) {
        m_content->setGeometry(target);
    }
    m_relayingOut = false;
    update();
}

void QuarvDialogRoute::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors &colors = AppColors::current();
    p.fillRect(rect(), withOpacity(colors.scrim, 0.54));
    if (m_content && m_content->isVisible()) {
        // A soft shadow under the dialog.
        const QRectF box = QRectF(m_content->geometry()).translated(0, 6);
        for (int i = 6; i >= 1; --i) {
            QPainterPath path;
            const qreal grow = i * 2.0;
            path.addRoundedRect(box.adjusted(-grow, -grow, grow, grow), 28 + grow, 28 + grow);
            p.fillPath(path, withOpacity(colors.shadow, 0.025));
        }
    }
}

void QuarvDialogRoute::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    relayout();
}

void QuarvDialogRoute::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    followHost();
}

void QuarvDialogRoute::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::BackButton) {
        reject();
        return;
    }
    if (m_content && !m_content->geometry().contains(event->position().toPoint())) {
        if (m_options.barrierDismissible) {
            reject();
        }
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void QuarvDialogRoute::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Back) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool QuarvDialogRoute::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            followHost();
        }
    } else if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        QTimer::singleShot(0, this, [this] { relayout(); });
    }
    return QDialog::eventFilter(watched, event);
}

QCoro::Task<std::optional<QVariant>> showQuarvDialogRoute(QWidget *context, QWidget *content,
                                                          QuarvRouteOptions options) {
    QWidget *host = dialogHost(context, options.useRootNavigator);
    QPointer<QuarvDialogRoute> route = new QuarvDialogRoute(host, content, options);
    auto watcher = std::make_unique<RouteEndWatcher>();
    QObject::connect(route, &QDialog::finished, watcher.get(), &RouteEndWatcher::fire);
    QObject::connect(route, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    route->open();
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    std::optional<QVariant> result;
    if (route) {
        result = route->routeResult();
        route->hide();
        route->deleteLater();
    }
    co_return result;
}

bool closeQuarvDialog(const QWidget *inside, std::optional<QVariant> value) {
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(inside)) {
        route->closeWith(std::move(value));
        return true;
    }
    return false;
}

// ---- Scroll area ----

QuarvFitScrollArea::QuarvFitScrollArea(QWidget *parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QuarvFitScrollArea::setContent(QWidget *content) {
    setWidget(content);
    if (content) {
        // setWidget() turns the background on; the dialog's surface shows through.
        content->setAutoFillBackground(false);
    }
}

void QuarvFitScrollArea::setFitToContent(bool fit) {
    if (m_fit == fit) {
        return;
    }
    m_fit = fit;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(fit);
    policy.setVerticalPolicy(fit ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    setSizePolicy(policy);
    updateGeometry();
}

int QuarvFitScrollArea::contentHeightFor(int width) const {
    QWidget *content = widget();
    if (!content) {
        return 0;
    }
    int h = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    if (h < 0) {
        h = content->sizeHint().height();
    }
    return qMax(h, content->minimumSizeHint().height());
}

int QuarvFitScrollArea::heightForWidth(int width) const {
    const int frame = frameWidth() * 2;
    const int h = contentHeightFor(qMax(0, width - frame)) + frame;
    return qMin(h, maximumHeight());
}

QSize QuarvFitScrollArea::sizeHint() const {
    const int frame = frameWidth() * 2;
    const int w = (widget() ? widget()->sizeHint().width() : 0) + frame;
    if (!m_fit) {
        return {w, 48};
    }
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

QSize QuarvFitScrollArea::minimumSizeHint() const {
    return {0, 0};
}

bool QuarvFitScrollArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

// ---- Frame, card, scroll body ----

QuarvDialogFrame::QuarvDialogFrame(QWidget *child, QWidget *parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (child) {
        setChild(child);
    }
}

void QuarvDialogFrame::setChild(QWidget *child) {
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item;
    }
    if (child) {
        m_layout->addWidget(child);
    }
}

void QuarvDialogFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 28, 28);
    p.fillPath(path, AppColors::current().surfaceContainerHigh);
}

QuarvDialogDetailCard::QuarvDialogDetailCard(QColor accentColor, QWidget *child, QWidget *parent)
    : QWidget(parent), m_accent(std::move(accentColor)), m_child(child) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (m_child) {
        // Transparent, so the press effects of rows and buttons inside show.
        m_child->setAutoFillBackground(false);
        layout->addWidget(m_child);
    }
}

void QuarvDialogDetailCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, withOpacity(AppColors::current().surfaceContainerLowest, 0.65));
    p.setPen(QPen(withOpacity(m_accent, 0.35), 1.0));
    p.drawPath(path);
}

QuarvDialogScrollBody::QuarvDialogScrollBody(QWidget *child, QWidget *parent) : QuarvFitScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContent(child);
}

// ---- Action bar ----

QuarvDialogActionBar::QuarvDialogActionBar(QList<QWidget *> children, std::optional<bool> stacked,
                                           QWidget *parent)
    : QWidget(parent), m_children(std::move(children)), m_stacked(stacked) {
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *child : m_children) {
        m_layout->addWidget(child);
    }
    const QuarvScreenMetrics metrics = quarvScreenMetricsFor(this);
    m_screenWidth = metrics.size.width();
    arrange(m_stacked.value_or(!(m_screenWidth >= 520 && m_children.size() <= 2)));
}

void QuarvDialogActionBar::setStacked(std::optional<bool> stacked) {
    m_stacked = stacked;
    arrange(m_stacked.value_or(!(m_screenWidth >= 520 && m_children.size() <= 2)));
}

void QuarvDialogActionBar::adaptToScreen(const QuarvScreenMetrics &metrics) {
    m_screenWidth = metrics.size.width();
    if (!m_stacked) {
        arrange(!(m_screenWidth >= 520 && m_children.size() <= 2));
    }
}

void QuarvDialogActionBar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_stacked) {
        adaptToScreen(quarvScreenMetricsFor(this));
    }
}

void QuarvDialogActionBar::arrange(bool column) {
    m_column = column;
    m_layout->setDirection(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(column ? 10 : 12);
    for (int i = 0; i < m_children.size(); ++i) {
        QWidget *child = m_children.at(i);
        m_layout->setStretch(i, column ? 0 : 1);
        // Equal shares in a row, whatever the labels' lengths.
        QSizePolicy policy = child->sizePolicy();
        policy.setHorizontalPolicy(column ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        child->setSizePolicy(policy);
        child->setMinimumWidth(column ? 0 : child->minimumSizeHint().width());
    }
    updateGeometry();
}

// ---- Shell ----

QuarvDialogShell::Metrics QuarvDialogShell::computeMetrics(const Config &config,
                                                           const QuarvScreenMetrics &screen) {
    Metrics m;
    const qreal w = screen.size.width();
    const qreal h = screen.size.height();
    const qreal keyboard = screen.keyboardHeight;
    const qreal frameInset = config.dense ? 16 : 48;
    m.availableHeight = qMax<qreal>(240, h - frameInset - keyboard - 16);

    const int buttons = static_cast<int>(!config.footer.isEmpty() ? config.footer.size() : config.actions.size());
    m.hasActionArea = buttons > 0;
    m.stacked = w < 520 || buttons >= 3;
    if (!m.hasActionArea) {
        m.actionsHeight = 0;
    } else if (m.stacked) {
        m.actionsHeight = 44.0 * buttons + qMax(0, 10 * (buttons - 1));
    } else {
        m.actionsHeight = 48;
    }

    m.padding = config.dense ? QMargins(20, 12, 20, 12) : QMargins(28, 32, 28, 24);
    const qreal verticalPadding = m.padding.top() + m.padding.bottom();
    m.discDiameter = config.compactHeader ? 64 : 88;
    m.iconSize = config.compactHeader ? 36 : quarvDialogTypeStyle(config.type).iconSize;
    m.gapUnderDisc = config.dense ? 10 : 22;
    m.detailsGap = config.dense ? 10 : 16;
    m.actionsGap = config.dense ? 12 : 22;

    const bool hasDetails = config.details != nullptr;
    qreal e = verticalPadding + m.discDiameter + m.gapUnderDisc + 44;
    if (notBlank(config.contextChip)) {
        e += 48;
    }
    if (notBlank(config.message)) {
        e += 60;
    }
    if (hasDetails) {
        e += m.detailsGap;
    }
    if (m.hasActionArea) {
        e += m.actionsGap + m.actionsHeight;
    }
    m.headerEstimate = e;

    const qreal a = m.availableHeight;
    const qreal detailsCap = config.detailsMaxHeight.value_or(qMax<qreal>(0.55 * a, 120));
    m.detailsHeight = qMin(detailsCap, qMax<qreal>(a - e, 96));
    m.scrollLimit = qMax<qreal>(a - verticalPadding - (m.hasActionArea ? m.actionsGap + m.actionsHeight : 0), 120);

    const bool offeredFinite = screen.offeredHeight > 0;
    if (config.dense && hasDetails) {
        m.arrangement = Arrangement::denseFill;
    } else if (config.scrollable && m.hasActionArea && offeredFinite && screen.offeredHeight < e + 24) {
        m.arrangement = Arrangement::flexibleScroll;
    } else if (config.scrollable) {
        m.arrangement = Arrangement::fittedScroll;
    } else {
        m.arrangement = Arrangement::plain;
    }
    return m;
}

QuarvDialogShell::QuarvDialogShell(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_accent = m_config.accentColor.value_or(quarvDialogTypeStyle(m_config.type).accent);
    m_actionColor = m_config.primaryActionColor.value_or(m_accent);
    m_metrics = computeMetrics(m_config, quarvScreenMetricsFor(this));
    build();
    applyMetrics();
}

QuarvIcon QuarvDialogShell::shownIcon() const {
    if (m_config.icon && !m_config.icon->isNull()) {
        return *m_config.icon;
    }
    return QuarvIcon(quarvDialogTypeStyle(m_config.type).icon);
}

void QuarvDialogShell::build() {
    const AppColors &colors = AppColors::current();
    setMaximumWidth(qRound(m_config.maxWidth));

    // Header: disc, title, chip, message.
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("quarvDialogHeader"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    m_disc = new IconDisc(m_metrics.discDiameter, m_metrics.iconSize, m_accent, shownIcon(), header);
    m_disc->setObjectName(QStringLiteral("quarvDialogIconDisc"));
    headerLayout->addWidget(m_disc, 0, Qt::AlignHCenter);
    headerLayout->addSpacing(m_metrics.gapUnderDisc);

    auto *title = new QLabel(m_config.title, header);
    title->setObjectName(QStringLiteral("quarvDialogTitle"));
    title->setFont(pixelFont(24, QFont::Bold));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText);
    setTextColor(title, colors.onSurface);
    headerLayout->addWidget(title);

    const QString chip = m_config.contextChip.trimmed();
    if (!chip.isEmpty()) {
        headerLayout->addSpacing(12);
        headerLayout->addWidget(makePill(chip, m_accent, header), 0, Qt::AlignHCenter);
    }
    const QString message = m_config.message.trimmed();
    if (!message.isEmpty()) {
        headerLayout->addSpacing(16);
        auto *label = new QLabel(message, header);
        label->setObjectName(QStringLiteral("quarvDialogMessage"));
        label->setFont(pixelFont(14, QFont::Normal));
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        setTextColor(label, colors.onSurfaceVariant);
        headerLayout->addWidget(label);
    }

    // Body: header and details.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("quarvDialogBody"));
    m_body->setAutoFillBackground(false);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(header);
    const bool denseFill = m_config.dense && m_config.details;
    if (m_config.details) {
        bodyLayout->addSpacing(m_metrics.detailsGap);
        if (denseFill && m_config.scrollable) {
            m_detailsScroll = new QuarvFitScrollArea;
            m_detailsScroll->setFitToContent(false);
            m_detailsScroll->setContent(m_config.details);
            bodyLayout->addWidget(m_detailsScroll, 1);
        } else {
            bodyLayout->addWidget(m_config.details, denseFill ? 1 : 0);
        }
    }

    // Action area: the footer, or one button per action.
    QList<QWidget *> buttons;
    if (!m_config.footer.isEmpty()) {
        buttons = m_config.footer;
    } else {
        for (const QuarvDialogAction &action : m_config.actions) {
            auto press = [onAction = m_config.onAction, action] {
                if (onAction) {
                    onAction(action);
                }
            };
            if (action.primary || action.destructive) {
                buttons.append(new QuarvDialogPrimaryButton({.label = action.label,
                                                             .onPressed = press,
                                                             .accent = m_actionColor,
                                                             .destructive = action.destructive,
                                                             .icon = {},
                                                             .fullWidth = m_metrics.stacked,
                                                             .autofocus = false}));
            } else {
                buttons.append(new QuarvDialogSecondaryButton(
                    {.label = action.label, .onPressed = press, .fullWidth = m_metrics.stacked}));
            }
        }
    }

    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(m_metrics.padding);
    m_root->setSpacing(0);
    if (m_config.scrollable && !denseFill) {
        m_bodyScroll = new QuarvFitScrollArea;
        m_bodyScroll->setObjectName(QStringLiteral("quarvDialogScroll"));
        m_bodyScroll->setContent(m_body);
        m_root->addWidget(m_bodyScroll);
    } else {
        m_root->addWidget(m_body, denseFill ? 1 : 0);
    }
    if (!buttons.isEmpty()) {
        m_actionArea = new QWidget;
        m_actionArea->setObjectName(QStringLiteral("quarvDialogActions"));
        auto *areaLayout = new QVBoxLayout(m_actionArea);
        areaLayout->setContentsMargins(0, m_metrics.actionsGap, 0, 0);
        areaLayout->setSpacing(0);
        m_actionBar = new QuarvDialogActionBar(buttons, m_metrics.stacked, m_actionArea);
        areaLayout->addWidget(m_actionBar);
        m_root->addWidget(m_actionArea);
    }
}

void QuarvDialogShell::applyMetrics() {
    const Metrics &m = m_metrics;
    if (auto *disc = static_cast<IconDisc *>(m_disc)) {
        disc->setSizes(m.discDiameter, m.iconSize);
    }
    if (m_actionBar) {
        m_actionBar->setStacked(m.stacked);
        if (m_config.footer.isEmpty()) {
            for (QWidget *button : m_actionBar->buttons()) {
                if (auto *primary = qobject_cast<QuarvDialogPrimaryButton *>(button)) {
                    primary->setFullWidth(m.stacked);
                } else if (auto *secondary = qobject_cast<QuarvDialogSecondaryButton *>(button)) {
                    secondary->setFullWidth(m.stacked);
                }
            }
        }
    }
    const int a = qRound(m.availableHeight);
    int minimum = 0;
    switch (m.arrangement) {
    case Arrangement::denseFill:
        minimum = qRound(0.92 * m.availableHeight);
        break;
    case Arrangement::flexibleScroll:
        m_bodyScroll->setFitToContent(false);
        m_bodyScroll->setMaximumHeight(QWIDGETSIZE_MAX);
        m_root->setStretchFactor(m_bodyScroll, 1);
        minimum = a;
        break;
    case Arrangement::fittedScroll:
        m_bodyScroll->setFitToContent(true);
        m_bodyScroll->setMaximumHeight(qRound(m.scrollLimit));
        m_root->setStretchFactor(m_bodyScroll, 0);
        break;
    case Arrangement::plain:
        if (m_config.details) {
            m_config.details->setMaximumHeight(qRound(m.detailsHeight));
        }
        break;
    }
    setMinimumHeight(qMin(minimum, a));
    setMaximumHeight(a);
    updateGeometry();
}

void QuarvDialogShell::adaptToScreen(const QuarvScreenMetrics &metrics) {
    m_metrics = computeMetrics(m_config, metrics);
    applyMetrics();
}

void QuarvDialogShell::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!QuarvDialogRoute::enclosing(this)) {
        adaptToScreen(quarvScreenMetricsFor(this));
    }
}

// ---- Dialog ----

QuarvDialog::QuarvDialog(Config config, QWidget *parent) : QuarvDialogFrame(nullptr, parent) {
    std::optional<QuarvIcon> icon = config.icon;
    if (!icon) {
        icon = quarvDefaultDialogIcon(config.type, config.actions, config.message, config.title);
    }
    QuarvDialogShell::Config shell;
    shell.type = config.type;
    shell.title = config.title;
    shell.message = config.message;
    shell.contextChip = config.contextChip;
    shell.details = config.details;
    shell.detailsMaxHeight = config.detailsMaxHeight;
    shell.actions = config.actions;
    shell.icon = icon;
    shell.accentColor = config.accentColor;
    shell.primaryActionColor = config.primaryActionColor;
    shell.onAction = config.onAction;
    shell.maxWidth = config.maxWidth;
    shell.compactHeader = config.compactHeader;
    shell.dense = false;
    shell.scrollable = config.scrollable;
    m_shell = new QuarvDialogShell(std::move(shell), this);
    setChild(m_shell);
    setMaximumWidth(qRound(config.maxWidth));
}

QCoro::Task<std::optional<QVariant>> showQuarvDialog(QWidget *context, QString title, QuarvDialogType type,
                                                     QuarvDialogOptions options) {
    const QList<QuarvDialogAction> actions = options.actions.value_or(quarvDefaultDialogActions());
    std::optional<QuarvIcon> icon = options.icon;
    if (!icon) {
        icon = quarvDefaultDialogIcon(type, actions, options.message, title);
    }
    const bool dismissible =
        options.barrierDismissible.value_or(options.priority == QuarvDialogPriority::normal);

    auto self = std::make_shared<QPointer<QWidget>>();
    QuarvDialog::Config config;
    config.type = type;
    config.title = title;
    config.message = options.message;
    config.contextChip = options.contextChip;
    config.details = options.details;
    config.detailsMaxHeight = options.detailsMaxHeight;
    config.actions = actions;
    config.icon = icon;
    config.accentColor = options.accentColor;
    config.primaryActionColor = options.primaryActionColor;
    config.onAction = [self](const QuarvDialogAction &action) {
        if (*self) {
            closeQuarvDialog(*self, action.value);
        }
    };
    config.maxWidth = 420;
    config.compactHeader = false;
    config.scrollable = true;
    auto *dialog = new QuarvDialog(std::move(config));
    *self = dialog;

    QuarvRouteOptions route;
    route.barrierDismissible = dismissible;
    route.useRootNavigator = options.useRootNavigator;
    const std::optional<QVariant> result = co_await showQuarvDialogRoute(context, dialog, route);
    co_return result;
}

}  // namespace qv

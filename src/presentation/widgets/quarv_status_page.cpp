/*
 * Shows one of three pages, for loading, error or empty, in a stacked layout, and hides itself in
 * the content state. setState() and the part accessors go through column(), which builds a page
 * from m_options on first use and keeps it from then on. Parts the options leave out keep null
 * pointers, so an accessor can return null even after its page is built. Both buttons check
 * m_state when clicked and emit their signal only in the state they belong to.
 */
#include "presentation/widgets/quarv_status_page.h"

#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qv {

namespace {

QLabel *centredLine(const QString &text, bool wrap, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap);
    return label;
}

void nameIfGiven(QObject *object, const QString &name) {
    if (!name.isEmpty()) {
        object->setObjectName(name);
    }
}

}  // namespace

QuarvStatusPage::QuarvStatusPage(State initial, QuarvStatusPageOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    // Named before the style sheet is made: its #%1 selector takes objectName(), which keeps the
    // fill from applying to the child widgets.
    nameIfGiven(this, m_options.objectName);
    if (m_options.fill.isValid()) {
        // A QWidget subclass needs this attribute for its style sheet background to be drawn.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                          .arg(objectName(), m_options.fill.name(QColor::HexArgb))
                          .arg(m_options.fillRadius));
    }
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // No page is built here and m_state keeps its default, content, so the first setState() to
    // another state will call show().
    if (initial == State::content) {
        hide();
        return;
    }
    m_state = initial;
    m_stack->setCurrentWidget(column(initial).widget);
}

void QuarvStatusPage::setState(State state) {
    const State before = m_state;
    m_state = state;
    if (state == State::content) {
        hide();
        return;
    }
    m_stack->setCurrentWidget(column(state).widget);
    // show() runs only on the way out of content. Between the other states just the stack's
    // current page changes, so a page that sits in its owner's stack is not made visible from
    // here.
    if (before == State::content) {
        show();
    }
}

void QuarvStatusPage::showError(const QString &message) {
    if (!message.isEmpty()) {
        setMessage(message);
    }
    setState(State::error);
}

void QuarvStatusPage::setTitle(const QString &title) { titleLabel()->setText(title); }

void QuarvStatusPage::setMessage(const QString &message) { messageLabel()->setText(message); }

void QuarvStatusPage::setEmptyText(const QString &text) { emptyLabel()->setText(text); }

void QuarvStatusPage::setLoadingText(const QString &text) {
    // Null when the options asked for no loading line; the text is then dropped.
    if (QLabel *label = loadingLabel()) {
        label->setText(text);
    }
}

void QuarvStatusPage::setProgress(int value) {
    // With the ring there is no bar, and the value is ignored.
    if (QProgressBar *bar = progressBar()) {
        bar->setValue(value);
    }
}

QLabel *QuarvStatusPage::iconLabel() {
    // Called for its side effect: it builds the error page, and m_icon with it, if that has not
    // happened yet. Without showIcon, m_icon stays null.
    column(State::error);
    return m_icon;
}

QLabel *QuarvStatusPage::titleLabel() {
    column(State::error);
    return m_title;
}

QLabel *QuarvStatusPage::messageLabel() {
    column(State::error);
    return m_message;
}

QPushButton *QuarvStatusPage::retryButton() {
    column(State::error);
    return m_retry;
}

QLabel *QuarvStatusPage::emptyLabel() {
    column(State::empty);
    return m_emptyText;
}

QPushButton *QuarvStatusPage::emptyActionButton() {
    column(State::empty);
    return m_emptyAction;
}

QLabel *QuarvStatusPage::loadingLabel() {
    column(State::loading);
    return m_loadingText;
}

QWidget *QuarvStatusPage::busyIndicator() {
    column(State::loading);
    return m_busy;
}

QProgressBar *QuarvStatusPage::progressBar() { return qobject_cast<QProgressBar *>(busyIndicator()); }

void QuarvStatusPage::addBelow(State state, QWidget *widget, int gap, Qt::Alignment alignment) {
    // The content state has no page of its own, and column() would hand back the error page for
    // it.
    if (state == State::content) {
        return;
    }
    QBoxLayout *layout = column(state).layout;
    if (!hasClosingStretch()) {
        if (gap > 0) {
            layout->addSpacing(gap);
        }
        layout->addWidget(widget, 0, isRow() ? Qt::Alignment() : alignment);
        return;
    }
    // Before the closing stretch.
    if (gap > 0) {
        // The closing stretch is the last item, so index count() - 1 lies just before it; count()
        // is read again below because the gap has shifted it. With stretch, text, stretch (count
        // 3) the gap goes in at 2 and the widget at 3, giving stretch, text, gap, widget, stretch.
        layout->insertSpacing(layout->count() - 1, gap);
    }
    layout->insertWidget(layout->count() - 1, widget, 0, isRow() ? Qt::Alignment() : alignment);
}

QuarvStatusPage::Column &QuarvStatusPage::column(State state) {
    // Any state other than loading and empty picks the error page, so callers deal with content
    // before coming here.
    Column &column = state == State::loading ? m_loading : state == State::empty ? m_empty : m_error;
    if (column.widget) {
        return column;
    }
    column.widget = new QWidget(this);
    column.layout = isRow() ? static_cast<QBoxLayout *>(new QHBoxLayout(column.widget))
                            : static_cast<QBoxLayout *>(new QVBoxLayout(column.widget));
    // Margins from the options win. Otherwise a row gets none unless rowStyleMargins is set, and a
    // column keeps the style's.
    if (m_options.margins) {
        column.layout->setContentsMargins(*m_options.margins);
    } else if (isRow() && !m_options.rowStyleMargins) {
        column.layout->setContentsMargins(0, 0, 0, 0);
    }
    if (m_options.spacing) {
        column.layout->setSpacing(*m_options.spacing);
    }
    const bool centred = hasClosingStretch();
    // addBelow() relies on the same hasClosingStretch() test to know whether the last item is a
    // stretch, so the two must stay in step.
    if (centred) {
        column.layout->addStretch(1);
    }
    if (state == State::loading) {
        buildLoading(column);
    } else if (state == State::empty) {
        buildEmpty(column);
    } else {
        buildError(column);
    }
    if (centred) {
        column.layout->addStretch(1);
    }
    // The first page added becomes the stack's current one and later ones leave it alone, so an
    // accessor can build a page without bringing it into view.
    m_stack->addWidget(column.widget);
    return column;
}

void QuarvStatusPage::buildLoading(Column &column) {
    if (!m_options.loadingText.isEmpty() || m_options.showLoadingText) {
        m_loadingText = centredLine(m_options.loadingText, m_options.wrapLoading, column.widget);
    }
    if (m_loadingText && !m_options.loadingTextBelow) {
        column.layout->addWidget(m_loadingText);
    }
    Qt::Alignment busyAlignment = Qt::AlignHCenter;
    if (m_options.busy == QuarvStatusBusy::ring) {
        m_busy = new QuarvProgressRing(m_options.ringDiameter, m_options.busyColor, column.widget);
    } else {
        auto *bar = new QProgressBar(column.widget);
        // A range of 0 to 0 makes Qt show a busy bar. With barMaximum 50, setProgress(25) fills
        // half of it.
        bar->setRange(0, m_options.barMaximum);
        bar->setTextVisible(false);
        if (m_options.barWidth <= 0) {
            // Without an alignment the bar fills the layout's width; a centred one would only get
            // the width of its size hint.
            busyAlignment = Qt::Alignment();
        } else if (m_options.barWidthFixed) {
            bar->setFixedWidth(m_options.barWidth);
        } else {
            bar->setMaximumWidth(m_options.barWidth);
        }
        if (m_options.barHeight > 0) {
            bar->setFixedHeight(m_options.barHeight);
        }
        m_busy = bar;
    }
    nameIfGiven(m_busy, m_options.busyObjectName);
    column.layout->addWidget(m_busy, 0, busyAlignment);
    if (m_loadingText && m_options.loadingTextBelow) {
        if (m_options.loadingTextGap > 0) {
            column.layout->addSpacing(m_options.loadingTextGap);
        }
        column.layout->addWidget(m_loadingText);
    }
}

void QuarvStatusPage::buildError(Column &column) {
    QBoxLayout *layout = column.layout;
    if (m_options.showIcon) {
        m_icon = new QLabel(column.widget);
        m_icon->setAlignment(Qt::AlignCenter);
        nameIfGiven(m_icon, m_options.iconObjectName);
        layout->addWidget(m_icon, 0, isRow() ? Qt::Alignment() : Qt::AlignHCenter);
        if (m_options.gapAfterIcon > 0) {
            layout->addSpacing(m_options.gapAfterIcon);
        }
    }
    if (!m_options.title.isEmpty() || !m_options.titleObjectName.isEmpty()) {
        m_title = centredLine(m_options.title, true, column.widget);
        nameIfGiven(m_title, m_options.titleObjectName);
        if (m_options.titleFont) {
            m_title->setFont(*m_options.titleFont);
        } else {
            // Starts from the label's own font so that only the weight changes.
            QFont bold = m_title->font();
            bold.setBold(true);
            m_title->setFont(bold);
        }
        layout->addWidget(m_title);
        if (m_options.gapAfterTitle > 0) {
            layout->addSpacing(m_options.gapAfterTitle);
        }
    }
    m_message = centredLine(m_options.message, m_options.wrapMessage, column.widget);
    // Replaces the centring done by centredLine(): a given alignment wins, then the row's left
    // one.
    if (m_options.messageAlignment) {
        m_message->setAlignment(*m_options.messageAlignment);
    } else if (isRow()) {
        m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    nameIfGiven(m_message, m_options.messageObjectName);
    if (m_options.messageFont) {
        m_message->setFont(*m_options.messageFont);
    }
    // Applied after messageFont, so with both set the family and weight come from that font and
    // the size from here.
    if (m_options.messagePixelSize > 0) {
        QFont sized = m_message->font();
        sized.setPixelSize(m_options.messagePixelSize);
        m_message->setFont(sized);
    }
    if (m_options.messageColor.isValid()) {
        setTextColor(m_message, m_options.messageColor);
    }
    // In a row that is not centred the stretch is 1: the text takes the spare width and pushes the
    // button to the end. In the other arrangements it is 0.
    layout->addWidget(m_message, rowTextStretch());
    if (!m_options.showRetry) {
        return;
    }
    if (m_options.gapBeforeButton > 0) {
        layout->addSpacing(m_options.gapBeforeButton);
    }
    m_retry = makeButton(m_options.retryLabel, m_options.retryIcon, m_options.retryObjectName, column.widget);
    // The state is read at click time: once a handler has moved the page to loading, a further
    // click emits nothing.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_state == State::error) {
            emit retryRequested();
        }
    });
    layout->addWidget(m_retry, 0, isRow() ? Qt::Alignment() : m_options.retryAlignment.value_or(Qt::AlignHCenter));
}

void QuarvStatusPage::buildEmpty(Column &column) {
    m_emptyText = centredLine(m_options.emptyText, m_options.wrapEmpty, column.widget);
    nameIfGiven(m_emptyText, m_options.emptyObjectName);
    if (m_options.emptyColor.isValid()) {
        setTextColor(m_emptyText, m_options.emptyColor);
    }
    column.layout->addWidget(m_emptyText, rowTextStretch());
    // Without a label there is no button, even if an icon or a name was given, and m_emptyAction
    // stays null.
    if (m_options.emptyActionLabel.isEmpty()) {
        return;
    }
    m_emptyAction = makeButton(m_options.emptyActionLabel, m_options.emptyActionIcon,
                               m_options.emptyActionObjectName, column.widget);
    connect(m_emptyAction, &QPushButton::clicked, this, [this] {
        if (m_state == State::empty) {
            emit emptyActionRequested();
        }
    });
    column.layout->addWidget(m_emptyAction, 0, isRow() ? Qt::Alignment() : Qt::AlignHCenter);
}

QPushButton *QuarvStatusPage::makeButton(const QString &label, const QIcon &icon, const QString &objectName,
                                         QWidget *parent) const {
    auto *button = new QPushButton(icon, label, parent);
    nameIfGiven(button, objectName);
    // Tests whether the option holds a value, not the value itself, so a given false is still
    // passed on to the button.
    if (m_options.buttonsAutoDefault) {
        button->setAutoDefault(*m_options.buttonsAutoDefault);
    }
    return button;
}

}  // namespace qv

/*
 * Shows suggestions under a text field while the operator types. Typing goes through onTextEdited
 * to the model, whose resets come back as requestPanelSync; that queues one syncPanel, which
 * builds the panel on the window if needed, fills it, places it, and shows or hides it. A row
 * taken by mouse, by Enter or by leaving the field goes through chooseRow and acceptChoice.
 * m_query holds only text typed by hand and, together with the focus and m_keepOpen, decides
 * whether the list may be open.
 */
#include "presentation/widgets/input/typeahead_field.h"

#include "core/clock/clock.h"
#include "presentation/widgets/input/typeahead_options_model.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

constexpr int kCompactRowHeight = 30;
constexpr int kCompactTwoLineRowHeight = 46;
constexpr int kCompactRowPadding = 4;
constexpr int kUniformRowPadding = 6;

// A text field the focus can rest in: where an operator who left the field
// with Tab or a click on the next field is now typing.
bool isTypingField(const QWidget *widget) {
    return qobject_cast<const QLineEdit *>(widget) != nullptr || qobject_cast<const QTextEdit *>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit *>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

// A 10 point font becomes 8.5 points. Both sizeHint and paint take the subtitle's font from here,
// so the height reserved for a row matches what is drawn in it.
QFont typeaheadSubtitleFont(const QFont &base) {
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.85);
    return small;
}

// Draws text on at most two lines inside rect; what does not fit ends with an
// ellipsis on the second line.
void drawTypeaheadTwoLines(QPainter *painter, const QRect &rect, const QString &text, const QFont &font) {
    const QFontMetrics metrics(font);
    // The layout creates a single line, only to learn where the text breaks at this width. The
    // rest is not wrapped further but drawn as one line cut by the font metrics, which is what
    // limits the text to two lines.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return;
    }
    first.setLineWidth(rect.width());
    const int firstEnd = first.textStart() + first.textLength();
    layout.endLayout();
    if (firstEnd >= text.size()) {
        painter->drawText(QRect(rect.left(), rect.top(), rect.width(), metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    painter->drawText(QRect(rect.left(), rect.top(), rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      text.left(firstEnd).trimmed());
    painter->drawText(QRect(rect.left(), rect.top() + metrics.height(), rect.width(), metrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(text.mid(firstEnd).trimmed(), Qt::ElideRight, rect.width()));
}

// One dense row per option: the text on one line, cut with an ellipsis, and
// the subtitle under it when there is one. Uniform rows all have room for a
// subtitle on two lines; compact rows are as high as their texts need.
class TypeaheadOptionDelegate final : public QStyledItemDelegate {
public:
    TypeaheadOptionDelegate(bool uniformRows, QObject *parent)
        : QStyledItemDelegate(parent), m_uniformRows(uniformRows) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        if (m_uniformRows) {
            const QFontMetrics text(option.font);
            const QFontMetrics small(typeaheadSubtitleFont(option.font));
            // Text 16 high and a subtitle font 14 high give 12 + 16 + 2 + 28 = 58. The index is
            // not read here, so a row without a subtitle is as high as the others; the list's
            // setUniformItemSizes(true) depends on that.
            return {option.rect.width(), kUniformRowPadding * 2 + text.height() + 2 + small.height() * 2};
        }
        const bool twoLines = !index.data(TypeaheadOptionsModel::kSubtitleRole).toString().isEmpty();
        return {option.rect.width(), twoLines ? kCompactTwoLineRowHeight : kCompactRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // The style draws the background and the selection from this copy; with the text left in,
        // it would paint the text as well, under the two parts drawn below.
        base.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

        const int padding = m_uniformRows ? kUniformRowPadding : kCompactRowPadding;
        const QRect area = option.rect.adjusted(10, padding, -10, -padding);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics textMetrics(option.font);
        const QRect textRect(area.left(), area.top(), area.width(), textMetrics.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          textMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width()));
        const QString subtitle = index.data(TypeaheadOptionsModel::kSubtitleRole).toString();
        if (!subtitle.isEmpty()) {
            const QFont small = typeaheadSubtitleFont(option.font);
            painter->setFont(small);
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            const QFontMetrics smallMetrics(small);
            // One line high. In uniform rows only its left, top and width matter, because
            // drawTypeaheadTwoLines places both lines by the font's height and goes past the
            // bottom.
            const QRect subtitleRect(area.left(), textRect.bottom() + 2, area.width(), smallMetrics.height());
            if (m_uniformRows) {
                drawTypeaheadTwoLines(painter, subtitleRect, subtitle, small);
            } else {
                painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter,
                                  smallMetrics.elidedText(subtitle, Qt::ElideRight, area.width()));
            }
        }
        painter->restore();
    }

private:
    bool m_uniformRows = false;
};

}  // namespace

TypeaheadField::TypeaheadField(Behaviour behaviour, Look look, QWidget *parent)
    : QWidget(parent),
      m_behaviour(behaviour),
      m_look(std::move(look)),
      m_field(new QLineEdit(this)),
      m_blurTimer(new ClockTimer(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    // Focus given to this widget lands in the line edit, which is why focus changes are caught by
    // the filter on m_field and not by handlers of this widget.
    setFocusProxy(m_field);
    m_field->installEventFilter(this);

    // QLineEdit sends textEdited only for the user's edits but textChanged for setText too.
    // Searching hangs on the first alone, so a text set by code starts no search.
    connect(m_field, &QLineEdit::textEdited, this, &TypeaheadField::onTextEdited);
    connect(m_field, &QLineEdit::textChanged, this, &TypeaheadField::syncPanelFromField);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_behaviour.enterTakesFirstOption) {
            confirmFirstOptionOrForward();
        } else {
            Q_EMIT submitted(m_field->text());
        }
        // After a choice the query is already empty, so the focus loss caused here does not make
        // onFocusLost choose a second time.
        if (m_behaviour.moveFocusOnSubmit) {
            moveFocusToNextField();
        }
    });

    m_blurTimer->setSingleShot(true);
    m_blurTimer->setInterval(m_behaviour.keepOpenAfterBlur);
    // Ends the time of grace after a focus loss; the sync then hides the list unless the field has
    // the focus again.
    connect(m_blurTimer, &ClockTimer::timeout, this, [this] {
        m_keepOpen = false;
        requestPanelSync();
    });
}

TypeaheadField::~TypeaheadField() {
    m_blurTimer->stop();
    // The list lives on the window, not under this widget.
    delete m_panel.data();
}

// A null model is accepted: shouldShowPanel then answers false and the queued sync hides the list.
// The former model is disconnected first, so its resets no longer reach the panel and setting the
// same model twice leaves one connection.
void TypeaheadField::setModel(TypeaheadOptionsModel *model) {
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    if (m_list) {
        m_list->setModel(model);
    }
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            if (m_panel && m_list) {
                m_list->scrollToTop();
            }
            requestPanelSync();
        });
    }
    requestPanelSync();
}

QString TypeaheadField::text() const { return m_field->text(); }
void TypeaheadField::setText(const QString &text) { m_field->setText(text); }
void TypeaheadField::clear() { m_field->clear(); }
void TypeaheadField::setPlaceholderText(const QString &text) { m_field->setPlaceholderText(text); }
void TypeaheadField::setValidator(const QValidator *validator) { m_field->setValidator(validator); }

bool TypeaheadField::isPanelVisible() const { return m_panel && !m_panel->isHidden(); }

void TypeaheadField::onTextEdited(const QString &text) {
    Q_EMIT textEdited(text);
    m_query = text.trimmed();
    if (m_model) {
        // Spaces alone trim to an empty query, which clears the options instead of searching for
        // blanks.
        if (m_query.isEmpty()) {
            m_model->clear();
        } else {
            m_model->search(m_query);
        }
    }
    requestPanelSync();
}

void TypeaheadField::syncPanelFromField() {
    // A text set from outside (the owner cleared or filled the field).
    if (!m_field->text().trimmed().isEmpty()) {
        return;
    }
    // Clears only while a query, options or a running load remain, so emptying an idle field does
    // not reset the model again.
    if (!m_query.isEmpty() || (m_model && (m_model->rowCount() > 0 || m_model->isLoading()))) {
        m_query.clear();
        if (m_model) {
            m_model->clear();
        }
        requestPanelSync();
    }
}

void TypeaheadField::confirmFirstOptionOrForward() {
    if (m_model && m_model->rowCount() > 0) {
        chooseRow(0);
        return;
    }
    Q_EMIT submitted(m_field->text());
}

void TypeaheadField::chooseRow(int row) {
    if (!m_model || row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // The model must be asked before acceptChoice, which clears it and would leave the row number
    // pointing at nothing.
    const QString fieldText = m_model->choose(row);
    acceptChoice(fieldText);
}

void TypeaheadField::acceptChoice(const QString &fieldText) {
    m_blurTimer->stop();
    m_keepOpen = false;
    m_query.clear();
    if (m_model) {
        m_model->clear();
    }
    // By now the query and the options are gone, so the textChanged sent from here finds no query
    // to drop, and the list stays closed although the field may still have the focus.
    m_field->setText(fieldText);
    m_field->setCursorPosition(static_cast<int>(m_field->text().size()));
    requestPanelSync();
    // Sent last, so listeners find the field with its final text and the query already dropped.
    Q_EMIT chosen();
}

bool TypeaheadField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_blurTimer->stop();
            m_keepOpen = false;
            requestPanelSync();
            Q_EMIT focusChanged(true);
            break;
        case QEvent::FocusOut:
            m_blurTimer->stop();
            Q_EMIT focusChanged(false);
            // The focus has not reached its new owner yet: look after it did.
            QTimer::singleShot(0, this, &TypeaheadField::onFocusLost);
            break;
        case QEvent::Resize:
        case QEvent::Move:
            if (isPanelVisible()) {
                requestPanelSync();
            }
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonPress && m_panel &&
               (watched == m_panel || (m_list && watched == m_list->viewport()))) {
        // The operator is using the list: it stays while the press goes on.
        m_keepOpen = true;
        m_blurTimer->stop();
    } else if (watched == m_panelHost && event->type() == QEvent::Resize && isPanelVisible()) {
        requestPanelSync();
    }
    return QWidget::eventFilter(watched, event);
}

void TypeaheadField::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // The panel is a child of the window, so hiding this widget alone would leave it on the
    // screen.
    if (m_panel) {
        m_panel->hide();
    }
}

void TypeaheadField::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    requestPanelSync();
}

void TypeaheadField::onFocusLost() {
    // This call was queued at the focus loss; by now the field may have the focus back or be
    // hidden, and then nothing was really left.
    if (!isVisible() || m_field->hasFocus()) {
        return;
    }
    QWidget *now = QApplication::focusWidget();
    // Leaving takes the first option only when a typed query is still open, the list is not in use
    // (m_keepOpen) and another typing field now has the focus. Moving to a button, or out of the
    // application so that no widget has the focus, leaves the text as typed.
    if (m_behaviour.leavingTakesFirstOption && m_model && m_model->rowCount() > 0 && !m_query.isEmpty() &&
        !m_keepOpen && now != nullptr && now != m_field && isTypingField(now)) {
        chooseRow(0);
        return;
    }
    // The list stays open without the focus until m_blurTimer runs out, so a press on it can still
    // land; eventFilter stops the timer on such a press.
    m_keepOpen = true;
    m_blurTimer->start();
    requestPanelSync();
}

bool TypeaheadField::shouldShowPanel() const {
    if (!(m_field->hasFocus() || m_keepOpen) || m_query.isEmpty() || !m_model) {
        return false;
    }
    // With no rows the panel still opens when the model has a status text, which
    // refreshPanelContent shows in place of the list.
    return m_model->rowCount() > 0 || !m_model->statusText().isEmpty();
}

void TypeaheadField::requestPanelSync() {
    // After the events of this moment (the focus has reached its new owner,
    // the layout has settled); several requests make one update.
    if (m_syncQueued) {
        return;
    }
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the update, so a request made while syncPanel runs queues another pass
        // and is not lost.
        m_syncQueued = false;
        syncPanel();
    });
}

void TypeaheadField::syncPanel() {
    if (!isVisible() || !shouldShowPanel()) {
        if (m_panel) {
            m_panel->hide();
        }
        return;
    }
    ensurePanel();
    // Content comes before placement, because placePanel tells from m_list->isHidden() whether to
    // measure the rows or the status line.
    refreshPanelContent();
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void TypeaheadField::ensurePanel() {
    QWidget *host = window();
    // As a child of the window the panel can lie over the widgets around the field without being
    // clipped by this one. When the field has moved to another window, the panel is built anew
    // there and the filter moves with it.
    if (m_panel && m_panelHost == host) {
        return;
    }
    delete m_panel.data();
    if (m_panelHost) {
        m_panelHost->removeEventFilter(this);
    }
    m_panelHost = host;
    host->installEventFilter(this);

    m_panel = new QFrame(host);
    m_panel->setObjectName(m_look.panelName);
    // Presses on the list leave the focus in the field.
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_panel->setAutoFillBackground(true);
    m_panel->setStyleSheet(m_look.panelStyleSheet);
    if (m_look.raised) {
        m_panel->setFrameShape(QFrame::StyledPanel);
        auto *shadow = new QGraphicsDropShadowEffect(m_panel);
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 70));
        m_panel->setGraphicsEffect(shadow);
    }
    m_panel->installEventFilter(this);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_status = new QLabel(m_panel);
    m_status->setContentsMargins(10, 6, 10, 6);
    m_status->setFocusPolicy(Qt::NoFocus);
    m_status->hide();
    layout->addWidget(m_status);
    m_list = new QListView(m_panel);
    if (!m_look.listName.isEmpty()) {
        m_list->setObjectName(m_look.listName);
    }
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_look.uniformRows) {
        m_list->setUniformItemSizes(true);
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    } else {
        m_list->setUniformItemSizes(false);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setMouseTracking(true);
    }
    m_list->viewport()->installEventFilter(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TypeaheadOptionDelegate(m_look.uniformRows, m_list));
    layout->addWidget(m_list);
    const auto take = [this](const QModelIndex &index) { chooseRow(index.row()); };
    if (m_behaviour.pickOnPress) {
        connect(m_list, &QListView::pressed, this, take);
    } else {
        connect(m_list, &QListView::clicked, this, take);
    }
}

void TypeaheadField::refreshPanelContent() {
    // m_model is not null here: syncPanel gets this far only after shouldShowPanel has tested it.
    if (m_model->rowCount() == 0) {
        m_list->hide();
        m_status->setText(m_model->statusText());
        m_status->show();
        return;
    }
    m_status->hide();
    m_list->show();
}

int TypeaheadField::overlayMaxHeight() const {
    QWidget *host = window();
    if (host == nullptr || !m_field->isVisible() || m_field->width() <= 0 || m_field->height() <= 0) {
        // Without a laid-out field there is no space to measure. The owner's limit is then used as
        // it is, while the fallback height is raised to the minimum.
        return m_panelHeightLimit ? *m_panelHeightLimit : std::max(kMinimumPanelHeight, m_fallbackPanelHeight);
    }
    const int fieldBottom = m_field->mapTo(host, QPoint(0, m_field->height())).y();
    // A host 600 high with the field's bottom at 400 leaves 200 less the margin, and a smaller
    // limit replaces that. The minimum wins over both, so near the window's lower edge the panel
    // may be higher than the space there.
    const int space = host->height() - fieldBottom - kPanelBottomMargin;
    return std::max(kMinimumPanelHeight, m_panelHeightLimit ? std::min(*m_panelHeightLimit, space) : space);
}

void TypeaheadField::placePanel() {
    if (!m_panelHost || !m_panel) {
        return;
    }
    const bool sized = m_field->width() > 0 && m_field->height() > 0;
    const QSize field = sized ? m_field->size() : kUnsizedField;
    const QPoint origin = m_field->mapTo(m_panelHost, QPoint(0, 0));
    const int maxHeight = overlayMaxHeight();
    int height = maxHeight;
    // Uniform rows take the whole height allowed; compact ones shrink to their content. The loop
    // stops once the maximum is reached, so a long list is not measured to its end: with rows of
    // 30 and a maximum of 100 it adds four, 120, and the height becomes 100. The extra 2 are the
    // layout's margins of 1 above and below.
    if (!m_look.uniformRows) {
        int content = 0;
        if (m_list->isHidden()) {
            content = m_status->sizeHint().height() + 2;
        } else {
            for (int row = 0; row < m_model->rowCount() && content < maxHeight; ++row) {
                content += m_list->sizeHintForRow(row);
            }
            content += 2;
        }
        height = std::min(content, maxHeight);
    }
    m_panel->setGeometry(origin.x(), origin.y() + field.height() + kPanelGap, field.width(), height);
}

void TypeaheadField::moveFocusToNextField() {
    QWidget *next = m_field->nextInFocusChain();
    // The focus chain is a ring, so the walk ends when it comes back to m_field, and the focus
    // then stays where it is. This widget is passed over because its focus proxy is m_field, which
    // would send the focus straight back.
    while (next != nullptr && next != m_field) {
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
            next->window() == window() && next != this) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
        next = next->nextInFocusChain();
    }
}

}  // namespace qv

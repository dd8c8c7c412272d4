#include "presentation/features/sales/widgets/material_live_typeahead.h"

#include "core/clock/clock.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QAbstractListModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kSubtitleRole = Qt::UserRole + 1;
constexpr int kRowHeight = 30;
constexpr int kTwoLineRowHeight = 46;
constexpr QSize kUnsizedField{200, 56};

// A text field the focus can rest in: where an operator who left the material
// field with Tab or a click on the next field is now typing.
bool isTypingField(const QWidget *widget) {
    return qobject_cast<const QLineEdit *>(widget) != nullptr || qobject_cast<const QTextEdit *>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit *>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

// One dense row per suggestion: the label on one line, cut with an ellipsis,
// and the subtitle under it when there is one.
class OptionDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const bool twoLines = !index.data(kSubtitleRole).toString().isEmpty();
        return {option.rect.width(), twoLines ? kTwoLineRowHeight : kRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

        const QRect area = option.rect.adjusted(10, 4, -10, -4);
        const QString label = index.data(Qt::DisplayRole).toString();
        const QString subtitle = index.data(kSubtitleRole).toString();
        painter->save();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont labelFont = option.font;
        painter->setFont(labelFont);
        const QFontMetrics labelMetrics(labelFont);
        const QRect labelRect(area.left(), area.top(), area.width(), labelMetrics.height());
        painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                          labelMetrics.elidedText(label, Qt::ElideRight, area.width()));
        if (!subtitle.isEmpty()) {
            QFont small = option.font;
            small.setPointSizeF(small.pointSizeF() * 0.85);
            painter->setFont(small);
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            const QFontMetrics smallMetrics(small);
            const QRect subtitleRect(area.left(), labelRect.bottom() + 2, area.width(), smallMetrics.height());
            painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter,
                              smallMetrics.elidedText(subtitle, Qt::ElideRight, area.width()));
        }
        painter->restore();
    }
};

}  // namespace

// The suggestions as the list shows them; rows are painted only while visible.
class MaterialOptionsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setOptions(QList<MaterialItem> options, MaterialLiveTypeahead::SubtitleFunction subtitle) {
        beginResetModel();
        m_options = std::move(options);
        m_subtitle = std::move(subtitle);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_options.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_options.size()) {
            return {};
        }
        const MaterialItem &item = m_options.at(index.row());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return item.displayLabel();
        }
        if (role == kSubtitleRole) {
            return m_subtitle ? m_subtitle(item) : QString();
        }
        return {};
    }
    const MaterialItem *at(int row) const {
        return row >= 0 && row < m_options.size() ? &m_options.at(row) : nullptr;
    }

private:
    QList<MaterialItem> m_options;
    MaterialLiveTypeahead::SubtitleFunction m_subtitle;
};

MaterialLiveTypeahead::MaterialLiveTypeahead(QWidget *parent)
    : QWidget(parent),
      m_field(new QLineEdit(this)),
      m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)),
      m_blurTimer(new ClockTimer(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    setFocusProxy(m_field);
    m_field->setObjectName(QStringLiteral("materialLiveTypeaheadField"));
    m_field->installEventFilter(this);

    connect(m_field, &QLineEdit::textEdited, this, &MaterialLiveTypeahead::onTextEdited);
    connect(m_field, &QLineEdit::textChanged, this, &MaterialLiveTypeahead::syncPanelFromField);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        confirmFirstOptionOrForward();
        if (m_moveFocusOnSubmit) {
            moveFocusToNextField();
        }
    });

    m_blurTimer->setSingleShot(true);
    m_blurTimer->setInterval(kKeepOpenAfterBlur);
    connect(m_blurTimer, &ClockTimer::timeout, this, [this] {
        m_keepOpen = false;
        requestPanelSync();
    });
}

MaterialLiveTypeahead::~MaterialLiveTypeahead() {
    m_blurTimer->stop();
    m_liveSearch->dispose();
    // The list lives on the window, not under this widget.
    delete m_panel.data();
}

QString MaterialLiveTypeahead::text() const { return m_field->text(); }
void MaterialLiveTypeahead::setText(const QString &text) { m_field->setText(text); }
void MaterialLiveTypeahead::clear() { m_field->clear(); }
void MaterialLiveTypeahead::setPlaceholderText(const QString &text) { m_field->setPlaceholderText(text); }
void MaterialLiveTypeahead::setValidator(const QValidator *validator) { m_field->setValidator(validator); }

void MaterialLiveTypeahead::setMaterials(const QList<MaterialItem> &materials) {
    if (!m_index.isIndexOf(materials)) {
        m_index = MaterialSearchIndex(materials);
    }
}

void MaterialLiveTypeahead::bindCatalogue(SalesController *controller) {
    if (m_boundController) {
        disconnect(m_boundController, nullptr, this, nullptr);
    }
    m_boundController = controller;
    if (!controller) {
        return;
    }
    setMaterials(controller->state().materials);
    connect(controller, &NotifierBase::changed, this, [this] {
        if (m_boundController) {
            setMaterials(m_boundController->state().materials);
        }
    });
}

void MaterialLiveTypeahead::setSubtitleFunction(SubtitleFunction subtitle) { m_subtitle = std::move(subtitle); }

bool MaterialLiveTypeahead::isPanelVisible() const { return m_panel && !m_panel->isHidden(); }

void MaterialLiveTypeahead::onTextEdited(const QString &text) {
    Q_EMIT textEdited(text);
    m_query = text.trimmed();
    if (m_query.isEmpty()) {
        m_options.clear();
        m_loading = false;
        requestPanelSync();
        return;
    }
    m_options = m_index.suggestions(m_query);
    m_loading = true;
    requestPanelSync();
    const QPointer<MaterialLiveTypeahead> self(this);
    const QString asked = m_query;
    m_liveSearch->schedule(
        m_search,
        [self, asked](QList<MaterialItem> results) {
            // Only an answer to what the field still asks: not to an earlier
            // query, nor to one a choice already settled.
            if (!self || self->m_query != asked || self->m_field->text().trimmed() != asked) {
                return;
            }
            self->m_options = std::move(results);
            self->m_loading = false;
            self->requestPanelSync();
        },
        m_query);
}

void MaterialLiveTypeahead::syncPanelFromField() {
    if (!m_field->text().trimmed().isEmpty()) {
        return;
    }
    if (!m_query.isEmpty() || !m_options.isEmpty() || m_loading) {
        m_query.clear();
        m_options.clear();
        m_loading = false;
        requestPanelSync();
    }
}

void MaterialLiveTypeahead::confirmFirstOptionOrForward() {
    if (!m_options.isEmpty()) {
        const MaterialItem first = m_options.first();
        selectItem(first);
        return;
    }
    Q_EMIT submitted(m_field->text());
}

void MaterialLiveTypeahead::selectItem(const MaterialItem &material) {
    cancelBlurTimer();
    m_keepOpen = false;
    // A search still on its way would only offer what the operator passed over.
    m_liveSearch->dispose();
    const MaterialItem chosen = material;
    m_options.clear();
    m_loading = false;
    m_query.clear();
    m_field->setText(chosen.displayLabel());
    m_field->setCursorPosition(static_cast<int>(m_field->text().size()));
    requestPanelSync();
    Q_EMIT materialSelected(chosen);
}

void MaterialLiveTypeahead::cancelBlurTimer() { m_blurTimer->stop(); }

bool MaterialLiveTypeahead::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            cancelBlurTimer();
            m_keepOpen = false;
            requestPanelSync();
            Q_EMIT focusChanged(true);
            break;
        case QEvent::FocusOut: {
            cancelBlurTimer();
            Q_EMIT focusChanged(false);
            // The focus has not reached its new owner yet: look after it did.
            QTimer::singleShot(0, this, &MaterialLiveTypeahead::onFocusLost);
            break;
        }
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
        cancelBlurTimer();
    } else if (watched == m_panelHost && event->type() == QEvent::Resize && isPanelVisible()) {
        requestPanelSync();
    }
    return QWidget::eventFilter(watched, event);
}

void MaterialLiveTypeahead::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (m_panel) {
        m_panel->hide();
    }
}

void MaterialLiveTypeahead::onFocusLost() {
    if (!isVisible() || m_field->hasFocus()) {
        return;
    }
    QWidget *now = QApplication::focusWidget();
    if (!m_options.isEmpty() && !m_query.isEmpty() && !m_keepOpen && now != nullptr && now != m_field && isTypingField(now)) {
        const MaterialItem first = m_options.first();
        selectItem(first);
        return;
    }
    m_keepOpen = true;
    m_blurTimer->start();
    requestPanelSync();
}

void MaterialLiveTypeahead::requestPanelSync() {
    if (m_syncQueued) {
        return;
    }
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_syncQueued = false;
        syncPanel();
    });
}

void MaterialLiveTypeahead::syncPanel() {
    if (!isVisible()) {
        if (m_panel) {
            m_panel->hide();
        }
        return;
    }
    const bool shouldShow = (m_field->hasFocus() || m_keepOpen) && !m_query.isEmpty();
    if (!shouldShow) {
        if (m_panel) {
            m_panel->hide();
        }
        return;
    }
    ensurePanel();
    refreshPanelContent();
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void MaterialLiveTypeahead::ensurePanel() {
    QWidget *host = window();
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
    m_panel->setObjectName(QStringLiteral("materialSuggestionsPanel"));
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_panel->setAutoFillBackground(true);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setStyleSheet(QStringLiteral(
        "#materialSuggestionsPanel { background: palette(base); border: 1px solid palette(mid); border-radius: 4px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    m_panel->setGraphicsEffect(shadow);
    m_panel->installEventFilter(this);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_status = new QLabel(m_panel);
    m_status->setContentsMargins(10, 6, 10, 6);
    m_status->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_status);
    m_list = new QListView(m_panel);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    m_model = new MaterialOptionsModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OptionDelegate(m_list));
    layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (const MaterialItem *item = m_model->at(index.row())) {
            const MaterialItem chosen = *item;
            selectItem(chosen);
        }
    });
}

void MaterialLiveTypeahead::refreshPanelContent() {
    if (m_options.isEmpty()) {
        m_model->setOptions({}, {});
        m_list->hide();
        m_status->setText(m_loading ? QStringLiteral("Buscando materiais...")
                                    : QStringLiteral("Nenhum material encontrado"));
        m_status->show();
        return;
    }
    m_status->hide();
    m_model->setOptions(m_options, m_subtitle);
    m_list->show();
}

int MaterialLiveTypeahead::overlayMaxHeight() const {
    QWidget *host = window();
    if (host == nullptr || !m_field->testAttribute(Qt::WA_WState_Visible) || m_field->width() <= 0 ||
        m_field->height() <= 0) {
        return std::max(kMinimumPanelHeight, m_fallbackPanelHeight);
    }
    const int fieldBottom = m_field->mapTo(host, QPoint(0, m_field->height())).y();
    const int space = host->height() - fieldBottom - kPanelBottomMargin;
    return std::max(kMinimumPanelHeight, space);
}

void MaterialLiveTypeahead::placePanel() {
    QWidget *host = m_panelHost;
    if (!host || !m_panel) {
        return;
    }
    const bool sized = m_field->width() > 0 && m_field->height() > 0;
    const QSize field = sized ? m_field->size() : kUnsizedField;
    const QPoint origin = m_field->mapTo(host, QPoint(0, 0));
    const int maxHeight = overlayMaxHeight();
    int content = 0;
    if (m_list->isHidden()) {
        content = m_status->sizeHint().height() + 2;
    } else {
        for (int row = 0; row < m_model->rowCount() && content < maxHeight; ++row) {
            content += m_list->sizeHintForRow(row);
        }
        content += 2;
    }
    m_panel->setGeometry(origin.x(), origin.y() + field.height() + kPanelGap, field.width(),
                         std::min(content, maxHeight));
}

void MaterialLiveTypeahead::moveFocusToNextField() {
    QWidget *next = m_field->nextInFocusChain();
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

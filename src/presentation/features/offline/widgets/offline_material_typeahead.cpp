#include "presentation/features/offline/widgets/offline_material_typeahead.h"

#include "core/clock/clock.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

constexpr int kOfflineSubtitleRole = Qt::UserRole + 1;
constexpr int kOfflineRowPadding = 6;

QFont offlineSubtitleFont(const QFont &base) {
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.85);
    return small;
}

// Draws text on at most two lines inside rect; what does not fit ends with an
// ellipsis on the second line.
void drawOfflineTwoLines(QPainter *painter, const QRect &rect, const QString &text, const QFont &font) {
    const QFontMetrics metrics(font);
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

// One dense row per material: the name on one line, the subtitle on up to
// two, both cut with an ellipsis. Every row has the same height, so the list
// lays out only the rows on screen however many materials match.
class OfflineOptionDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        const QFontMetrics name(option.font);
        const QFontMetrics small(offlineSubtitleFont(option.font));
        return {option.rect.width(), kOfflineRowPadding * 2 + name.height() + 2 + small.height() * 2};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

        const QRect area = option.rect.adjusted(10, kOfflineRowPadding, -10, -kOfflineRowPadding);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics nameMetrics(option.font);
        const QRect nameRect(area.left(), area.top(), area.width(), nameMetrics.height());
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width()));
        const QString subtitle = index.data(kOfflineSubtitleRole).toString();
        if (!subtitle.isEmpty()) {
            const QFont small = offlineSubtitleFont(option.font);
            painter->setFont(small);
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            drawOfflineTwoLines(painter, QRect(area.left(), nameRect.bottom() + 2, area.width(), area.bottom() - nameRect.bottom()),
                         subtitle, small);
        }
        painter->restore();
    }
};

}  // namespace

// The matches as the list shows them: positions in the search index, each
// row's texts made only when the row is painted.
class OfflineMaterialOptionsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setOptions(std::shared_ptr<const OfflineMaterialSearchIndex> index, QList<qsizetype> options,
                    OfflineMaterialTypeahead::SubtitleFunction subtitle) {
        beginResetModel();
        m_index = std::move(index);
        m_options = std::move(options);
        m_subtitle = std::move(subtitle);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_options.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        const OfflineMaterialRow *material = at(index.row());
        if (!index.isValid() || material == nullptr) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return material->name;
        }
        if (role == kOfflineSubtitleRole) {
            return m_subtitle ? m_subtitle(*material) : QString();
        }
        return {};
    }
    const OfflineMaterialRow *at(int row) const {
        if (!m_index || row < 0 || row >= m_options.size()) {
            return nullptr;
        }
        const qsizetype position = m_options.at(row);
        return position >= 0 && position < m_index->size() ? &m_index->at(position) : nullptr;
    }

private:
    std::shared_ptr<const OfflineMaterialSearchIndex> m_index;
    QList<qsizetype> m_options;
    OfflineMaterialTypeahead::SubtitleFunction m_subtitle;
};

OfflineMaterialTypeahead::OfflineMaterialTypeahead(QWidget *parent)
    : QWidget(parent),
      m_field(new QLineEdit(this)),
      m_index(std::make_shared<const OfflineMaterialSearchIndex>()),
      m_blurTimer(new ClockTimer(this)) {
    setObjectName(QStringLiteral("offlineMaterialTypeahead"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    setFocusProxy(m_field);
    m_field->setObjectName(QStringLiteral("offlineMaterialField"));
    m_field->installEventFilter(this);

    connect(m_field, &QLineEdit::textEdited, this, &OfflineMaterialTypeahead::onTextEdited);
    connect(m_field, &QLineEdit::textChanged, this, &OfflineMaterialTypeahead::syncPanelFromField);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_field->text()); });

    m_blurTimer->setSingleShot(true);
    m_blurTimer->setInterval(kKeepOpenAfterBlur);
    connect(m_blurTimer, &ClockTimer::timeout, this, [this] {
        m_keepOpenAfterBlur = false;
        requestSync();
    });
}

OfflineMaterialTypeahead::~OfflineMaterialTypeahead() {
    m_blurTimer->stop();
    // The panel lives on the window, not under this widget.
    delete m_panel.data();
}

void OfflineMaterialTypeahead::setMaterials(QList<OfflineMaterialRow> materials) {
    m_index = std::make_shared<const OfflineMaterialSearchIndex>(std::move(materials));
    // What is listed pointed into the old list.
    m_options = m_query.isEmpty() ? QList<qsizetype>{} : m_index->filter(m_query);
    requestSync();
}

void OfflineMaterialTypeahead::setSubtitleFunction(SubtitleFunction subtitle) { m_subtitle = std::move(subtitle); }

QList<OfflineMaterialRow> OfflineMaterialTypeahead::optionRows() const {
    QList<OfflineMaterialRow> rows;
    rows.reserve(m_options.size());
    for (const qsizetype position : m_options) {
        rows.append(m_index->at(position));
    }
    return rows;
}

bool OfflineMaterialTypeahead::isPanelVisible() const { return m_panel && !m_panel->isHidden(); }

void OfflineMaterialTypeahead::onTextEdited(const QString &text) {
    m_query = text.trimmed();
    m_options = m_query.isEmpty() ? QList<qsizetype>{} : m_index->filter(m_query);
    requestSync();
}

void OfflineMaterialTypeahead::syncPanelFromField() {
    // A text set from outside (the form cleared or filled the field).
    if (!m_field->text().trimmed().isEmpty()) {
        return;
    }
    if (!m_query.isEmpty() || !m_options.isEmpty()) {
        m_query.clear();
        m_options.clear();
        requestSync();
    }
}

void OfflineMaterialTypeahead::selectItem(const OfflineMaterialRow &material) {
    m_blurTimer->stop();
    m_keepOpenAfterBlur = false;
    const OfflineMaterialRow chosen = material;
    m_field->setText(chosen.name);
    m_field->setCursorPosition(static_cast<int>(m_field->text().size()));
    m_options.clear();
    m_query.clear();
    requestSync();
    Q_EMIT selected(chosen);
}

void OfflineMaterialTypeahead::onFocusChanged(bool focused) {
    m_blurTimer->stop();
    if (focused) {
        m_keepOpenAfterBlur = false;
    } else {
        m_keepOpenAfterBlur = true;
        m_blurTimer->start();
    }
    requestSync();
}

bool OfflineMaterialTypeahead::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            onFocusChanged(true);
            break;
        case QEvent::FocusOut:
            onFocusChanged(false);
            break;
        case QEvent::Resize:
        case QEvent::Move:
            if (isPanelVisible()) {
                requestSync();
            }
            break;
        default:
            break;
        }
    } else if (watched == m_panelHost && event->type() == QEvent::Resize && isPanelVisible()) {
        requestSync();
    }
    return QWidget::eventFilter(watched, event);
}

void OfflineMaterialTypeahead::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (m_panel) {
        m_panel->hide();
    }
}

void OfflineMaterialTypeahead::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    requestSync();
}

bool OfflineMaterialTypeahead::shouldShowPanel() const {
    return (m_field->hasFocus() || m_keepOpenAfterBlur) && !m_query.isEmpty() && !m_options.isEmpty();
}

void OfflineMaterialTypeahead::requestSync() {
    // After the events of this moment (the focus has reached its new owner,
    // the layout has settled); several requests make one update.
    if (m_syncQueued) {
        return;
    }
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_syncQueued = false;
        syncOverlay();
    });
}

void OfflineMaterialTypeahead::syncOverlay() {
    if (!isVisible() || !shouldShowPanel()) {
        removeOverlay();
        return;
    }
    ensurePanel();
    m_model->setOptions(m_index, m_options, m_subtitle);
    m_list->scrollToTop();
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void OfflineMaterialTypeahead::removeOverlay() {
    if (m_panel) {
        m_panel->hide();
        m_model->setOptions(nullptr, {}, {});
    }
}

void OfflineMaterialTypeahead::ensurePanel() {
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
    m_panel->setObjectName(QStringLiteral("offlineMaterialSuggestions"));
    // Presses on the panel leave the focus in the field. No drop shadow: its
    // blur would be paid on every keystroke that repaints the list.
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_panel->setAutoFillBackground(true);
    m_panel->setStyleSheet(QStringLiteral("#offlineMaterialSuggestions { background: palette(base); "
                                          "border: 1px solid rgba(255, 255, 255, 60); border-radius: 4px; }"));

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_list = new QListView(m_panel);
    m_list->setObjectName(QStringLiteral("offlineMaterialOptions"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_model = new OfflineMaterialOptionsModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OfflineOptionDelegate(m_list));
    layout->addWidget(m_list);
    // A press picks the row, before the release.
    connect(m_list, &QListView::pressed, this, [this](const QModelIndex &index) {
        if (const OfflineMaterialRow *material = m_model->at(index.row())) {
            const OfflineMaterialRow chosen = *material;
            selectItem(chosen);
        }
    });
}

int OfflineMaterialTypeahead::computeOverlayMaxHeight() const {
    QWidget *host = window();
    if (host == nullptr || !m_field->isVisible() || m_field->width() <= 0 || m_field->height() <= 0) {
        return m_maxOverlayHeight;
    }
    const int fieldBottom = m_field->mapTo(host, QPoint(0, m_field->height())).y();
    const int available = host->height() - fieldBottom - kPanelBottomMargin;
    return std::max(kMinimumPanelHeight, std::min(m_maxOverlayHeight, available));
}

void OfflineMaterialTypeahead::placePanel() {
    if (!m_panelHost || !m_panel) {
        return;
    }
    const bool sized = m_field->width() > 0 && m_field->height() > 0;
    const QSize field = sized ? m_field->size() : kUnsizedField;
    const QPoint origin = m_field->mapTo(m_panelHost, QPoint(0, 0));
    m_panel->setGeometry(origin.x(), origin.y() + field.height() + kPanelGap, field.width(),
                         computeOverlayMaxHeight());
}

}  // namespace qv

#include "presentation/features/inventory/widgets/inventory_materials_select_dialog.h"

#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qv {

namespace {

namespace sel_texts = inventory_select_texts;

constexpr int kSelectRowHeight = 52;

// A check box row painted whole; a release anywhere on the row ticks it, so
// the list never needs the focus (the search field keeps it).
class SelectRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &colors = AppColors::current();
        painter->save();
        const QRect row = option.rect;
        if (option.state & QStyle::State_MouseOver) {
            QColor hover = colors.onSurface;
            hover.setAlpha(14);
            painter->fillRect(row, hover);
        }
        QStyleOptionViewItem check(option);
        check.rect = QRect(row.left() + 8, row.top() + (row.height() - 20) / 2, 20, 20);
        check.state = QStyle::State_Enabled;
        check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);

        const QRect text = row.adjusted(40, 6, -8, -6);
        QFont titleFont = option.font;
        painter->setFont(titleFont);
        painter->setPen(colors.onSurface);
        const QFontMetrics titleMetrics(titleFont);
        painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        QFont subFont = option.font;
        subFont.setPointSizeF(std::max(6.0, option.font.pointSizeF() - 1));
        painter->setFont(subFont);
        painter->setPen(colors.onSurfaceVariant);
        const QFontMetrics subMetrics(subFont);
        painter->drawText(QRect(text.left(), text.bottom() - subMetrics.height(), text.width(), subMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          subMetrics.elidedText(index.data(InventoryMaterialsSelectModel::SubtitleRole).toString(),
                                                Qt::ElideRight, text.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, kSelectRowHeight}; }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                     const QModelIndex &index) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        return event->type() == QEvent::MouseButtonDblClick;
    }
};

}  // namespace

// ---- the model ----------------------------------------------------------------

InventoryMaterialsSelectModel::InventoryMaterialsSelectModel(QList<InventoryItem> lines, QObject *parent)
    : QAbstractListModel(parent), m_lines(std::move(lines)) {
    m_shown.reserve(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        m_shown.append(i);
        m_marked.insert(m_lines.at(i).code);
    }
}

int InventoryMaterialsSelectModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant InventoryMaterialsSelectModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_shown.size()) {
        return {};
    }
    const InventoryItem &item = m_lines.at(m_shown.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return item.name;
    case SubtitleRole:
        return subtitleOf(item);
    case CodeRole:
        return item.code;
    case Qt::CheckStateRole:
        return m_marked.contains(item.code) ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        return item.name + QStringLiteral(", ") + subtitleOf(item);
    default:
        return {};
    }
}

bool InventoryMaterialsSelectModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= m_shown.size() || role != Qt::CheckStateRole) {
        return false;
    }
    setMarked(m_lines.at(m_shown.at(index.row())).code, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags InventoryMaterialsSelectModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void InventoryMaterialsSelectModel::setFilter(const QString &text) {
    const QString q = text.trimmed().toLower();
    QList<int> shown;
    shown.reserve(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        const InventoryItem &item = m_lines.at(i);
        if (q.isEmpty() || item.name.toLower().contains(q) || item.code.toLower().contains(q)) {
            shown.append(i);
        }
    }
    if (shown == m_shown) {
        return;
    }
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

void InventoryMaterialsSelectModel::toggleAll() {
    if (allMarked()) {
        m_marked.clear();
    } else {
        m_marked.clear();
        for (const InventoryItem &item : m_lines) {
            m_marked.insert(item.code);
        }
    }
    if (!m_shown.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_shown.size()) - 1), {Qt::CheckStateRole});
    }
    Q_EMIT marksChanged();
}

void InventoryMaterialsSelectModel::setMarked(const QString &code, bool marked) {
    if (marked == m_marked.contains(code)) {
        return;
    }
    if (marked) {
        m_marked.insert(code);
    } else {
        m_marked.remove(code);
    }
    // Every shown line of that code follows.
    for (int row = 0; row < m_shown.size(); ++row) {
        if (m_lines.at(m_shown.at(row)).code == code) {
            Q_EMIT dataChanged(index(row), index(row), {Qt::CheckStateRole});
        }
    }
    Q_EMIT marksChanged();
}

QList<InventoryItem> InventoryMaterialsSelectModel::visible() const {
    QList<InventoryItem> out;
    out.reserve(m_shown.size());
    for (int i : m_shown) {
        out.append(m_lines.at(i));
    }
    return out;
}

QList<InventoryItem> InventoryMaterialsSelectModel::result() const {
    QList<InventoryItem> out;
    for (const InventoryItem &item : m_lines) {
        if (m_marked.contains(item.code)) {
            out.append(item);
        }
    }
    return out;
}

QString InventoryMaterialsSelectModel::subtitleOf(const InventoryItem &item) {
    return item.code + QStringLiteral(" · Sistema: ") + quantityWithUnitText(item.quantity, 2, item.unit);
}

// ---- the view -----------------------------------------------------------------

InventoryMaterialsSelectView::InventoryMaterialsSelectView(QList<InventoryItem> lines, QWidget *parent)
    : QWidget(parent), m_model(new InventoryMaterialsSelectModel(std::move(lines), this)) {
    setObjectName(QStringLiteral("inventoryMaterialsSelect"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("inventorySelectSearch"));
    m_search->setPlaceholderText(sel_texts::kSearchLabel);
    m_search->setAccessibleName(sel_texts::kSearchLabel);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    column->addWidget(m_search);

    auto *toggleRow = new QHBoxLayout;
    toggleRow->addStretch(1);
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("inventorySelectToggle"));
    m_toggle->setFlat(true);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    toggleRow->addWidget(m_toggle);
    column->addLayout(toggleRow);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("inventorySelectList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SelectRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Ticking a row leaves the focus in the search field.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMinimumHeight(160);
    column->addWidget(m_list, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("inventorySelectCount"));
    column->addWidget(m_count);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancel = new QuarvDialogSecondaryButton({sel_texts::kCancel, [this] { Q_EMIT cancelled(); }}, this);
    m_cancel->setObjectName(QStringLiteral("inventorySelectCancel"));
    QuarvDialogPrimaryButton::Config go;
    go.label = sel_texts::kContinue;
    go.onPressed = [this] {
        if (m_model->markedCount() > 0) {
            Q_EMIT confirmed(m_model->result());
        }
    };
    m_continue = new QuarvDialogPrimaryButton(go, this);
    m_continue->setObjectName(QStringLiteral("inventorySelectContinue"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_continue, 1);
    column->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, m_model, &InventoryMaterialsSelectModel::setFilter);
    connect(m_toggle, &QPushButton::clicked, m_model, &InventoryMaterialsSelectModel::toggleAll);
    connect(m_model, &InventoryMaterialsSelectModel::marksChanged, this, &InventoryMaterialsSelectView::refresh);
    refresh();
}

QString InventoryMaterialsSelectView::countLine() const { return m_count->text(); }

void InventoryMaterialsSelectView::refresh() {
    const int offered = static_cast<int>(m_model->offered().size());
    m_toggle->setText(m_model->markedCount() == offered
                          ? sel_texts::kUnmarkAll
                          : sel_texts::kMarkAllPrefix + QString::number(offered) + QLatin1Char(')'));
    m_count->setText(QString::number(m_model->markedCount()) + sel_texts::kSelectedSuffix);
    m_continue->setEnabled(m_model->markedCount() > 0);
}

QCoro::Task<std::optional<QList<InventoryItem>>> mostrarDialogoMateriaisInventario(QWidget *context,
                                                                                 QList<InventoryItem> lines) {
    if (lines.isEmpty()) {
        co_return std::nullopt;
    }
    auto *view = new InventoryMaterialsSelectView(std::move(lines));
    auto chosen = std::make_shared<std::optional<QList<InventoryItem>>>();
    const QPointer<InventoryMaterialsSelectView> held(view);
    QObject::connect(view, &InventoryMaterialsSelectView::cancelled, view, [held] {
        if (held) {
            closeQuarvDialog(held);
        }
    });
    QObject::connect(view, &InventoryMaterialsSelectView::confirmed, view,
                     [held, chosen](QList<InventoryItem> result) {
                         *chosen = std::move(result);
                         if (held) {
                             closeQuarvDialog(held, QVariant(true));
                         }
                     });

    // 520 wide on a window of at least 560, else the window less 32; the
    // height a share of the window's, within 360 and 640.
    const QWidget *host = dialogHost(context, true);
    const QSize window = host ? host->size() : QSize(800, 600);
    const int width = window.width() >= 560 ? 520 : std::max(200, window.width() - 32);
    const int height = std::clamp(static_cast<int>(window.height() * 0.82), 360, 640);

    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = sel_texts::kTitle;
    config.subtitle = sel_texts::kExplanation;
    config.content = view;
    config.maxWidth = width;
    config.maxHeightFactor = 0.82;
    QPointer<QLineEdit> search(view->searchField());
    QMetaObject::invokeMethod(
        view, [search] {
            if (search) {
                search->setFocus(Qt::OtherFocusReason);
            }
        },
        Qt::QueuedConnection);
    auto showing = showQuarvFormDialog(
        context, std::move(config),
        {.route = {.barrierDismissible = false}, .prepare = [height](QuarvFormDialog *dialog, const QList<QWidget *> &) {
             dialog->setMaximumHeight(std::min(dialog->maximumHeight(), height));
             dialog->setMinimumHeight(std::min(dialog->maximumHeight(), std::max(dialog->minimumHeight(), 360)));
         }});
    const std::optional<QVariant> closed = co_await std::move(showing);
    if (!closed || !*chosen) {
        co_return std::nullopt;
    }
    co_return **chosen;
}

}  // namespace qv

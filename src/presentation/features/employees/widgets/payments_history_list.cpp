/*
 * Feeds a flat list of employee payments to a Qt view and paints each row. The model turns entries
 * into finished title, subtitle and value texts when they are set, and the delegate reads those
 * texts through the model's roles, so painting does no formatting. The row height computed for the
 * view and the positions used in painting share the same paddings and fonts and must change
 * together.
 */
#include "presentation/features/employees/widgets/payments_history_list.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"

#include <QFontMetrics>
#include <QPainter>

namespace qv {

namespace {

constexpr int kPadH = 16;
constexpr int kPadV = 8;
constexpr int kGap = 2;

QFont titleFont(const QFont &base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

PaymentsHistoryModel::PaymentsHistoryModel(QObject *parent) : QAbstractListModel(parent) {}

// The new rows are prepared before the reset begins, which keeps the interval in which views must
// not read the model down to a single move.
void PaymentsHistoryModel::setEntries(const QList<EmployeePaymentEntry> &entries) {
    QList<Row> rows;
    rows.reserve(entries.size());
    for (const EmployeePaymentEntry &entry : entries) {
        rows.append({entry, paymentsHistoryTitle(entry), paymentsHistorySubtitle(entry),
                     paymentsHistoryValueText(entry)});
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The pointer refers into m_rows and is valid only until the next setEntries; a row out of range
// gives null.
const EmployeePaymentEntry *PaymentsHistoryModel::entryAt(int row) const {
    if (row < 0 || row >= m_rows.size()) {
        return nullptr;
    }
    return &m_rows.at(row).entry;
}

int PaymentsHistoryModel::rowCount(const QModelIndex &parent) const {
    // A flat list has no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PaymentsHistoryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    case ValueRole:
        return row.value;
    case Qt::AccessibleTextRole:
        return row.title + u' ' + row.value;
    default:
        return {};
    }
}

void PaymentsHistoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    painter->save();
    // Selection takes precedence over hover when a row has both states.
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, colors.surfaceContainerHigh);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, colors.surfaceContainerLow);
    }
    const QRect inner = option.rect.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const QString value = index.data(PaymentsHistoryModel::ValueRole).toString();
    const QFont title = titleFont(option.font);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics bodyMetrics(option.font);
    // Measured in the title font because the value is drawn in it. The value gets its full width
    // and the texts on the left give way.
    const int valueWidth = titleMetrics.horizontalAdvance(value);

    painter->setFont(title);
    painter->setPen(colors.onSurface);
    painter->drawText(QRect(inner.right() - valueWidth, inner.top(), valueWidth, inner.height()),
                      Qt::AlignRight | Qt::AlignVCenter, value);

    // With an inner width of 300 and a value 80 wide, 300 - 80 - 16 leaves 204 for the text. The
    // floor of zero covers a row too narrow for its value.
    const int textWidth = qMax(0, inner.width() - valueWidth - kPadH);
    const QString titleText = titleMetrics.elidedText(index.data(PaymentsHistoryModel::TitleRole).toString(),
                                                      Qt::ElideRight, textWidth);
    painter->drawText(QRect(inner.left(), inner.top(), textWidth, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, titleText);

    painter->setFont(option.font);
    painter->setPen(colors.onSurfaceVariant);
    int y = inner.top() + titleMetrics.height() + kGap;
    // sizeHint reserves two body lines, so a subtitle must not hold more than one line break or
    // its text would run past the row.
    const QStringList lines = index.data(PaymentsHistoryModel::SubtitleRole).toString().split(u'\n');
    for (const QString &line : lines) {
        painter->drawText(QRect(inner.left(), y, textWidth, bodyMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          bodyMetrics.elidedText(line, Qt::ElideRight, textWidth));
        y += bodyMetrics.height();
    }

    // Drawn on the row's last pixel line, across the full width and outside the padding.
    painter->setPen(colors.outlineVariant);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize PaymentsHistoryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // Room for the title and two lines (date, user), so that rows with and
    // without a user line up and the view can take one height for all.
    const QFontMetrics titleMetrics(titleFont(option.font));
    const QFontMetrics bodyMetrics(option.font);
    // With a title height of 18 and a body height of 16 this gives 16 + 18 + 2 + 32 + 1 = 69; the
    // final 1 is for the separator.
    return {option.rect.width(), kPadV * 2 + titleMetrics.height() + kGap + bodyMetrics.height() * 2 + 1};
}

}  // namespace qv

#include "presentation/features/employees/widgets/employees_list.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/employees_screen_rules.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace qv {

namespace {

constexpr int kRowPadH = 16;
constexpr int kRowPadV = 8;
constexpr int kRowAvatar = 40;
constexpr int kRowGap = 2;

QFont rowTitleFont(const QFont &base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

EmployeesListModel::EmployeesListModel(QObject *parent) : QAbstractListModel(parent) {}

EmployeesListModel::RowTexts EmployeesListModel::textsOf(const Employee &employee) {
    return {employeeAvatarLetter(employee), employeeListSubtitle(employee), employeeNextPaymentText(employee)};
}

void EmployeesListModel::setEmployees(const QList<Employee> &employees) {
    const qsizetype kept = m_employees.size();
    if (employees.size() >= kept && (employees.constData() == m_employees.constData() ||
                                     std::equal(m_employees.cbegin(), m_employees.cend(), employees.cbegin()))) {
        if (employees.size() == kept) {
            m_employees = employees;
            return;
        }
        beginInsertRows({}, static_cast<int>(kept), static_cast<int>(employees.size() - 1));
        m_employees = employees;
        for (qsizetype i = kept; i < employees.size(); ++i) {
            m_texts.append(textsOf(employees.at(i)));
        }
        endInsertRows();
        return;
    }
    QList<RowTexts> texts;
    texts.reserve(employees.size());
    for (const Employee &employee : employees) {
        texts.append(textsOf(employee));
    }
    beginResetModel();
    m_employees = employees;
    m_texts = std::move(texts);
    endResetModel();
}

const Employee *EmployeesListModel::employeeAt(int row) const {
    if (row < 0 || row >= m_employees.size()) {
        return nullptr;
    }
    return &m_employees.at(row);
}

int EmployeesListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_employees.size());
}

QVariant EmployeesListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_employees.size()) {
        return {};
    }
    const Employee &employee = m_employees.at(index.row());
    const RowTexts &texts = m_texts.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return employee.nome;
    case AvatarRole:
        return texts.avatar;
    case SubtitleRole:
        return texts.subtitle;
    case ValueRole:
        return texts.value;
    case Qt::AccessibleTextRole:
        return employee.nome + u' ' + texts.value;
    default:
        return {};
    }
}

void EmployeesListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, colors.surfaceContainerHigh);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, colors.surfaceContainerLow);
    }
    const QRect inner = option.rect.adjusted(kRowPadH, kRowPadV, -kRowPadH, -kRowPadV);
    const QRect disc(inner.left(), inner.center().y() - kRowAvatar / 2, kRowAvatar, kRowAvatar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors.primaryContainer);
    painter->drawEllipse(disc);
    const QFont title = rowTitleFont(option.font);
    painter->setFont(title);
    painter->setPen(colors.onPrimaryContainer);
    painter->drawText(disc, Qt::AlignCenter, index.data(EmployeesListModel::AvatarRole).toString());

    const QFontMetrics titleMetrics(title);
    const QFontMetrics bodyMetrics(option.font);
    const QString value = index.data(EmployeesListModel::ValueRole).toString();
    const int valueWidth = value.isEmpty() ? 0 : titleMetrics.horizontalAdvance(value);
    painter->setPen(colors.onSurface);
    if (!value.isEmpty()) {
        painter->drawText(QRect(inner.right() - valueWidth, inner.top(), valueWidth, inner.height()),
                          Qt::AlignRight | Qt::AlignVCenter, value);
    }

    const int left = disc.right() + kRowPadH;
    const int textWidth = qMax(0, inner.right() - left - valueWidth - kRowPadH);
    const QString subtitle = index.data(EmployeesListModel::SubtitleRole).toString();
    const int textHeight = titleMetrics.height() + (subtitle.isEmpty() ? 0 : kRowGap + bodyMetrics.height());
    const int top = inner.center().y() - textHeight / 2;
    painter->drawText(QRect(left, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(EmployeesListModel::TitleRole).toString(), Qt::ElideRight,
                                              textWidth));
    if (!subtitle.isEmpty()) {
        painter->setFont(option.font);
        painter->setPen(colors.onSurfaceVariant);
        painter->drawText(QRect(left, top + titleMetrics.height() + kRowGap, textWidth, bodyMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          bodyMetrics.elidedText(subtitle, Qt::ElideRight, textWidth));
    }

    painter->setPen(colors.outlineVariant);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize EmployeesListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const QFontMetrics titleMetrics(rowTitleFont(option.font));
    const QFontMetrics bodyMetrics(option.font);
    const int text = titleMetrics.height() + kRowGap + bodyMetrics.height();
    return {option.rect.width(), kRowPadV * 2 + qMax(kRowAvatar, text) + 1};
}

}  // namespace qv

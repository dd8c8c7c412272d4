#pragma once

// Paints one material of the materials screen as a card: the code, a dot in
// the row's colour, the name, a small picture when there is one, the actions
// button on the compact screen, and the purchase and sale prices.
#include "core_ui/theme/app_colors.h"

#include <QLocale>
#include <QStyledItemDelegate>

namespace qv {

class MaterialCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 64;
    static constexpr int kSpacing = 6;
    static constexpr int kActionsWidth = 36;

    explicit MaterialCardDelegate(QObject *parent = nullptr);

    void setCompact(bool compact) { m_compact = compact; }
    bool isCompact() const { return m_compact; }
    void setTheme(const AppColors &theme) { m_theme = theme; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where, inside a row's rectangle, the thumbnail and the actions button are.
    QRect thumbnailRect(const QRect &row) const;
    QRect actionsRect(const QRect &row) const;
    // The dot's colour of the row at this position (eight colours in turn).
    QColor dotColor(int position) const;
    // "R$ 1.234,50".
    QString money(double value) const;

private:
    bool m_compact = false;
    AppColors m_theme;
};

}  // namespace qv

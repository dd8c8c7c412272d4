#pragma once

#include <QStyledItemDelegate>

namespace qv {

// One material row: its name, the code, NCM and nature line, and at the
// right the chip "Configurado" (light green) or "Pendente" (light orange).
class FiscalMateriaisDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 56;
    static inline const QColor kConfiguradoColor = QColor::fromRgba(0xFFC8E6C9);
    static inline const QColor kPendenteColor = QColor::fromRgba(0xFFFFE0B2);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace qv

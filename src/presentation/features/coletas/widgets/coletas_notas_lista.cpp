/*
 * Shows notes as rows drawn by hand and turns a click on a row's bin, or the Delete key, into a
 * removal request carrying the note's id. The model holds the list and serves text, date and id by
 * role; the delegate paints from those roles and tests clicks against the same binRect it draws
 * in. The view owns both and passes the delegate's signal on. The row itself stays until the owner
 * calls setNotas with a new list.
 */
#include "presentation/features/coletas/widgets/coletas_notas_lista.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/coletas/state/coletas_notas_rules.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qv {

void ColetasNotasModel::setNotas(QList<QJsonObject> notas) {
    // The whole list is swapped inside a reset, so attached views drop their current line and
    // selection, and indexes taken earlier must not be reused.
    beginResetModel();
    m_notas = std::move(notas);
    endResetModel();
}

int ColetasNotasModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is one of the notes, and notes have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_notas.size());
}

QVariant ColetasNotasModel::data(const QModelIndex &index, int role) const {
    // Guards the at() below, which requires a row inside the list.
    if (!index.isValid() || index.row() >= m_notas.size()) {
        return {};
    }
    const QJsonObject &nota = m_notas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return notaTexto(nota);
    case DataRole:
        return notaDataTexto(nota);
    case IdRole:
        return notaId(nota);
    default:
        return {};
    }
}

QRect ColetasNotaDelegate::binRect(const QRect &row) {
    // For a row at (0, 0) of 300 by 60, right() is 299 and the centre's y is 29, so the bin starts
    // at (251, 10) and covers y 10 to 49. The +1 makes up for the rounded centre, leaving 10
    // pixels above and below.
    return QRect(row.right() - kBinSize - 8, row.center().y() - kBinSize / 2 + 1, kBinSize, kBinSize);
}

void ColetasNotaDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    // The view uses one painter for many rows, so the pen, font and hint set here must be undone
    // by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    // The base paint is not called, so this fill is the only row state drawn; a selected row
    // without focus looks plain.
    if (option.state & QStyle::State_HasFocus) {
        painter->fillRect(row, colors.surfaceContainerHigh);
    }
    const QRect bin = binRect(row);
    // In that 300 by 60 row the text area runs from x 16 to 242, 8 pixels short of the bin.
    const QRect texts(row.left() + 16, row.top() + 8, bin.left() - row.left() - 24, row.height() - 16);

    QFont title = option.font;
    title.setPixelSize(15);
    painter->setFont(title);
    painter->setPen(colors.onSurface);
    const QFontMetrics titleMetrics(title);
    const QString texto =
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, texts.width());
    painter->drawText(QRect(texts.left(), texts.top(), texts.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, texto);

    QFont small = option.font;
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(colors.onSurfaceVariant);
    const QFontMetrics smallMetrics(small);
    painter->drawText(QRect(texts.left(), texts.bottom() - smallMetrics.height(), texts.width(),
                            smallMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(ColetasNotasModel::DataRole).toString());

    // The glyph is drawn 22 pixels wide, but the clickable area remains the full 40.
    QuarvIcon(QuarvGlyph::deleteOutline).paint(painter, QRectF(bin).adjusted(9, 9, -9, -9), colors.error);

    painter->setPen(QPen(colors.outlineVariant, 1));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    painter->restore();
}

QSize ColetasNotaDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // A constant height is what lets the view treat its items as uniform.
    return {option.rect.width(), kRowHeight};
}

// Views hand mouse events to the delegate even with NoEditTriggers, which only stops editors from
// opening. Both the position and option.rect are in viewport coordinates, so they compare
// directly.
bool ColetasNotaDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && binRect(option.rect).contains(mouse->position().toPoint())) {
            // The id is read before the signal goes out and the index is not used afterwards, so a
            // receiver may reset the model right here.
            Q_EMIT removeRequested(index.data(ColetasNotasModel::IdRole).toString());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

ColetasNotasView::ColetasNotasView(QWidget *parent) : QListView(parent), m_model(new ColetasNotasModel(this)) {
    setModel(m_model);
    auto *delegate = new ColetasNotaDelegate(this);
    // setItemDelegate does not take ownership; the parent given above is what frees the delegate.
    setItemDelegate(delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    connect(delegate, &ColetasNotaDelegate::removeRequested, this, &ColetasNotasView::removeRequested);
}

QRect ColetasNotasView::binRectOf(int row) const {
    // The row has to exist: an invalid index gives an empty visualRect, from which binRect still
    // computes a 40 by 40 rectangle.
    return ColetasNotaDelegate::binRect(visualRect(m_model->index(row, 0)));
}

void ColetasNotasView::keyPressEvent(QKeyEvent *event) {
    // With no current line the key falls through to QListView, as do all other keys.
    if (event->key() == Qt::Key_Delete && currentIndex().isValid()) {
        Q_EMIT removeRequested(currentIndex().data(ColetasNotasModel::IdRole).toString());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace qv

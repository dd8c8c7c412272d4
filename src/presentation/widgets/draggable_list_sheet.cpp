/*
 * Stacks an optional title row over the caller's widget and runs the stack inside a
 * QuarvBottomSheet. showDraggableListSheet creates the sheet without a parent, hands it to
 * showQuarvBottomSheet, and passes it to the caller through `opened` before it starts to wait. The
 * close button and outside callers both end it through close(), which goes to closeQuarvDialog.
 */
#include "presentation/widgets/draggable_list_sheet.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

DraggableListSheet::DraggableListSheet(QWidget *content, const DraggableListSheetOptions &options, QWidget *parent)
    : QWidget(parent), m_content(content) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty title leaves m_title and m_close null, so callers must test titleLabel() and
    // closeButton() before using them.
    if (!options.title.isEmpty()) {
        const AppColors &colors = AppColors::current();
        auto *row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 8, 4);
        row->setSpacing(8);
        m_title = new QLabel(options.title);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setFont(pixelFont(16, QFont::Bold));
        m_close = new QToolButton;
        m_close->setAutoRaise(true);
        m_close->setToolTip(QStringLiteral("Fechar"));
        m_close->setAccessibleName(QStringLiteral("Fechar"));
        m_close->setIcon(QuarvIcon(QuarvGlyph::close)
                             .toQIcon(20, colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface));
        m_close->setIconSize(QSize(20, 20));
        m_close->setCursor(Qt::PointingHandCursor);
        connect(m_close, &QToolButton::clicked, this, [this] { close(); });
        row->addWidget(m_title, 1);
        row->addWidget(m_close);
        column->addLayout(row);
    }
    // Stretch 1 gives the content the height that the title row leaves. A null content is accepted
    // and adds nothing to the column.
    if (content) {
        content->setParent(this);
        column->addWidget(content, 1);
    }
}

QuarvBottomSheet *DraggableListSheet::bottomSheet() const {
    return qobject_cast<QuarvBottomSheet *>(parentWidget());
}

void DraggableListSheet::close() { closeQuarvDialog(this); }

QCoro::Task<void> showDraggableListSheet(QWidget *context, QWidget *content, DraggableListSheetOptions options,
                                         std::function<void(DraggableListSheet *)> opened) {
    auto *sheet = new DraggableListSheet(content, options);
    // QCoro tasks start when called, so showing is under way before `opened` runs; awaiting here
    // would delay that call until the sheet had closed.
    auto showing = showQuarvBottomSheet(context, sheet, options.openExtent, options.minExtent);
    if (opened) {
        opened(sheet);
    }
    co_await std::move(showing);
}

}  // namespace qv
